#include "textboxtext.h"

#include <QPlainTextEdit>
#include <QTextDocument>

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
        if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            boxText += u'\n';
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
    QString text;
    text.reserve(raw.size() + raw.size() / 8);
    for (const QChar ch : raw) {
        switch (ch.unicode()) {
        case QChar::ParagraphSeparator: // Enter
        case QChar::LineSeparator: // Shift+Enter
            text += QLatin1String("\r\n");
            break;
        case kLoneCarriageReturn:
            text += u'\r';
            break;
        case kLoneLineFeed:
            text += u'\n';
            break;
        default:
            text += ch;
        }
    }
    return text;
}

QString textAtBoxPositions(const QPlainTextEdit &box)
{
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
    box.setPlainText(textForBox(text));
}

} // namespace orva
