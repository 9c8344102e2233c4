#pragma once

#include <QObject>
#include <QPoint>

#include <memory>

class QMenu;
class QPlainTextEdit;

namespace orva {

class Prompter;
class SpellChecker;

// Spelling in the edit dialog's text box: the words the dictionary rejects
// are underlined as they are typed, and the box's context menu offers, on
// such a word, the dictionary's suggestions, "Ignore" (for the session) and
// "Add to Dictionary" (the personal word list). A text still equal to its
// standard English is not checked. Without a checker nothing is underlined.
class TextSpelling : public QObject {
    Q_OBJECT

public:
    // box: the text being edited; standardBox: its standard English.
    TextSpelling(QPlainTextEdit &box, const QPlainTextEdit &standardBox, Prompter &prompter);
    ~TextSpelling() override;

    // The checker is the caller's and must outlive its use here; null for none.
    void setChecker(SpellChecker *checker);
    SpellChecker *checker() const { return m_checker; }

    // The menu a right-click at pos (in the box's viewport) opens: the
    // spelling items first when pos is on an underlined word, then the
    // box's own items.
    std::unique_ptr<QMenu> contextMenu(const QPoint &pos);

private:
    class Highlighter;

    void followTexts();
    void replaceWord(int blockPosition, qsizetype begin, qsizetype end, const QString &replacement);

    QPlainTextEdit &m_box;
    const QPlainTextEdit &m_standardBox;
    Prompter &m_prompter;
    SpellChecker *m_checker = nullptr;
    Highlighter *m_highlighter;
};

} // namespace orva
