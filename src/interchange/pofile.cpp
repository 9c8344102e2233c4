#include "pofile.h"

#include "language/languageerror.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace orva {

namespace {

// As in C, an octal escape ends after three digits: "\1234" is the byte 0x53 followed by the
// character 4.
constexpr int kMaxOctalDigits = 3;

// Since this does not return, callers rely on the checked condition right after the call and need
// no break or return of their own.
[[noreturn]] void malformed(int line, const QString &problem)
{
    throw LanguageError(QStringLiteral("line %1: %2").arg(line).arg(problem));
}

// The -1 for other characters is how unquote() finds the end of a \x escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes of one quoted string, escapes resolved. Escapes give bytes, not
// characters ("\303\244" is "ä" in a UTF-8 file), so decoding comes later.
QByteArray unquote(QByteArrayView text, int line)
{
    text = text.trimmed();
    if (text.isEmpty() || text.front() != '"')
        malformed(line, QStringLiteral("expected a string in double quotes"));
    QByteArray out;
    // i stands behind the opening quote here and just behind the closing one after the loop, which
    // the check for trailing text relies on.
    qsizetype i = 1;
    for (;;) {
        if (i >= text.size())
            malformed(line, QStringLiteral("the string has no closing double quote"));
        const char c = text[i++];
        if (c == '"')
            break;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= text.size())
            malformed(line, QStringLiteral("the string has no closing double quote"));
        const char escape = text[i++];
        switch (escape) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'v':
            out += '\v';
            break;
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'x': {
            int value = 0;
            const qsizetype first = i;
            // Takes as many digits as follow, as C does, and keeps the low eight bits: "\x1C3"
            // gives 0xC3. Masking at each step keeps a long run of digits from overflowing value.
            while (i < text.size() && hexValue(text[i]) >= 0)
                value = (value * 16 + hexValue(text[i++])) & 0xFF;
            if (i == first)
                malformed(line, QStringLiteral("\\x without hexadecimal digits"));
            out += char(value);
            break;
        }
        default:
            if (escape >= '0' && escape <= '7') {
                int value = escape - '0';
                // Counting starts at 1 because value already holds the first digit.
                for (int digits = 1; digits < kMaxOctalDigits && i < text.size() && text[i] >= '0' && text[i] <= '7';
                     ++digits)
                    value = value * 8 + (text[i++] - '0');
                // Three octal digits reach 511, more than a byte holds: "\777" becomes 0xFF.
                out += char(value & 0xFF);
                break;
            }
            malformed(line, QStringLiteral("unknown escape \\%1").arg(QLatin1Char(escape)));
        }
    }
    if (!text.sliced(i).trimmed().isEmpty())
        malformed(line, QStringLiteral("text after the closing double quote"));
    return out;
}

// One message as the parser gathers it. The optionals tell a keyword that has not come yet from
// one with an empty string, and the header is recognized by exactly such an empty msgid.
struct RawMessage {
    std::optional<QByteArray> context;
    std::optional<QByteArray> id;
    std::optional<QByteArray> idPlural;
    QList<QByteArray> strings;
    // Once set, the next msgctxt or msgid opens a new message instead of being an error.
    bool hasString = false;
    QStringList flags;
    QList<QByteArray> extractedComments;
    QList<QByteArray> translatorComments;
    // The line of msgctxt or, without one, of msgid.
    int line = 0;
    int lastLine = 0; // the message's last line

    // Flags and comments alone do not start a message: they stand above its first keyword and wait
    // in the same object for it.
    bool started() const { return context || id; }
};

// The string that a following line of bare quotes continues. None makes such a line an error.
enum class Field { None, Context, Id, IdPlural, String };

class Parser {
public:
    explicit Parser(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    QList<RawMessage> parse()
    {
        // A UTF-8 byte order mark would otherwise be read as part of the first line's keyword.
        if (m_bytes.startsWith("\xEF\xBB\xBF"))
            m_bytes = m_bytes.sliced(3);
        int lineNumber = 0;
        qsizetype pos = 0;
        while (pos < m_bytes.size()) {
            qsizetype end = m_bytes.indexOf('\n', pos);
            if (end < 0)
                end = m_bytes.size();
            QByteArrayView line = m_bytes.sliced(pos, end - pos);
            if (line.endsWith('\r'))
                line.chop(1);
            // When the last line has no line feed, this lands past the end and stops the loop.
            pos = end + 1;
            parseLine(line.trimmed(), ++lineNumber);
        }
        // The last message has no successor that would close it.
        finish(lineNumber);
        return m_messages;
    }

private:
    void parseLine(QByteArrayView line, int number)
    {
        m_current.lastLine = number;
        if (line.isEmpty()) {
            m_field = Field::None;
            return;
        }
        if (line.startsWith("#")) {
            if (m_current.started())
                finish(number);
            m_field = Field::None;
            if (line.startsWith("#~")) {
                // An obsolete message and the comments above it are dropped.
                m_current = RawMessage();
                return;
            }
            if (line.startsWith("#,")) {
                // Decoded before they are trimmed: a flag of bytes that decode
                // to nothing (a byte order mark alone) is no flag.
                for (const QString &flag : QString::fromUtf8(line.sliced(2)).split(u',')) {
                    if (const QString trimmed = flag.trimmed(); !trimmed.isEmpty())
                        m_current.flags.append(trimmed);
                }
            } else if (line.startsWith("#.")) {
                m_current.extractedComments.append(line.sliced(2).trimmed().toByteArray());
            } else if (line.size() == 1 || line[1] == ' ' || line[1] == '\t') {
                m_current.translatorComments.append(line.sliced(1).trimmed().toByteArray());
            }
            // "#:" references and "#|" previous strings are not needed.
            return;
        }
        if (line.startsWith("\"")) {
            append(unquote(line, number), number);
            return;
        }
        qsizetype split = 0;
        while (split < line.size() && line[split] != ' ' && line[split] != '\t' && line[split] != '"')
            ++split;
        const QByteArrayView keyword = line.first(split);
        const bool isPluralString = keyword.startsWith("msgstr[") && keyword.endsWith("]");
        if (keyword != "msgctxt" && keyword != "msgid" && keyword != "msgid_plural" && keyword != "msgstr"
            && !isPluralString)
            malformed(number,
                QStringLiteral("unexpected text \"%1\"")
                    .arg(QString::fromUtf8(keyword.first(std::min<qsizetype>(keyword.size(), 40)))));
        const QByteArray value = unquote(line.sliced(split), number);
        if (keyword == "msgctxt") {
            if (m_current.hasString)
                finish(number);
            if (m_current.started())
                malformed(number, QStringLiteral("msgctxt in the middle of a message"));
            start(number);
            m_current.context = value;
            m_field = Field::Context;
        } else if (keyword == "msgid") {
            if (m_current.hasString)
                finish(number);
            if (m_current.id)
                malformed(number, QStringLiteral("a second msgid without msgstr between"));
            if (!m_current.context)
                start(number);
            m_current.id = value;
            m_field = Field::Id;
        } else if (keyword == "msgid_plural") {
            if (!m_current.id || m_current.idPlural || m_current.hasString)
                malformed(number, QStringLiteral("msgid_plural must follow msgid"));
            m_current.idPlural = value;
            m_field = Field::IdPlural;
        } else if (keyword == "msgstr") {
            if (!m_current.id || m_current.hasString || m_current.idPlural)
                malformed(number,
                    m_current.idPlural ? QStringLiteral("a plural message needs msgstr[0], msgstr[1], ...")
                                       : QStringLiteral("msgstr must follow msgid"));
            addString(value);
        } else {
            bool isNumber = false;
            const int index = QByteArray(keyword.sliced(7).chopped(1).toByteArray()).toInt(&isNumber);
            if (!m_current.idPlural)
                malformed(number, QStringLiteral("msgstr[N] belongs to a message with msgid_plural"));
            if (!isNumber || index != m_current.strings.size())
                malformed(number,
                    QStringLiteral("msgstr[%1] out of order").arg(QString::fromUtf8(keyword.sliced(7).chopped(1))));
            addString(value);
        }
    }

    void start(int number) { m_current.line = number; }

    void addString(const QByteArray &value)
    {
        m_current.strings.append(value);
        m_current.hasString = true;
        m_field = Field::String;
    }

    void append(const QByteArray &value, int number)
    {
        // A field other than None is set together with its value, so the optionals and last()
        // below have something to extend.
        switch (m_field) {
        case Field::None:
            malformed(number, QStringLiteral("a string without msgid, msgstr or msgctxt before it"));
        case Field::Context:
            *m_current.context += value;
            break;
        case Field::Id:
            *m_current.id += value;
            break;
        case Field::IdPlural:
            *m_current.idPlural += value;
            break;
        case Field::String:
            m_current.strings.last() += value;
            break;
        }
    }

    // Checks and stores the current message, then clears the state for the next one. Comments at
    // the end of the input with no message below them are dropped here.
    void finish(int number)
    {
        if (m_current.started()) {
            if (!m_current.id)
                malformed(m_current.line, QStringLiteral("msgctxt without msgid"));
            if (!m_current.hasString)
                malformed(number, QStringLiteral("the message of line %1 has no msgstr").arg(m_current.line));
            m_messages.append(m_current);
        }
        m_current = RawMessage();
        m_field = Field::None;
    }

    QByteArrayView m_bytes;
    QList<RawMessage> m_messages;
    RawMessage m_current;
    Field m_field = Field::None;
};

// Reads id unchecked, because finish() stores no message without one. An empty msgid under a
// context is an ordinary message.
bool isHeader(const RawMessage &message)
{
    return !message.context && message.id->isEmpty();
}

// Latin-1 gives a character for each byte, so the search works before the charset is known.
// "Content-Type: text/plain; charset=ISO-8859-1" yields "ISO-8859-1"; a header without the field
// yields an empty string, which Decoder takes as UTF-8.
QString charsetOf(const QByteArray &header)
{
    static const QRegularExpression charset(QStringLiteral("^Content-Type:.*charset=([^\\s;]+)"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charset.match(QString::fromLatin1(header));
    return match.hasMatch() ? match.captured(1) : QString();
}

class Decoder {
public:
    explicit Decoder(const QString &charset)
    {
        // A template's "CHARSET" and a missing charset are taken as UTF-8,
        // as most editors do.
        const bool utf8 = charset.isEmpty() || charset.compare(QLatin1String("CHARSET"), Qt::CaseInsensitive) == 0
            || charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0
            || charset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
        m_name = utf8 ? QStringLiteral("UTF-8") : charset;
        // Each string is decoded on its own, as if it began a file: a byte
        // order mark at its start is part of the text and stays.
        m_decoder = QStringDecoder(
            m_name.toLatin1().constData(), QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        if (!m_decoder.isValid())
            throw LanguageError(
                QStringLiteral("the charset %1 is not supported; convert the file with msgconv --to-code=UTF-8")
                    .arg(charset));
    }

    // A trial run that does not throw. The reset clears the error, so a bad string does not make
    // the next one look bad too.
    bool canDecode(QByteArrayView bytes)
    {
        const QString text = m_decoder.decode(bytes);
        const bool decoded = !m_decoder.hasError();
        m_decoder.resetState();
        return decoded;
    }

    QString operator()(const QByteArray &bytes, int line)
    {
        QString text = m_decoder.decode(bytes);
        if (m_decoder.hasError()) {
            m_decoder.resetState();
            malformed(line, QStringLiteral("a string is not valid %1").arg(m_name));
        }
        return text;
    }

private:
    QString m_name;
    QStringDecoder m_decoder;
};

// Other control characters and non-ASCII text pass through as they are. Exports filter out texts
// with a NUL by poCanCarry() first; the error here stops the ones that come another way.
QByteArray escaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case 0:
            throw LanguageError(QStringLiteral("a PO string cannot hold a NUL character"));
        default:
            out += c;
        }
    }
    return out.toUtf8();
}

void appendString(QByteArray &out, const char *keyword, const QString &text)
{
    // Pieces that each end after a line feed; the last may be empty.
    QStringList pieces;
    qsizetype from = 0;
    // A line feed at the very end starts no new piece: "a\nb\n" gives "a\n" and "b\n". An empty
    // text gives one empty piece.
    for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0 && at + 1 < text.size();
         at = text.indexOf(QLatin1Char('\n'), from)) {
        pieces.append(text.mid(from, at + 1 - from));
        from = at + 1;
    }
    pieces.append(text.mid(from));
    out += keyword;
    if (pieces.size() == 1) {
        out += " \"" + escaped(pieces.front()) + "\"\n";
        return;
    }
    // A text of several pieces starts with an empty string beside the keyword; readers join
    // adjacent strings, as Parser::append() does.
    out += " \"\"\n";
    for (const QString &piece : pieces)
        out += '"' + escaped(piece) + "\"\n";
}

} // namespace

bool PoMessage::hasFlag(QStringView flag) const
{
    return flags.contains(flag);
}

std::optional<QString> PoFile::headerField(QStringView name) const
{
    for (const QStringView line : QStringView(header).split(QLatin1Char('\n'))) {
        // Splitting at the first colon leaves later ones in the value. Lines without a name before
        // the colon are passed over.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0 && line.first(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.sliced(colon + 1).trimmed().toString();
    }
    return std::nullopt;
}

// The line of the message whose string the charset cannot decode: a message's
// strings are decoded whole, and an error names the line of the bad byte
// (or the message's first line, when a character is split over two lines).
int lineOfUndecodable(QByteArrayView bytes, const RawMessage &message, Decoder &decode)
{
    int number = 0;
    // Counts lines from 1 at each line feed, just as Parser::parse() does, so both mean the same
    // line by a number.
    for (qsizetype pos = 0; pos < bytes.size() && number < message.lastLine;) {
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line = bytes.sliced(pos, end - pos);
        pos = end + 1;
        if (++number < message.line)
            continue;
        const qsizetype quote = line.indexOf('"');
        if (quote < 0)
            continue;
        // A comment between the strings may contain a quote without being a proper string;
        // unquote() then throws and the line is passed over.
        try {
            if (!decode.canDecode(unquote(line.sliced(quote).trimmed(), number)))
                return number;
        } catch (const LanguageError &) {
        }
    }
    return message.line;
}

PoFile readPo(QByteArrayView bytes)
{
    const QList<RawMessage> raw = Parser(bytes).parse();
    // The first message with an empty msgid and no context counts, wherever it stands in the file.
    const auto header = std::find_if(raw.begin(), raw.end(), isHeader);
    Decoder decoder(header != raw.end() ? charsetOf(header->strings.value(0)) : QString());

    PoFile po;
    for (auto it = raw.begin(); it != raw.end(); ++it) {
        // The search for the bad line runs only after a failed trial; the decoder then fails on
        // the same bytes again and throws with the line found.
        const auto decode = [&](const QByteArray &string, int) {
            if (!decoder.canDecode(string))
                decoder(string, lineOfUndecodable(bytes, *it, decoder));
            return decoder(string, it->line);
        };
        // Compared by position, so a later message with an empty msgid is kept as an ordinary one.
        if (it == header) {
            po.header = decode(it->strings.value(0), it->line);
            continue;
        }
        PoMessage message;
        if (it->context)
            message.context = decode(*it->context, it->line);
        message.id = decode(*it->id, it->line);
        if (it->idPlural)
            message.idPlural = decode(*it->idPlural, it->line);
        for (const QByteArray &string : it->strings)
            message.strings.append(decode(string, it->line));
        message.flags = it->flags;
        for (const QByteArray &comment : it->extractedComments)
            message.extractedComments.append(decode(comment, it->line));
        for (const QByteArray &comment : it->translatorComments)
            message.translatorComments.append(decode(comment, it->line));
        message.line = it->line;
        po.messages.append(message);
    }
    return po;
}

QByteArray writePo(const PoFile &po)
{
    QByteArray out;
    // The header comes first even when it is empty; its empty msgid is what isHeader() looks for
    // on reading.
    appendString(out, "msgid", QString());
    appendString(out, "msgstr", po.header);
    for (const PoMessage &message : po.messages) {
        out += '\n';
        // An empty comment becomes a lone "#", which the parser reads back as an empty comment.
        for (const QString &comment : message.translatorComments)
            out += (comment.isEmpty() ? QByteArray("#") : "# " + comment.toUtf8()) + '\n';
        for (const QString &comment : message.extractedComments)
            out += "#. " + comment.toUtf8() + '\n';
        if (!message.flags.isEmpty())
            out += "#, " + message.flags.join(QStringLiteral(", ")).toUtf8() + '\n';
        if (message.context)
            appendString(out, "msgctxt", *message.context);
        appendString(out, "msgid", message.id);
        if (message.idPlural) {
            appendString(out, "msgid_plural", *message.idPlural);
            // Numbered in list order from 0, the order the parser insists on.
            for (qsizetype i = 0; i < message.strings.size(); ++i)
                appendString(out, QByteArray("msgstr[" + QByteArray::number(i) + "]").constData(), message.strings[i]);
        } else {
            // A message without strings gets an empty msgstr and so reads as untranslated.
            appendString(out, "msgstr", message.strings.value(0));
        }
    }
    return out;
}

} // namespace orva
