#pragma once

#include "checks/glossary.h"
#include "memory/glossaryproposal.h"

#include <QDialog>

#include <functional>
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

// Propose...: the terms the open file suggests, each with its rendering and
// how often the file gives it; the translator ticks those to keep (and may
// change a translation first).
class ProposalDialog : public QDialog {
    Q_OBJECT

public:
    ProposalDialog(const QList<ProposedTerm> &proposed, QWidget *parent = nullptr);
    QTreeWidget &list() const { return *m_list; }
    // The ticked terms, with their translations as the list has them now.
    QList<GlossaryTerm> chosen() const;

private:
    QTreeWidget *m_list;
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
    // Where Propose... finds its terms: the open file; without one the
    // button is off.
    void setProposals(std::function<QList<ProposedTerm>()> propose);
    // What Propose... adds of the terms the translator kept; how many.
    int addProposed(const QList<GlossaryTerm> &terms);

Q_SIGNALS:
    void glossaryChanged();

private:
    void refill();
    void chooseAdd();
    void chooseEdit();
    void chooseImport();
    void chooseExport();
    void choosePropose();
    void tell(const QString &message);
    void followSelection();

    TranslationMemories &m_memories;
    QString m_language;
    Prompter &m_prompter;
    QTreeWidget *m_list;
    QLabel *m_summary;
    QPushButton *m_edit;
    QPushButton *m_remove;
    QPushButton *m_propose;
    std::function<QList<ProposedTerm>()> m_proposals;
};

} // namespace orva
