#pragma once

#include "checks/glossary.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace orva {

class Prompter;
class TranslationMemories;

// One term as the translator writes it: English, translation, status and
// note. OK is offered only with an English and a translation (for a term not
// to translate, the English serves as its translation).
class TermEditor : public QDialog {
    Q_OBJECT

public:
    TermEditor(const GlossaryTerm &term, const QString &title, QWidget *parent = nullptr);
    GlossaryTerm term() const;

private:
    void follow();

    QLineEdit *m_english;
    QLineEdit *m_translation;
    QComboBox *m_status;
    QLineEdit *m_note;
    QPushButton *m_ok;
};

// Tools > Glossary...: the terms of the open file's language, kept with the
// translation memories; Add..., Edit..., Remove, Import... and Export... of
// CSV or TBX files. Every change is written to the database at once and
// announced, so that the checks and the edit dialog follow it.
class GlossaryDialog : public QDialog {
    Q_OBJECT

public:
    GlossaryDialog(
        TranslationMemories &memories, const QString &language, Prompter &prompter, QWidget *parent = nullptr);

    QTreeWidget &list() const { return *m_list; }
    const QString &language() const { return m_language; }

    // What the buttons do once the term or file is chosen.
    bool addTerm(const GlossaryTerm &term);
    bool replaceSelected(const GlossaryTerm &term);
    void removeSelected();
    // How many terms the file added; nullopt when it did not read (the
    // translator is told why).
    std::optional<int> importFile(const QString &path);
    bool exportFile(const QString &path);

Q_SIGNALS:
    void glossaryChanged();

private:
    void refill();
    void chooseAdd();
    void chooseEdit();
    void chooseImport();
    void chooseExport();
    void tell(const QString &message);
    void followSelection();

    TranslationMemories &m_memories;
    QString m_language;
    Prompter &m_prompter;
    QTreeWidget *m_list;
    QLabel *m_summary;
    QPushButton *m_edit;
    QPushButton *m_remove;
};

} // namespace orva
