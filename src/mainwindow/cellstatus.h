#pragma once

#include <QObject>

class QLabel;

namespace orva {

class ORVATEXT;

// The window's status bar fields for where the translator is: the section
// and entry of the current cell ("Messages 29"), and a mark while the texts
// hold changes not saved yet, or the edit dialog a text typed and not closed.
class CellStatus : public QObject {
    Q_OBJECT

public:
    explicit CellStatus(ORVATEXT &window);

    // What the fields show now.
    QString entryText() const;
    QString modifiedText() const;

private:
    void showCurrentEntry();
    void showModified();

    ORVATEXT &m_window;
    QLabel *m_entry;
    QLabel *m_modified;
};

} // namespace orva
