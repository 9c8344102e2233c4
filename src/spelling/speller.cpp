/*
 * Loads a Hunspell dictionary and puts words to it in the encoding its .aff file names.
 * Speller::load() finds that encoding, checks that both files can be read, opens the converter and
 * then hands Hunspell and converter to the private constructor, so a Speller exists just when
 * these steps succeeded. From then on a word is encoded before Hunspell sees it, and what Hunspell
 * returns is decoded before a caller does. A word that cannot be encoded counts as misspelled and
 * gets no suggestions.
 */
#include "speller.h"

#include <QFile>
#include <QFileInfo>

#include <hunspell/hunspell.hxx>
#include <iconv.h>

#include <cerrno>
#include <optional>
#include <string>

namespace orva {

// Converts between the texts and a dictionary's encoding. UTF-8 and
// ISO8859-1 directly; every other encoding through iconv.
class TextEncoding {
public:
    static std::unique_ptr<TextEncoding> open(const QString &name, QString &error)
    {
        // The constructor is private, so std::make_unique could not call it.
        auto encoding = std::unique_ptr<TextEncoding>(new TextEncoding(name));
        const QString normal = name.toUpper();
        if (normal == QLatin1String("UTF-8") || normal == QLatin1String("UTF8"))
            encoding->m_kind = Kind::Utf8;
        else if (normal == QLatin1String("ISO8859-1") || normal == QLatin1String("ISO-8859-1"))
            encoding->m_kind = Kind::Latin1;
        else if (!encoding->openIconv(iconvName(normal))) {
            error = QStringLiteral("the dictionary's encoding %1 is not one this system converts").arg(name);
            return nullptr;
        }
        return encoding;
    }

    ~TextEncoding()
    {
        // The descriptors are open just for this kind: when openIconv() fails, m_kind is still
        // Utf8 and nothing is closed here.
        if (m_kind == Kind::Iconv) {
            iconv_close(m_toDictionary);
            iconv_close(m_fromDictionary);
        }
    }

    const QString &name() const { return m_name; }

    // Null when the word holds a character the encoding has not.
    std::optional<std::string> encode(const QString &text) const
    {
        switch (m_kind) {
        case Kind::Utf8:
            return text.toStdString();
        case Kind::Latin1:
            // toLatin1() would put another character in place of one above 0xff, and Hunspell
            // would judge a different word: "ü" (0xfc) goes on, "€" (0x20ac) ends here.
            if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xff; }))
                return std::nullopt;
            return text.toLatin1().toStdString();
        case Kind::Iconv:
            break;
        }
        const QByteArray utf8 = text.toUtf8();
        return convert(m_toDictionary, std::string(utf8.constData(), utf8.size()));
    }

    QString decode(const std::string &bytes) const
    {
        switch (m_kind) {
        case Kind::Utf8:
            return QString::fromStdString(bytes);
        case Kind::Latin1:
            return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
        case Kind::Iconv:
            break;
        }
        const std::optional<std::string> utf8 = convert(m_fromDictionary, bytes);
        return utf8 ? QString::fromStdString(*utf8) : QString();
    }

private:
    enum class Kind { Utf8, Latin1, Iconv };

    explicit TextEncoding(const QString &name)
        : m_name(name)
    {
    }

    // Hunspell's names where iconv's differ.
    static QByteArray iconvName(const QString &name)
    {
        if (name == QLatin1String("MICROSOFT-CP1251"))
            return "CP1251";
        if (name == QLatin1String("TIS620-2533"))
            return "TIS-620";
        return name.toLatin1();
    }

    bool openIconv(const QByteArray &name)
    {
        m_toDictionary = iconv_open(name.constData(), "UTF-8");
        if (m_toDictionary == reinterpret_cast<iconv_t>(-1))
            return false;
        m_fromDictionary = iconv_open("UTF-8", name.constData());
        if (m_fromDictionary == reinterpret_cast<iconv_t>(-1)) {
            // The destructor will not do this, as m_kind is not Iconv yet.
            iconv_close(m_toDictionary);
            return false;
        }
        m_kind = Kind::Iconv;
        return true;
    }

    static std::optional<std::string> convert(iconv_t converter, const std::string &input)
    {
        // Puts the descriptor back in its initial state; an earlier call that failed may have left
        // it in the middle of a sequence.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // Four output bytes for each input byte and 8 to spare: 5 bytes of input get 28. Should
        // that be too little, iconv() reports an error and the result is nullopt, never a
        // shortened word.
        std::string output(input.size() * 4 + 8, '\0');
        char *in = const_cast<char *>(input.data());
        size_t inLeft = input.size();
        char *out = output.data();
        size_t outLeft = output.size();
        if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1))
            return std::nullopt;
        // outLeft counts the bytes iconv() did not fill: of 28 with 23 left, 5 are kept.
        output.resize(output.size() - outLeft);
        return output;
    }

    QString m_name;
    Kind m_kind = Kind::Utf8;
    // Even the const encode() and decode() change the state inside these two, so one TextEncoding
    // must not convert on two threads at once.
    iconv_t m_toDictionary = reinterpret_cast<iconv_t>(-1);
    iconv_t m_fromDictionary = reinterpret_cast<iconv_t>(-1);
};

namespace {

// Hunspell reads the SET line itself but says nothing when its files are
// missing: both are looked at first.
QString encodingOf(const QString &affPath, QString &error)
{
    QFile aff(affPath);
    if (!aff.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(affPath, aff.errorString());
        return {};
    }
    while (!aff.atEnd()) {
        const QByteArray line = aff.readLine().trimmed();
        // Both prefixes are four bytes long, hence mid(4). The first such line ends the search.
        if (line.startsWith("SET ") || line.startsWith("SET\t"))
            return QString::fromLatin1(line.mid(4).trimmed());
    }
    return QStringLiteral("UTF-8");
}

} // namespace

std::unique_ptr<Speller> Speller::load(const Dictionary &dictionary, QString &error)
{
    // Emptied first, because a failure of encodingOf() is recognised by the text in error, not by
    // the name it returns.
    error.clear();
    const QString encodingName = encodingOf(dictionary.affPath, error);
    if (!error.isEmpty())
        return nullptr;
    if (!QFileInfo(dictionary.dicPath).isReadable()) {
        error = QStringLiteral("cannot read %1").arg(dictionary.dicPath);
        return nullptr;
    }
    std::unique_ptr<TextEncoding> encoding = TextEncoding::open(encodingName, error);
    if (!encoding)
        return nullptr;
    auto hunspell = std::make_unique<Hunspell>(
        QFile::encodeName(dictionary.affPath).constData(), QFile::encodeName(dictionary.dicPath).constData());
    return std::unique_ptr<Speller>(new Speller(dictionary, std::move(hunspell), std::move(encoding)));
}

Speller::Speller(const Dictionary &dictionary, std::unique_ptr<Hunspell> hunspell, std::unique_ptr<TextEncoding> encoding)
    : m_dictionary(dictionary)
    , m_hunspell(std::move(hunspell))
    , m_encoding(std::move(encoding))
{
    // Decoded once, as spellingWords() compares these with QString characters; empty when the
    // conversion fails.
    m_wordCharacters = m_encoding->decode(m_hunspell->get_wordchars_cpp());
}

// Defined here, where Hunspell and TextEncoding are complete types, which the unique_ptr members
// need to delete them.
Speller::~Speller() = default;

QString Speller::encoding() const
{
    return m_encoding->name();
}

bool Speller::isCorrect(const QString &word) const
{
    const std::optional<std::string> encoded = m_encoding->encode(word);
    return encoded && m_hunspell->spell(*encoded);
}

QStringList Speller::suggestions(const QString &word) const
{
    const std::optional<std::string> encoded = m_encoding->encode(word);
    if (!encoded)
        return {};
    QStringList result;
    for (const std::string &suggestion : m_hunspell->suggest(*encoded))
        result.append(m_encoding->decode(suggestion));
    // A suggestion that could not be decoded came back as a null string, which equals an empty
    // one.
    result.removeAll(QString());
    return result;
}

} // namespace orva
