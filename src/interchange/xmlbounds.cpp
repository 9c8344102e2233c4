#include "xmlbounds.h"

#include "language/languageerror.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringConverter>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace orva {

namespace {

// At most this much of an entity's address goes into a message.
constexpr qsizetype kShownAddress = 200;

[[noreturn]] void failOnLine(qint64 line, const QString &problem)
{
    throw LanguageError(QStringLiteral("line %1: %2").arg(line).arg(problem));
}

QString number(qint64 value)
{
    // "65,535", whatever the locale.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value);
}

// One pass over the code units of an XML document (bytes of an encoding
// that writes ASCII as ASCII, or UTF-16), looking only at what the bounds
// need: the start tags' attributes and the document type's declarations.
// What is malformed is left to the XML reader, which reads the same units
// after this and says what is wrong; this pass only has to stay linear on
// anything, and to count right on a well-formed document.
template <typename Unit> class BoundsScan {
public:
    BoundsScan(const Unit *data, qsizetype size)
        : m_data(data)
        , m_size(size)
    {
    }

    void run()
    {
        while (m_pos < m_size) {
            if (unit() != '<') {
                advance();
            } else if (at("<!--")) {
                skipPast("-->");
            } else if (at("<![CDATA[")) {
                skipPast("]]>");
            } else if (at("<?")) {
                skipPast("?>");
            } else if (at("<!DOCTYPE")) {
                documentType();
            } else if (at("</")) {
                close();
                skipDeclaration();
            } else if (at("<!")) {
                skipDeclaration();
            } else {
                startTag();
            }
        }
    }

private:
    char16_t unit() const { return char16_t(static_cast<std::make_unsigned_t<Unit>>(m_data[m_pos])); }

    bool at(const char *ascii) const
    {
        qsizetype pos = m_pos;
        for (; *ascii; ++ascii, ++pos) {
            if (pos >= m_size || m_data[pos] != Unit(*ascii))
                return false;
        }
        return true;
    }

    void advance(qsizetype count = 1)
    {
        for (; count > 0 && m_pos < m_size; --count, ++m_pos) {
            if (m_data[m_pos] == Unit('\n'))
                ++m_line;
        }
    }

    static bool isSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isQuote(char16_t c) { return c == '"' || c == '\''; }

    // Past the marker, or to the end when it never comes.
    void skipPast(const char *marker)
    {
        const qsizetype length = qsizetype(qstrlen(marker));
        while (m_pos < m_size && !at(marker))
            advance();
        advance(length);
    }

    // The literal at a quote, up to its closing quote, of which the first
    // characters are kept.
    QString quoted()
    {
        const char16_t quote = unit();
        QString literal;
        advance();
        while (m_pos < m_size && unit() != quote) {
            if (literal.size() < kShownAddress)
                literal.append(QChar(unit()));
            advance();
        }
        advance();
        return literal;
    }

    // Past the '>' that ends a declaration or an end tag, quoted ones aside.
    void skipDeclaration()
    {
        advance(2);
        while (m_pos < m_size && unit() != '>') {
            if (isQuote(unit()))
                quoted();
            else
                advance();
        }
        advance();
    }

    // Counts the attributes of a start tag by their '=': an attribute has
    // one, outside its quoted value. A '<' ends the count: it cannot stand
    // in a tag, and the XML reader stops there. The namespaces the tag
    // declares (attributes named xmlns or xmlns:...) stay in scope up to its
    // end tag, unless it ends itself ("/>").
    void startTag()
    {
        const qint64 line = m_line;
        int attributes = 0;
        int namespaces = 0;
        char16_t quote = 0;
        // The name being read outside quotes, and whether it ended.
        qsizetype word = -1;
        bool wordEnded = false;
        char16_t last = 0;
        advance();
        while (m_pos < m_size) {
            const char16_t c = unit();
            if (c == '<')
                return;
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (isQuote(c)) {
                quote = c;
                word = -1;
            } else if (c == '=') {
                if (++attributes > kXmlAttributeLimit)
                    failOnLine(line,
                        QStringLiteral("an element with more than %1 attributes; no element of a memory or exchange "
                                       "file has so many, and such a file is not read")
                            .arg(kXmlAttributeLimit));
                if (word >= 0 && declaresNamespace(word))
                    ++namespaces;
                word = -1;
            } else if (c == '>') {
                advance();
                if (last != '/')
                    open(namespaces, line);
                return;
            } else if (isSpace(c)) {
                wordEnded = word >= 0;
            } else if (word < 0 || wordEnded) {
                word = m_pos;
                wordEnded = false;
            }
            if (!isSpace(c))
                last = c;
            advance();
        }
    }

    // Whether the name at the position is xmlns or xmlns:prefix.
    bool declaresNamespace(qsizetype at) const
    {
        static const char xmlns[] = "xmlns";
        for (qsizetype i = 0; i < 5; ++i) {
            if (at + i >= m_size || m_data[at + i] != Unit(xmlns[i]))
                return false;
        }
        const qsizetype after = at + 5;
        return after < m_size
            && (m_data[after] == Unit(':') || m_data[after] == Unit('=') || isSpace(char16_t(m_data[after])));
    }

    // An element opened, with the namespaces it declares: those in scope
    // are bounded, since the XML reader looks a name's prefix up among all
    // of them.
    void open(int namespaces, qint64 line)
    {
        m_open.append(namespaces);
        m_namespaces += namespaces;
        if (m_namespaces > kXmlAttributeLimit)
            failOnLine(line,
                QStringLiteral("more than %1 namespace declarations in scope; no memory or exchange file has so many, "
                               "and such a file is not read")
                    .arg(kXmlAttributeLimit));
    }

    void close()
    {
        if (!m_open.isEmpty())
            m_namespaces -= m_open.takeLast();
    }

    void documentType()
    {
        advance(9);
        while (m_pos < m_size && unit() != '[' && unit() != '>') {
            if (isQuote(unit()))
                quoted();
            else
                advance();
        }
        if (m_pos >= m_size || unit() == '>') {
            advance();
            return;
        }
        advance();
        // The internal subset, up to its ']'.
        while (m_pos < m_size) {
            if (at("<!--")) {
                skipPast("-->");
            } else if (at("<?")) {
                skipPast("?>");
            } else if (at("<!ENTITY")) {
                entity();
            } else if (at("<!ATTLIST")) {
                attributeList();
            } else if (at("<!")) {
                skipDeclaration();
            } else if (unit() == ']') {
                skipDeclaration();
                return;
            } else {
                advance();
            }
        }
    }

    // <!ENTITY name "text">, or <!ENTITY % name SYSTEM "address">: an
    // entity whose text lies elsewhere is refused where it is declared.
    void entity()
    {
        const qint64 line = m_line;
        advance(8);
        QString name;
        bool external = false;
        QString address;
        while (m_pos < m_size && unit() != '>') {
            if (isQuote(unit())) {
                const QString literal = quoted();
                if (external && address.isEmpty())
                    address = literal;
                continue;
            }
            if (isSpace(unit())) {
                advance();
                continue;
            }
            QString word;
            while (m_pos < m_size && !isSpace(unit()) && !isQuote(unit()) && unit() != '>') {
                if (word.size() < kShownAddress)
                    word.append(QChar(unit()));
                advance();
            }
            if (word == QLatin1String("%"))
                name = word;
            else if (name.isEmpty() || name == QLatin1String("%"))
                name += word;
            else if (word == QLatin1String("SYSTEM") || word == QLatin1String("PUBLIC"))
                external = true;
        }
        advance();
        if (external)
            failOnLine(line,
                QStringLiteral("an external entity, %1 (\"%2\"), is not read: the file must hold its texts itself")
                    .arg(name.startsWith(QLatin1Char('%')) ? name + QLatin1Char(';')
                                                           : QLatin1Char('&') + name + QLatin1Char(';'),
                        address));
    }

    // Every quoted literal of an attribute list is a default value that
    // each element of its kind takes as an attribute.
    void attributeList()
    {
        const qint64 line = m_line;
        advance(9);
        while (m_pos < m_size && unit() != '>') {
            if (isQuote(unit())) {
                quoted();
                if (++m_defaults > kXmlAttributeLimit)
                    failOnLine(line,
                        QStringLiteral("the document type declares more than %1 default values for attributes; such a "
                                       "file is not read")
                            .arg(kXmlAttributeLimit));
            } else {
                advance();
            }
        }
        advance();
    }

    const Unit *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    qint64 m_line = 1;
    int m_defaults = 0;
    // Of each element open, the namespaces it declares; and their sum.
    QList<int> m_open;
    int m_namespaces = 0;
};

} // namespace

void checkXmlFileSize(qint64 size)
{
    if (size > kXmlFileLimit)
        throw LanguageError(QStringLiteral("the file holds %1 bytes; an XML file of more than %2 MB is not read")
                                .arg(number(size))
                                .arg(kXmlFileLimit >> 20));
}

void checkXmlBounds(QByteArrayView bytes)
{
    checkXmlFileSize(bytes.size());
    // UTF-16 and UTF-32, as their byte-order mark or their first '<' shows,
    // are looked at as characters; any other encoding writes '<', '>',
    // quotes and the names of declarations as ASCII.
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes, u'<');
    if (encoding && *encoding != QStringConverter::Utf8 && *encoding != QStringConverter::Latin1) {
        QStringDecoder decode(*encoding);
        const QString text = decode(bytes);
        BoundsScan<char16_t>(reinterpret_cast<const char16_t *>(text.utf16()), text.size()).run();
        return;
    }
    BoundsScan<char>(bytes.data(), bytes.size()).run();
}

void refuseUndefinedEntity(const QXmlStreamReader &xml)
{
    failOnLine(xml.lineNumber(),
        QStringLiteral("the entity &%1; is not defined in the file; an entity defined elsewhere is not read")
            .arg(xml.name()));
}

void checkTextLength(qsizetype length, qint64 line)
{
    if (length > kXmlTextLimit)
        failOnLine(line,
            QStringLiteral("a text of %1 characters; no text of a language file can be longer than %2 bytes")
                .arg(number(length), number(kXmlTextLimit)));
}

} // namespace orva
