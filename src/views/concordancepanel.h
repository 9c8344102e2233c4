#pragma once

#include "language/languagerecord.h"
#include "memory/concordance.h"

#include <QDockWidget>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace orva {

// A dock for a word or phrase looked up across the open file, the Languages
// panel's folder and the translation memories: an item an entry (or a
// memory's English) with its English, under it each file's translation. It
// shows what it is given (setConcordance) and asks for the look-up
// (searchRequested); a double-click on a translation of the open file asks
// to go to its entry.
class ConcordancePanel : public QDockWidget {
    Q_OBJECT

public:
    explicit ConcordancePanel(QWidget *parent = nullptr);

    QLineEdit &phraseBox() const { return *m_phrase; }
    QTreeWidget &list() const { return *m_list; }
    QLabel &summary() const { return *m_summary; }
    QString phrase() const;

    // What the look-up of phrase found; still is what is still being read
    // (the folder's files, the memories' index), for the person, empty when
    // nothing is. A concordance of another phrase than the box's is passed
    // over.
    void setConcordance(const QString &phrase, const Concordance &concordance, const QString &still);
    // The look-up runs: said under the box until its concordance comes.
    void setSearching(const QString &phrase);

Q_SIGNALS:
    void searchRequested(const QString &phrase);
    void entryActivated(orva::Section section, int index);
    // Escape in the panel: back to the grid.
    void leaveRequested();

private:
    void itemActivated(QTreeWidgetItem *item);

    QLineEdit *m_phrase;
    QLabel *m_summary;
    QTreeWidget *m_list;
};

} // namespace orva
