#include "textboxtext.h"

#include <QAbstractScrollArea>
#include <QMargins>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>

namespace orva {

namespace {

constexpr char16_t kLoneCarriageReturn = u'\u240D';
constexpr char16_t kLoneLineFeed = u'\u240A';

} // namespace

QString textForBox(QStringView text)
{
    QString boxText;
    boxText.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // The pair is tested before the lone CR. In a, CR, CR, LF, b the first CR becomes the
        // symbol and the second makes one line break with its LF. The size test makes a CR at the
        // very end a lone one.
        if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            boxText += u'\n';
            // Skips the LF, which would otherwise turn up as a lone one.
            ++i;
        } else if (ch == u'\r') {
            boxText += kLoneCarriageReturn;
        } else if (ch == u'\n') {
            boxText += kLoneLineFeed;
        } else {
            boxText += ch;
        }
    }
    return boxText;
}

QString textFromBox(const QPlainTextEdit &box)
{
    // The raw text keeps no-break spaces, which toPlainText() would turn into blanks.
    const QString raw = box.document()->toRawText();
    const char16_t *const begin = reinterpret_cast<const char16_t *>(raw.constData());
    const char16_t *const end = begin + raw.size();
    // A text of one line without lone CR or LF is its raw text: a long
    // paragraph is not copied once more on every keystroke.
    const char16_t *const first = std::find_if(begin, end, [](char16_t ch) {
        return ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator || ch == kLoneCarriageReturn
            || ch == kLoneLineFeed;
    });
    if (first == end)
        return raw;
    const qsizetype lineBreaks = std::count_if(
        first, end, [](char16_t ch) { return ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator; });
    // Each line break grows from one character to two: ab, break, c is 4 raw characters and 5
    // here. The memory starts uninitialized, so the loop must write exactly this many.
    QString text(raw.size() + lineBreaks, Qt::Uninitialized);
    char16_t *out = std::copy(begin, first, reinterpret_cast<char16_t *>(text.data()));
    for (const char16_t *at = first; at != end; ++at) {
        switch (*at) {
        case QChar::ParagraphSeparator: // Enter
        case QChar::LineSeparator: // Shift+Enter
            *out++ = u'\r';
            *out++ = u'\n';
            break;
        case kLoneCarriageReturn:
            *out++ = u'\r';
            break;
        case kLoneLineFeed:
            *out++ = u'\n';
            break;
        default:
            *out++ = *at;
        }
    }
    return text;
}

QString textAtBoxPositions(const QPlainTextEdit &box)
{
    // Each character is replaced by exactly one, so c in that example is at index 3 here but 4 in
    // textFromBox().
    QString text = box.document()->toRawText();
    for (QChar &ch : text) {
        switch (ch.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case kLoneLineFeed:
            ch = u'\n';
            break;
        case kLoneCarriageReturn:
            ch = u'\r';
            break;
        default:
            break;
        }
    }
    return text;
}

void setBoxText(QPlainTextEdit &box, QStringView text)
{
    // setPlainText() also clears the undo history, so Ctrl+Z cannot bring back the previous
    // content.
    box.setPlainText(textForBox(text));
}

namespace {

// The box's margins are the scroll area's to set; this reaches them without
// making the box a class of its own.
struct ScrollAreaMargins : QAbstractScrollArea {
    using QAbstractScrollArea::setViewportMargins;
    using QAbstractScrollArea::viewportMargins;
};

} // namespace

void setBoxStripRoom(QPlainTextEdit &box, bool top, int room)
{
    QMargins (QAbstractScrollArea::*margins)() const = &ScrollAreaMargins::viewportMargins;
    void (QAbstractScrollArea::*setMargins)(const QMargins &) = &ScrollAreaMargins::setViewportMargins;
    QMargins now = (box.*margins)();
    if (top)
        now.setTop(room);
    else
        now.setBottom(room);
    (box.*setMargins)(now);
}

} // namespace orva
