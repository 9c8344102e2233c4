#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QLocale;

namespace orva {

// A Windows single-byte ANSI code page (874 or 1250 to 1258), in which
// language files hold their texts. Every byte value reads as one character
// and that character writes back as the same byte, so an untouched file
// always saves byte for byte as it was read, undefined bytes included.
class CodePage
{
public:
    // The code page for a supported number; nullopt for any other number.
    static std::optional<CodePage> fromNumber(int number);
    // The code page that Windows uses as ANSI code page for the locale's
    // language (Central European 1250, Cyrillic 1251, ...), 1252 otherwise.
    static CodePage forLocale(const QLocale &locale);
    static QList<int> supportedNumbers();

    int number() const { return m_number; }

    QString decode(QByteArrayView bytes) const;
    // Characters that the code page cannot hold are written as "?"; *lossy,
    // when given, tells whether any were.
    QByteArray encode(QStringView text, bool *lossy = nullptr) const;
    // Appends the encoded text to out; returns whether any character was
    // replaced by "?".
    bool appendEncoded(QStringView text, QByteArray &out) const;

    struct Tables;

private:
    CodePage(int number, const Tables *tables) : m_number(number), m_tables(tables) {}

    int m_number;
    const Tables *m_tables;
};

} // namespace orva
