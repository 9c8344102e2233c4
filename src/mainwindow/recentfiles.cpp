#include "recentfiles.h"

#include "language/nativepath.h"
#include "settings/editorsettings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace orva {

RecentFiles::RecentFiles(QMenu *fileMenu, QObject *parent)
    : QObject(parent)
    , m_menu(fileMenu->addMenu(QStringLiteral("Recent &Files")))
{
    m_menu->setObjectName(QStringLiteral("mnuRecentFiles"));
    rebuild();
}

QStringList RecentFiles::files() const
{
    return EditorSettings().recentFiles();
}

void RecentFiles::add(const QString &path)
{
    if (path.isEmpty())
        return;
    // Made absolute before the comparison, so one file named by a relative and by a full path
    // makes one entry.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QStringList before = files();
    QStringList list = before;
    list.removeAll(absolute);
    list.prepend(absolute);
    while (list.size() > kMaxFiles)
        list.removeLast();
    // Loading the file at the top again writes nothing: a settings write
    // waits for the disk.
    if (list == before)
        return;
    EditorSettings().setRecentFiles(list);
    rebuild();
}

void RecentFiles::clear()
{
    EditorSettings().forgetRecentFiles();
    rebuild();
}

void RecentFiles::rebuild()
{
    m_menu->clear();
    const QStringList list = files();
    for (int i = 0; i < list.size(); ++i) {
        const QString &path = list.at(i);
        // "&1 file.lng" keys the first nine; the tooltip has the whole path.
        QAction *item = m_menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
            shownPath(QFileInfo(path).fileName()).replace(u'&', QStringLiteral("&&"))));
        item->setToolTip(QDir::toNativeSeparators(path));
        item->setStatusTip(QDir::toNativeSeparators(path));
        connect(item, &QAction::triggered, this, [this, path] { Q_EMIT chosen(path); });
    }
    m_menu->setEnabled(!list.isEmpty());
}

} // namespace orva
