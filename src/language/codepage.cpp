#include "codepage.h"

#include "languageerror.h"

#include <QLocale>
#include <QMutex>

#include <iconv.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>

namespace orva {

namespace {

constexpr std::array<int, 10> kSupported = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
constexpr char kReplacement = '?';
constexpr int kUnmapped = -1;

} // namespace

// The byte-to-character table comes from the C library's converter, one byte
// at a time. Bytes that the converter leaves undefined read as Windows reads
// them: byte 0xNN as U+00NN, or, where another byte already reads as that
// character, as U+F7NN in the private use area. Either way each byte has its
// own character, so the reverse table makes every byte round trip.
struct CodePage::Tables
{
    std::array<char16_t, 256> toUnicode{};
    std::array<std::int16_t, 0x10000> fromUnicode{};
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

std::unique_ptr<CodePage::Tables> buildTables(int number)
{
    const QByteArray name = "CP" + QByteArray::number(number);
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == iconv_t(-1))
        throw LanguageError(QStringLiteral("Code page %1 is not available on this system").arg(number));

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

int codePageForLanguage(const QLocale &locale)
{
    const bool cyrillic = locale.script() == QLocale::CyrillicScript;
    switch (locale.language()) {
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
    default:
        return 1252;
    }
}

} // namespace

std::optional<CodePage> CodePage::fromNumber(int number)
{
    if (std::find(kSupported.begin(), kSupported.end(), number) == kSupported.end())
        return std::nullopt;
    return CodePage(number, tablesFor(number));
}

CodePage CodePage::forLocale(const QLocale &locale)
{
    return *fromNumber(codePageForLanguage(locale));
}

QList<int> CodePage::supportedNumbers()
{
    return QList<int>(kSupported.begin(), kSupported.end());
}

QString CodePage::decode(QByteArrayView bytes) const
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto &table = m_tables->toUnicode;
    for (char byte : bytes)
        *out++ = table[static_cast<unsigned char>(byte)];
    return text;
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
            appendDecomposed(unit, table, piece); // "ế" as "ê" and a combining accent, where that fits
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

} // namespace orva
