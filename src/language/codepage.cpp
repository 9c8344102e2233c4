#include "codepage.h"

#include "languageerror.h"

#include <QLocale>
#include <QMutex>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace orva {

namespace {

constexpr std::array<int, 10> kSupported = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
constexpr std::array<int, 4> kDoubleByte = { 932, 936, 949, 950 };
constexpr char kReplacement = '?';
constexpr int kUnmapped = -1;
// A double-byte page's byte that reads as no character where it stands
// reads as U+F5NN, a private use character that none of these pages maps.
constexpr char16_t kByteEscape = 0xF500;
constexpr std::uint16_t kNoBytes = 0xFFFF;

} // namespace

// The byte-to-character table comes from the C library's converter, one byte
// at a time. Bytes that the converter leaves undefined read as Windows reads
// them: byte 0xNN as U+00NN, or, where another byte already reads as that
// character, as U+F7NN in the private use area. Either way each byte has its
// own character, so the reverse table makes every byte round trip.
//
// A double-byte page reads a lead byte and the byte after it as one
// character where that pair is defined, every other byte on its own, as its
// own character or as its escape (U+F5NN). Only a pair that the converter
// also writes back as itself counts as defined: where two pairs read as the
// same character (the duplicates of 932), the other one reads as the escapes
// of its two bytes, so that no two byte sequences share a reading. Unlike the
// single-byte tables these come from converting both ways, pair by pair.
struct CodePage::Tables
{
    std::array<char16_t, 256> toUnicode{};
    std::array<std::int16_t, 0x10000> fromUnicode{};

    bool doubleByte = false;
    std::array<bool, 256> lead {};
    // Bytes that follow a lead byte in some pair: a lead byte takes such a
    // byte with it even where the pair is undefined.
    std::array<bool, 256> trail {};
    // (lead << 8 | trail) -> character; 0 where the pair is not defined.
    std::vector<char16_t> pairToUnicode;
    // character -> byte, or (lead << 8 | trail) for a pair; kNoBytes where
    // the page has no bytes for the character.
    std::vector<std::uint16_t> toBytes;
};

namespace {

// Returns the one UTF-16 unit that the converter gives for the byte, or 0
// when the byte is undefined in the code page (or decodes to more than one).
char16_t convertByte(iconv_t cd, unsigned char byte)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // reset shift state
    char in[1] = {static_cast<char>(byte)};
    char16_t out[4] = {};
    char *inPtr = in;
    size_t inLeft = 1;
    char *outPtr = reinterpret_cast<char *>(out);
    size_t outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return 0;
    // Some converters (1255, 1258) hold a base letter back waiting for a
    // combining mark; flushing releases it.
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1))
        return 0;
    const size_t units = (sizeof out - outLeft) / sizeof(char16_t);
    return units == 1 ? out[0] : 0;
}

[[noreturn]] void throwUnavailable(int number)
{
    throw LanguageError(QStringLiteral("Code page %1 is not available on this system").arg(number));
}

std::unique_ptr<CodePage::Tables> buildSingleByteTables(int number)
{
    const QByteArray name = "CP" + QByteArray::number(number);
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == iconv_t(-1))
        throwUnavailable(number);

    auto tables = std::make_unique<CodePage::Tables>();
    tables->fromUnicode.fill(kUnmapped);
    std::array<bool, 256> defined{};
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t unit = byte == 0 ? u'\0' : convertByte(cd, static_cast<unsigned char>(byte));
        if (byte == 0 || (unit != 0 && tables->fromUnicode[unit] == kUnmapped)) {
            tables->toUnicode[byte] = unit;
            tables->fromUnicode[unit] = static_cast<std::int16_t>(byte);
            defined[byte] = true;
        }
    }
    iconv_close(cd);

    for (int byte = 0; byte < 256; ++byte) {
        if (defined[byte])
            continue;
        char16_t unit = static_cast<char16_t>(byte);
        if (tables->fromUnicode[unit] != kUnmapped)
            unit = static_cast<char16_t>(0xF700 + byte);
        tables->toUnicode[byte] = unit;
        tables->fromUnicode[unit] = static_cast<std::int16_t>(byte);
    }
    return tables;
}

// Converts a whole byte sequence to exactly one UTF-16 unit; 0 when the
// converter refuses it, finds it incomplete or gives anything else.
// *incomplete tells whether the sequence only lacked bytes.
char16_t convertSequence(iconv_t cd, const unsigned char *bytes, size_t count, bool *incomplete = nullptr)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {};
    std::memcpy(in, bytes, count);
    char16_t out[4] = {};
    char *inPtr = in;
    size_t inLeft = count;
    char *outPtr = reinterpret_cast<char *>(out);
    size_t outLeft = sizeof out;
    const bool failed = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1);
    if (incomplete)
        *incomplete = failed && errno == EINVAL;
    if (failed || inLeft != 0)
        return 0;
    const size_t units = (sizeof out - outLeft) / sizeof(char16_t);
    return units == 1 && !QChar::isSurrogate(out[0]) ? out[0] : 0;
}

// The bytes that the converter writes for one character, as stored in
// Tables::toBytes; kNoBytes when it has none.
std::uint16_t bytesFor(iconv_t cd, char16_t unit)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char16_t in[1] = { unit };
    unsigned char out[8] = {};
    char *inPtr = reinterpret_cast<char *>(in);
    size_t inLeft = sizeof in;
    char *outPtr = reinterpret_cast<char *>(out);
    size_t outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return kNoBytes;
    switch (sizeof out - outLeft) {
    case 1:
        return out[0];
    case 2:
        return static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    default:
        return kNoBytes;
    }
}

std::unique_ptr<CodePage::Tables> buildDoubleByteTables(int number)
{
    const QByteArray name = "CP" + QByteArray::number(number);
    iconv_t decoder = iconv_open("UTF-16LE", name.constData());
    if (decoder == iconv_t(-1))
        throwUnavailable(number);
    iconv_t encoder = iconv_open(name.constData(), "UTF-16LE");
    if (encoder == iconv_t(-1)) {
        iconv_close(decoder);
        throwUnavailable(number);
    }

    auto tables = std::make_unique<CodePage::Tables>();
    tables->doubleByte = true;
    tables->pairToUnicode.assign(0x10000, 0);
    tables->toBytes.assign(0x10000, kNoBytes);
    // A sequence counts only where the converter writes its character back
    // as the very same bytes.
    auto accept = [&](char16_t unit, std::uint16_t bytes) {
        if (unit == 0 || tables->toBytes[unit] != kNoBytes || bytesFor(encoder, unit) != bytes)
            return false;
        tables->toBytes[unit] = bytes;
        return true;
    };

    std::array<bool, 256> single {};
    for (int byte = 0; byte < 256; ++byte) {
        const unsigned char in[1] = { static_cast<unsigned char>(byte) };
        bool incomplete = false;
        const char16_t unit = convertSequence(decoder, in, 1, &incomplete);
        if (byte == 0) {
            tables->toBytes[0] = 0;
            single[0] = true;
        } else if (incomplete) {
            tables->lead[byte] = true;
        } else if (accept(unit, static_cast<std::uint16_t>(byte))) {
            tables->toUnicode[byte] = unit;
            single[byte] = true;
        }
    }
    for (int lead = 0; lead < 256; ++lead) {
        if (!tables->lead[lead])
            continue;
        for (int trail = 0; trail < 256; ++trail) {
            const unsigned char in[2] = { static_cast<unsigned char>(lead), static_cast<unsigned char>(trail) };
            const auto bytes = static_cast<std::uint16_t>(lead << 8 | trail);
            const char16_t unit = convertSequence(decoder, in, 2);
            if (unit != 0)
                tables->trail[trail] = true;
            if (accept(unit, bytes))
                tables->pairToUnicode[bytes] = unit;
        }
    }
    iconv_close(decoder);
    iconv_close(encoder);

    // Every byte has an escape character: a byte that does not read as a
    // character where it stands (an undefined byte, a lead byte without its
    // trail byte, either byte of an undefined pair) reads as its escape.
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t escape = static_cast<char16_t>(kByteEscape + byte);
        if (tables->toBytes[escape] != kNoBytes)
            throwUnavailable(number); // a converter that maps the escapes cannot be used losslessly
        if (!single[byte])
            tables->toUnicode[byte] = escape;
        tables->toBytes[escape] = static_cast<std::uint16_t>(byte);
    }
    return tables;
}

std::unique_ptr<CodePage::Tables> buildTables(int number)
{
    if (std::find(kDoubleByte.begin(), kDoubleByte.end(), number) != kDoubleByte.end())
        return buildDoubleByteTables(number);
    return buildSingleByteTables(number);
}

const CodePage::Tables *tablesFor(int number)
{
    static QMutex mutex;
    static std::map<int, std::unique_ptr<CodePage::Tables>> cache;
    QMutexLocker locker(&mutex);
    auto &tables = cache[number];
    if (!tables)
        tables = buildTables(number);
    return tables.get();
}

// Appends the character's canonical decomposition, one level at a time, so
// that "ế" becomes "ê" and a combining acute accent. False when no form of
// it fits the code page; nothing is appended then.
bool appendDecomposed(char16_t unit, const std::array<std::int16_t, 0x10000> &table, QByteArray &bytes)
{
    const QChar character(unit);
    if (character.decompositionTag() != QChar::Canonical)
        return false;
    const QString parts = character.decomposition();
    QByteArray encoded;
    for (QChar part : parts) {
        const int byte = table[part.unicode()];
        if (byte != kUnmapped)
            encoded.append(static_cast<char>(byte));
        else if (!appendDecomposed(part.unicode(), table, encoded))
            return false;
    }
    bytes.append(encoded);
    return true;
}

// A letter with two marks whose canonical decomposition does not fit, as
// "ệ" (ẹ and a circumflex) in 1258: written as the base letter composed with
// one of its marks and the other marks combining ("ê" and a dot below), where
// that fits. False, and nothing appended, when no such form fits.
bool appendRecomposed(char16_t unit, const std::array<std::int16_t, 0x10000> &table, QByteArray &bytes)
{
    const QString parts = QString(QChar(unit)).normalized(QString::NormalizationForm_D);
    if (parts.size() < 3)
        return false;
    const QStringView marks = QStringView(parts).sliced(1);
    for (qsizetype kept = 0; kept < marks.size(); ++kept) {
        const QString base = (QString(parts[0]) + marks[kept]).normalized(QString::NormalizationForm_C);
        if (base.size() != 1 || table[base[0].unicode()] == kUnmapped)
            continue;
        QByteArray encoded(1, static_cast<char>(table[base[0].unicode()]));
        for (qsizetype i = 0; i < marks.size() && encoded.size() > 0; ++i) {
            if (i == kept)
                continue;
            const int byte = table[marks[i].unicode()];
            if (byte == kUnmapped)
                encoded.clear();
            else
                encoded.append(static_cast<char>(byte));
        }
        if (!encoded.isEmpty()) {
            bytes.append(encoded);
            return true;
        }
    }
    return false;
}

int codePageForLanguage(QLocale::Language language, QLocale::Script script)
{
    const bool cyrillic = script == QLocale::CyrillicScript;
    switch (language) {
    case QLocale::Albanian:
    case QLocale::Croatian:
    case QLocale::Czech:
    case QLocale::Hungarian:
    case QLocale::Polish:
    case QLocale::Romanian:
    case QLocale::Slovak:
    case QLocale::Slovenian:
        return 1250;
    case QLocale::Bosnian:
    case QLocale::Serbian:
        return cyrillic ? 1251 : 1250;
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Macedonian:
    case QLocale::Mongolian:
    case QLocale::Russian:
    case QLocale::Tatar:
    case QLocale::Tajik:
    case QLocale::Ukrainian:
    case QLocale::Bashkir:
    case QLocale::Sakha:
        return 1251;
    case QLocale::Greek:
        return 1253;
    case QLocale::Turkish:
        return 1254;
    case QLocale::Azerbaijani:
    case QLocale::Uzbek:
        return cyrillic ? 1251 : 1254;
    case QLocale::Hebrew:
    case QLocale::Yiddish:
        return 1255;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
        return 1256;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return 1257;
    case QLocale::Vietnamese:
        return 1258;
    case QLocale::Thai:
        return 874;
    case QLocale::Japanese:
        return 932;
    case QLocale::Chinese:
    case QLocale::Cantonese:
        return script == QLocale::TraditionalHanScript ? 950 : 936;
    case QLocale::Korean:
        return 949;
    default:
        return 1252;
    }
}

// The script that a POSIX locale's modifier names ("sr_RS@latin"); the
// locale's own script for any other modifier or none.
QLocale::Script scriptOf(const QLocale &locale, QStringView modifier)
{
    if (modifier.compare(u"latin", Qt::CaseInsensitive) == 0)
        return QLocale::LatinScript;
    if (modifier.compare(u"cyrillic", Qt::CaseInsensitive) == 0)
        return QLocale::CyrillicScript;
    return locale.script();
}

struct Description {
    int number;
    const char *name;
};

constexpr std::array<Description, 14> kNames = { {
    { 874, "Thai" },
    { 1250, "Central European" },
    { 1251, "Cyrillic" },
    { 1252, "Western European" },
    { 1253, "Greek" },
    { 1254, "Turkish" },
    { 1255, "Hebrew" },
    { 1256, "Arabic" },
    { 1257, "Baltic" },
    { 1258, "Vietnamese" },
    { 932, "Japanese" },
    { 936, "Chinese Simplified" },
    { 949, "Korean" },
    { 950, "Chinese Traditional" },
} };

} // namespace

std::optional<CodePage> CodePage::fromNumber(int number)
{
    if (std::find(kSupported.begin(), kSupported.end(), number) == kSupported.end()
        && std::find(kDoubleByte.begin(), kDoubleByte.end(), number) == kDoubleByte.end())
        return std::nullopt;
    return CodePage(number, tablesFor(number));
}

CodePage CodePage::forLocale(const QLocale &locale)
{
    return *fromNumber(codePageForLanguage(locale.language(), locale.script()));
}

CodePage CodePage::forLocaleName(const QString &name)
{
    // language[_territory][.codeset][@modifier], or a BCP 47 tag
    QStringView base(name);
    QStringView modifier;
    if (const qsizetype at = base.indexOf(u'@'); at >= 0) {
        modifier = base.sliced(at + 1);
        base.truncate(at);
    }
    if (const qsizetype dot = base.indexOf(u'.'); dot >= 0)
        base.truncate(dot);
    const QLocale locale(base.toString());
    return *fromNumber(codePageForLanguage(locale.language(), scriptOf(locale, modifier)));
}

CodePage CodePage::forSystemLocale()
{
    for (const char *variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return forLocaleName(name);
    }
    return forLocale(QLocale::system());
}

QList<int> CodePage::supportedNumbers()
{
    return QList<int>(kSupported.begin(), kSupported.end());
}

QList<int> CodePage::doubleByteNumbers()
{
    return QList<int>(kDoubleByte.begin(), kDoubleByte.end());
}

QList<int> CodePage::allNumbers()
{
    return supportedNumbers() + doubleByteNumbers();
}

QString CodePage::numbersText()
{
    return QStringLiteral("874, 1250 to 1258, 932, 936, 949 or 950");
}

bool CodePage::isDoubleByte() const
{
    return m_tables->doubleByte;
}

QString CodePage::name() const
{
    for (const Description &description : kNames)
        if (description.number == m_number)
            return QString::fromLatin1(description.name);
    return {};
}

QString CodePage::displayName() const
{
    return QStringLiteral("%1 %2").arg(m_number).arg(name());
}

QString CodePage::displayNameOf(int number)
{
    for (const Description &description : kNames)
        if (description.number == number)
            return QStringLiteral("%1 %2").arg(number).arg(QString::fromLatin1(description.name));
    return {};
}

QString CodePage::decode(QByteArrayView bytes) const
{
    QString text;
    decodeInto(bytes, text);
    return text;
}

void CodePage::decodeInto(QByteArrayView bytes, QString &text) const
{
    if (m_tables->doubleByte) {
        text = decodeDoubleByte(bytes);
        return;
    }
    text.resize(bytes.size());
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto &table = m_tables->toUnicode;
    for (char byte : bytes)
        *out++ = table[static_cast<unsigned char>(byte)];
}

bool CodePage::canEncode(QStringView text) const
{
    if (!m_tables->doubleByte) {
        // Nearly every text has a byte for every character; only one that
        // has not needs the full encoding, which may still find one.
        const auto &table = m_tables->fromUnicode;
        if (std::all_of(text.begin(), text.end(), [&table](QChar c) { return table[c.unicode()] != kUnmapped; }))
            return true;
    } else if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        return true;
    }
    bool lossy = false;
    encode(text, &lossy);
    return !lossy;
}

QByteArray CodePage::encode(QStringView text, bool *lossy) const
{
    QByteArray bytes;
    const bool replaced = appendEncoded(text, bytes);
    if (lossy)
        *lossy = replaced;
    return bytes;
}

bool CodePage::appendEncoded(QStringView text, QByteArray &out) const
{
    if (m_tables->doubleByte)
        return appendEncodedDoubleByte(text, out, nullptr);
    // Nearly every character takes one byte: size the output for that and
    // grow it only for the rare character that takes more.
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *dst = out.data() + start;
    qsizetype written = 0;
    bool replaced = false;
    const auto &table = m_tables->fromUnicode;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const int byte = table[unit];
        if (byte != kUnmapped) {
            dst[written++] = static_cast<char>(byte);
            continue;
        }
        QByteArray piece;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i; // a character outside the Basic Multilingual Plane becomes a single "?"
        else
            appendDecomposed(unit, table, piece) // "ế" as "ê" and a combining accent, where that fits
                || appendRecomposed(unit, table, piece); // "ệ" as "ê" and a dot below
        if (piece.isEmpty()) {
            piece = QByteArray(1, kReplacement);
            replaced = true;
        }
        const qsizetype needed = start + written + piece.size() + (text.size() - i - 1);
        if (needed > out.size()) {
            out.resize(needed);
            dst = out.data() + start;
        }
        std::memcpy(dst + written, piece.constData(), piece.size());
        written += piece.size();
    }
    out.resize(start + written);
    return replaced;
}

QString CodePage::decodeDoubleByte(QByteArrayView bytes) const
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = begin;
    const Tables &tables = *m_tables;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (tables.lead[byte] && i + 1 < size) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            if (const char16_t unit = tables.pairToUnicode[byte << 8 | trail]; unit != 0) {
                *out++ = unit;
                ++i;
                continue;
            }
            // An undefined pair still takes both bytes, as Windows reads it,
            // so that the characters after it read as they were written.
            if (tables.trail[trail]) {
                *out++ = static_cast<char16_t>(kByteEscape + byte);
                *out++ = static_cast<char16_t>(kByteEscape + trail);
                ++i;
                continue;
            }
        }
        *out++ = tables.toUnicode[byte];
    }
    text.truncate(out - begin);
    return text;
}

namespace {

bool isByteEscape(QChar character)
{
    return (character.unicode() & 0xFF00) == kByteEscape;
}

// Appends the bytes of text, every character of which the page can hold.
void appendHeld(QStringView text, const std::vector<std::uint16_t> &toBytes, QByteArray &out)
{
    for (QChar character : text) {
        const std::uint16_t bytes = toBytes[character.unicode()];
        if (bytes > 0xFF)
            out.append(static_cast<char>(bytes >> 8));
        out.append(static_cast<char>(bytes & 0xFF));
    }
}

} // namespace

bool CodePage::appendEncodedDoubleByte(QStringView text, QByteArray &out, QList<Span> *replacedSpans) const
{
    const Tables &tables = *m_tables;
    const qsizetype start = out.size();
    if (!replacedSpans) {
        // Nearly every text holds only characters of the page: write those
        // straight away, and go the careful way only for the others.
        out.resize(start + 2 * text.size());
        char *dst = out.data() + start;
        qsizetype written = 0;
        bool plain = true;
        for (QChar character : text) {
            const std::uint16_t bytes = tables.toBytes[character.unicode()];
            if (bytes == kNoBytes || isByteEscape(character)) {
                plain = false;
                break;
            }
            if (bytes > 0xFF)
                dst[written++] = static_cast<char>(bytes >> 8);
            dst[written++] = static_cast<char>(bytes & 0xFF);
        }
        out.resize(plain ? start + written : start);
        if (plain)
            return false;
    }

    // What the file will hold, as characters: the text with "?" in place of
    // every character the page has no bytes for; where each came from.
    QString held;
    QList<Span> origins;
    bool replaced = false;
    bool escapes = false;
    held.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 1;
        QChar character = text[i];
        if (tables.toBytes[character.unicode()] == kNoBytes) {
            if (character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                length = 2; // a character outside the Basic Multilingual Plane becomes a single "?"
            character = QLatin1Char(kReplacement);
            replaced = true;
            if (replacedSpans)
                replacedSpans->append({ i, length });
        }
        escapes = escapes || isByteEscape(character);
        held.append(character);
        origins.append({ i, length });
        i += length - 1;
    }

    appendHeld(held, tables.toBytes, out);
    // A byte that reads as its escape character reads so only where it
    // stands: a lone lead byte followed by a byte that pairs with it, for
    // one, would read back as another character. Such escapes, which only
    // editing around undefined bytes can make, are replaced by "?" until the
    // bytes read back as what was meant.
    while (escapes) {
        const QString back = decodeDoubleByte(QByteArrayView(out).sliced(start));
        qsizetype k = 0;
        while (k < held.size() && k < back.size() && held[k] == back[k])
            ++k;
        if (k == held.size())
            break;
        // Every other character reads back as itself once the bytes before
        // it have: the first one that does not is an escape, or follows a
        // lead byte's escape that took its first byte as trail byte.
        if (!isByteEscape(held[k]) && k > 0 && isByteEscape(held[k - 1]))
            --k;
        if (!isByteEscape(held[k]))
            break; // cannot happen; never loop on it
        held[k] = QLatin1Char(kReplacement);
        replaced = true;
        if (replacedSpans)
            replacedSpans->append(origins[k]);
        out.truncate(start);
        appendHeld(held, tables.toBytes, out);
    }
    if (replacedSpans)
        std::sort(replacedSpans->begin(), replacedSpans->end(),
            [](const Span &a, const Span &b) { return a.position < b.position; });
    return replaced;
}

QList<CodePage::Span> CodePage::unrepresentableSpans(QStringView text) const
{
    QList<Span> spans;
    if (m_tables->doubleByte) {
        QByteArray ignored;
        appendEncodedDoubleByte(text, ignored, &spans);
        return spans;
    }
    // A single-byte page writes each character on its own, so each can be
    // tried alone, exactly as appendEncoded writes it; one with a byte of
    // its own needs no trying.
    const auto &table = m_tables->fromUnicode;
    QByteArray ignored;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (!pair && table[text[i].unicode()] != kUnmapped)
            continue;
        const qsizetype length = pair ? 2 : 1;
        ignored.clear();
        if (appendEncoded(text.sliced(i, length), ignored))
            spans.append({ i, length });
        i += length - 1;
    }
    return spans;
}

QStringList CodePage::unrepresentableCharacters(QStringView text) const
{
    QStringList characters;
    for (const Span &span : unrepresentableSpans(text)) {
        const QString character = text.sliced(span.position, span.length).toString();
        if (!characters.contains(character))
            characters.append(character);
    }
    return characters;
}

} // namespace orva
