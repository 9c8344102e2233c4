/*
 * Spell checking for one text box: red wavy underlines, and a context menu that corrects the word
 * under the mouse. A change in either box runs followTexts, which decides whether checking is on
 * at all; Qt then has the highlighter check each changed block. The highlighter keeps its own copy
 * of the checker pointer beside that flag, and the menu asks it for the words, so both work under
 * the same conditions. Choosing a suggestion edits the box, which leads back to followTexts.
 */
#include "textspelling.h"

#include "textboxtext.h"
#include "spelling/spellchecker.h"
#include "ui/prompter.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>

namespace orva {

namespace {

// More would push the box's own items out of reach.
constexpr qsizetype kMostSuggestions = 8;

// A block's text as last checked, with its misspelled words: a keystroke in
// a long paragraph checks the words around it again, not the paragraph.
struct CheckedBlock : QTextBlockUserData {
    CheckedText checked;
};

} // namespace

class TextSpelling::Highlighter : public QSyntaxHighlighter {
public:
    explicit Highlighter(QTextDocument *document)
        : QSyntaxHighlighter(document)
    {
        m_format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        m_format.setUnderlineColor(Qt::red);
    }

    // Whoever changes either field must call rehighlight afterwards, because the assignment alone
    // leaves the old underlines in place.
    SpellChecker *checker = nullptr;
    bool checking = false;

    // The underlined words of a block's text.
    QList<SpellingWord> misspelledWords(const QString &text) const
    {
        return checker && checking ? checker->misspelledWords(text) : QList<SpellingWord>();
    }

protected:
    void highlightBlock(const QString &text) override
    {
        // Qt drops a block's earlier formats before this call, so returning without setting any
        // removes the underlines.
        if (!checker || !checking)
            return;
        auto *block = dynamic_cast<CheckedBlock *>(currentBlockUserData());
        if (!block) {
            block = new CheckedBlock;
            // The block takes ownership and deletes the data when it goes.
            setCurrentBlockUserData(block);
        }
        // The end is exclusive: a word from 4 to 9 gets 5 characters underlined.
        for (const SpellingWord &word : checker->misspelledWordsAfterEdit(text, block->checked))
            setFormat(int(word.begin), int(word.end - word.begin), m_format);
    }

private:
    QTextCharFormat m_format;
};

TextSpelling::TextSpelling(QPlainTextEdit &box, const QPlainTextEdit &standardBox, Prompter &prompter)
    : QObject(&box)
    , m_box(box)
    , m_standardBox(standardBox)
    , m_prompter(prompter)
    , m_highlighter(new Highlighter(box.document()))
{
    connect(&box, &QPlainTextEdit::textChanged, this, &TextSpelling::followTexts);
    connect(&standardBox, &QPlainTextEdit::textChanged, this, &TextSpelling::followTexts);
    m_box.setContextMenuPolicy(Qt::CustomContextMenu);
    // The temporary menu lives until exec returns, so it is destroyed once it closes.
    connect(&box, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { contextMenu(pos)->exec(m_box.viewport()->mapToGlobal(pos)); });
}

TextSpelling::~TextSpelling() = default;

void TextSpelling::setChecker(SpellChecker *checker)
{
    if (checker == m_checker)
        return;
    m_checker = checker;
    m_highlighter->checker = checker;
    followTexts();
    // followTexts repaints only when its flag flips, so a new checker, or none, needs this pass of
    // its own.
    m_highlighter->rehighlight();
}

void TextSpelling::followTexts()
{
    // Only a change between "as the standard English" and "not" changes
    // more than the block being typed in, which the highlighter redoes itself.
    // A box with more characters than the standard English has (a line break
    // in the box is two there) cannot hold it: a long text is not copied on
    // every keystroke to learn that.
    const QString standard = textFromBox(m_standardBox);
    // characterCount includes the closing paragraph separator, hence the 1 taken off. For the
    // standard "A", CR LF, "B" (4 characters), the same text in the box counts 3 and is compared
    // in full, while a box of 5 differs without a comparison.
    const bool checking = m_box.document()->characterCount() - 1 > standard.size() || textFromBox(m_box) != standard;
    if (checking == m_highlighter->checking)
        return;
    // Stored before the repaint, since highlightBlock reads it.
    m_highlighter->checking = checking;
    m_highlighter->rehighlight();
}

std::unique_ptr<QMenu> TextSpelling::contextMenu(const QPoint &pos)
{
    std::unique_ptr<QMenu> menu(m_box.createStandardContextMenu(pos));
    const QTextCursor cursor = m_box.cursorForPosition(pos);
    const QTextBlock block = cursor.block();
    const qsizetype at = cursor.positionInBlock();
    std::optional<SpellingWord> found;
    // Both ends count, because a click on the right half of the last letter gives the position
    // after it.
    for (const SpellingWord &word : m_highlighter->misspelledWords(block.text()))
        if (word.begin <= at && at <= word.end)
            found = word;
    if (!found)
        return menu;

    // Everything added goes in front of this action, so the items appear in the order of the
    // calls; when it is null they are appended.
    QAction *first = menu->actions().value(0);
    auto add = [&](const QString &caption, const char *name) {
        auto *action = new QAction(caption, menu.get());
        action->setObjectName(QString::fromLatin1(name));
        menu->insertAction(first, action);
        return action;
    };
    // Copied, as the actions run after this function has returned.
    const SpellingWord word = *found;
    const int blockPosition = block.position();
    const QString written = block.text().mid(word.begin, word.end - word.begin);
    const QStringList suggestions = m_checker->suggestions(word.word).mid(0, kMostSuggestions);
    for (const QString &suggestion : suggestions) {
        QAction *action = add(suggestion, "spellingSuggestion");
        QFont font = action->font();
        font.setBold(true);
        action->setFont(font);
        connect(action, &QAction::triggered, this, [=, this] {
            replaceWord(blockPosition, word.begin, word.end, withAccessKeyOf(written, suggestion));
        });
    }
    if (suggestions.isEmpty())
        add(QStringLiteral("No Suggestions"), "spellingNoSuggestions")->setEnabled(false);
    menu->insertSeparator(first);
    connect(add(QStringLiteral("Ignore"), "spellingIgnore"), &QAction::triggered, this, [this, word] {
        m_checker->ignore(word.word);
        // The whole document, since the word may occur in other blocks too.
        m_highlighter->rehighlight();
    });
    connect(add(QStringLiteral("Add to Dictionary"), "spellingAdd"), &QAction::triggered, this, [this, word] {
        QString error;
        if (!m_checker->addToDictionary(word.word, error))
            m_prompter.showMessage(m_box.window(),
                QStringLiteral("\"%1\" cannot be kept in the personal word list %2: %3. It counts as correct until "
                               "the editor ends.")
                    .arg(word.word, m_checker->personalWordList(), error));
        // Runs after a failure as well, because the word then still counts as correct for the
        // session.
        m_highlighter->rehighlight();
    });
    if (first)
        menu->insertSeparator(first);
    return menu;
}

void TextSpelling::replaceWord(int blockPosition, qsizetype begin, qsizetype end, const QString &replacement)
{
    // The offsets count from the block's start: with the block at 20, a word from 4 to 9 selects
    // 24 to 29. Inserting over the selection is one undo step and leaves the caret behind the new
    // word.
    QTextCursor cursor(m_box.document());
    cursor.setPosition(blockPosition + int(begin));
    cursor.setPosition(blockPosition + int(end), QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
    m_box.setTextCursor(cursor);
}

} // namespace orva
