#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QStatusBar;
class QWidget;

namespace orva {

// Makes room for a note in the status bar: while a note such as "Replaced
// 45 occurrences." is shown and the bar's fields leave it too little room,
// the fields fold away, the first given first, until the note fits; they
// come back when the note goes. In a bar too narrow for the fields alone
// they fold the same way.
class StatusRoom : public QObject {
    Q_OBJECT

public:
    StatusRoom(QStatusBar &bar, QList<QWidget *> foldable);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();

    QStatusBar &m_bar;
    QList<QPointer<QWidget>> m_foldable;
};

} // namespace orva
