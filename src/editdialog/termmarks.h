#pragma once

#include "checks/glossary.h"

#include <QObject>

#include <memory>

class QMenu;
class QPlainTextEdit;

namespace orva {

// The glossary in the edit dialog: the terms found in the English box are
// underlined, and resting the mouse on one shows its translations and
// notes; the menu of the entry's terms (Ctrl+Shift+G) puts the translation
// chosen into the text box at its cursor, as one edit there.
class TermMarks : public QObject {
    Q_OBJECT

public:
    TermMarks(QPlainTextEdit &english, QPlainTextEdit &text);

    void setGlossary(std::shared_ptr<const GlossaryCheck> glossary);
    // Finds the terms of the English box again: when it is filled.
    void refresh();

    // The terms of the English, in the glossary's order: what the menu lists.
    QList<GlossaryTerm> terms() const;
    // What the tooltip says of the term under the position of the English
    // box; empty where no term is.
    QString tooltipAt(int position) const;
    // Opens the menu of the terms at the text box's cursor; it is null, and
    // nothing opens, where the English has no term.
    QMenu *showMenu();
    // Puts the translation of the terms()'s one in at the cursor.
    void insert(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit &m_english;
    QPlainTextEdit &m_text;
    std::shared_ptr<const GlossaryCheck> m_glossary;
    QList<GlossaryCheck::Found> m_found;
    QMenu *m_menu = nullptr;
};

} // namespace orva
