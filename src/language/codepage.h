#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QLocale;

namespace orva {

// A Windows ANSI code page in which language files hold their texts: the
// single-byte pages 874 and 1250 to 1258, and the double-byte pages 932, 936,
// 949 and 950 of Japanese, Chinese and Korean Windows. Every byte sequence
// reads as characters that write back as the same bytes, so an untouched file
// always saves byte for byte as it was read, undefined bytes included.
class CodePage
{
public:
    // The code page for a supported number; nullopt for any other number.
    static std::optional<CodePage> fromNumber(int number);
    // The code page that Windows uses as ANSI code page for the locale's
    // language (Central European 1250, Cyrillic 1251, Japanese 932, ...),
    // 1252 otherwise.
    static CodePage forLocale(const QLocale &locale);
    // As forLocale, for a POSIX or BCP 47 locale name ("sr_RS@latin",
    // "uz_UZ.UTF-8@cyrillic", "sr_Latn_RS", "zh-Hant"): the "@latin" or
    // "@cyrillic" modifier decides the script, which QLocale drops.
    static CodePage forLocaleName(const QString &name);
    // The code page for the user's locale as the environment names it
    // (LC_ALL, LC_MESSAGES, LANG, as QLocale::system() reads them), modifier
    // included; forLocale(QLocale::system()) when none is set.
    static CodePage forSystemLocale();
    // The single-byte pages: 874, 1250 to 1258.
    static QList<int> supportedNumbers();
    // The double-byte pages: 932, 936, 949, 950.
    static QList<int> doubleByteNumbers();
    // Every page, single-byte first, in the order a list of choices shows them.
    static QList<int> allNumbers();
    // "874, 1250 to 1258, 932, 936, 949 or 950", for messages.
    static QString numbersText();

    int number() const { return m_number; }
    bool isDoubleByte() const;
    // What the code page is for: "Central European", "Japanese", ...
    QString name() const;
    // The number and the name: "1250 Central European".
    QString displayName() const;
    // The same for a number, without building the page's tables (a menu
    // of every page costs nothing until one is used); empty for any other.
    static QString displayNameOf(int number);

    QString decode(QByteArrayView bytes) const;
    // Characters that the code page cannot hold are written as "?"; *lossy,
    // when given, tells whether any were.
    QByteArray encode(QStringView text, bool *lossy = nullptr) const;
    // Whether encode would write the text without a "?"; quicker than
    // encoding it.
    bool canEncode(QStringView text) const;
    // Decodes into a string of the caller's, reusing its memory where it can:
    // a loop over many long texts then allocates once.
    void decodeInto(QByteArrayView bytes, QString &text) const;
    // Appends the encoded text to out; returns whether any character was
    // replaced by "?".
    bool appendEncoded(QStringView text, QByteArray &out) const;

    // A character of a text, by its position and length in UTF-16 units (2
    // for a character outside the Basic Multilingual Plane).
    struct Span {
        qsizetype position;
        qsizetype length;
        bool operator==(const Span &) const = default;
    };
    // Where encode would write "?" in place of a character, in text order.
    QList<Span> unrepresentableSpans(QStringView text) const;
    // The characters that encode would write as "?", each once, in the order
    // they first appear.
    QStringList unrepresentableCharacters(QStringView text) const;

    struct Tables;

private:
    CodePage(int number, const Tables *tables)
        : m_number(number)
        , m_tables(tables)
    {
    }

    QString decodeDoubleByte(QByteArrayView bytes) const;
    bool appendEncodedDoubleByte(QStringView text, QByteArray &out, QList<Span> *replaced) const;

    int m_number;
    const Tables *m_tables;
};

} // namespace orva
