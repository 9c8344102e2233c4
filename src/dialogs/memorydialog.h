#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace orva {

class MemoryService;

// Tools > Translation Memories...: the TMX, PO and language files whose
// translations the suggestions draw on, each with its language and how many
// texts it gave, or why it gave none; and the language of the open file,
// whose memories serve it. The files are read beside the window's thread;
// the list shows those not read yet as being read. A database that cannot
// keep the memories is said so above the list.
class MemoryDialog : public QDialog {
    Q_OBJECT

public:
    MemoryDialog(MemoryService &memories, const QString &language, QWidget *parent = nullptr);

    QTreeWidget &list() const { return *m_list; }
    // What is wrong with the database the memories are kept in (set aside
    // as damaged, locked, read-only, of a later version); empty when
    // nothing is, and then hidden.
    QLabel &problem() const { return *m_problem; }
    QString language() const;
    // What Add... does once the files are chosen: each is read for the
    // language in the box.
    void addFiles(const QStringList &paths);
    // Remove: the memories selected in the list.
    void removeSelected();
    // Reread: files changed on disk since they were read are read again.
    void reread();

Q_SIGNALS:
    void languageChanged(const QString &language);
    // Files are to be added for the language.
    void addingFor(const QString &language);

private:
    void refill();
    void chooseFiles();

    MemoryService &m_memories;
    QLineEdit *m_language;
    QTreeWidget *m_list;
    QLabel *m_problem;
    QPushButton *m_remove;
};

} // namespace orva
