#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>

namespace orva {

// A menu item named for the tests and the settings (mnuSearch), with its
// caption, its keys if any, and the slot it triggers.
template <typename Receiver>
QAction *addMenuItem(QMenu *menu, const char *name, const QString &caption, Receiver *receiver,
    void (Receiver::*slot)(), const QKeySequence &keys = {})
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty())
        item->setShortcut(keys);
    QObject::connect(item, &QAction::triggered, receiver, slot);
    return item;
}

} // namespace orva
