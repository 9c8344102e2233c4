#include "codepagedetector.h"

#include <array>

namespace orva {

namespace {

// Below this many bytes above 127 a file says too little about its page.
constexpr int kMinimumEvidence = 8;
// Texts that tell the pages apart are read up to about this many bytes: a
// language file's texts all come from one page, and reading the whole of a
// file of many megabytes in fourteen pages would say no more.
constexpr qsizetype kEnoughEvidence = 1 << 20;
// A reading with at most this share of suspect characters looks right.
constexpr double kLooksRight = 0.05;
// Another page must read the bytes this many times better to be offered.
constexpr double kClearlyBetter = 3.0;
// The pages in the order they are tried; of two that read the bytes equally
// well the first is offered. Western European text reads as letters in most
// Latin pages, so 1252 goes first. Hebrew text reads as small Cyrillic
// letters in 1251, while Cyrillic text reads as points and undefined bytes in
// 1255: so 1255 goes before 1251. Korean text reads as common hanzi in 936,
// whose core holds 949's Hangul, while Chinese text reads as Hanja in 949:
// so 949 goes before 936.
constexpr std::array<int, 14> kTried
    = { 1252, 1250, 1255, 1251, 1253, 1254, 1256, 1257, 1258, 874, 932, 949, 936, 950 };

enum class Family { None, Latin, Greek, Cyrillic, Hebrew, Arabic, Thai, EastAsian };

Family familyOf(QChar character)
{
    switch (character.script()) {
    case QChar::Script_Latin:
        return Family::Latin;
    case QChar::Script_Greek:
        return Family::Greek;
    case QChar::Script_Cyrillic:
        return Family::Cyrillic;
    case QChar::Script_Hebrew:
        return Family::Hebrew;
    case QChar::Script_Arabic:
        return Family::Arabic;
    case QChar::Script_Thai:
        return Family::Thai;
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return Family::EastAsian;
    default:
        return Family::None;
    }
}

bool isWordCharacter(QChar character)
{
    return character.isLetter() || character.isMark();
}

// Characters that join the parts of one word in real text.
bool joinsWords(QChar character)
{
    switch (character.unicode()) {
    case 0x00B7: // middle dot, Catalan "l·l"
    case 0x2018:
    case 0x2019:
    case 0x02BC:
        return true;
    default:
        return false;
    }
}

// The signs and other numbers of Latin-1 ("§", "²", "¬"): real text has
// them beside spaces, digits and plain letters, seldom beside accented
// letters or other such signs. (East Asian text has its own signs, "※",
// beside its letters.)
bool isSign(QChar character)
{
    if (character.unicode() > 0xFF)
        return false;
    switch (character.category()) {
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

bool isHighLetterOrSign(const QString &text, qsizetype i)
{
    if (i < 0 || i >= text.size() || text[i].unicode() < 0x80)
        return false;
    return (text[i].isLetter() && familyOf(text[i]) != Family::EastAsian) || isSign(text[i]);
}

// Characters that only an undefined or misread byte gives: C1 controls and
// the private use area, where the pages put the bytes they do not define.
bool isUndefined(QChar character)
{
    const char16_t unit = character.unicode();
    return (unit >= 0x80 && unit < 0xA0) || (unit >= 0xE000 && unit < 0xF900);
}

// A pair outside the core of the double-byte page: characters that text in
// the page's language seldom needs (the second kanji level of 932, the GBK
// extension of 936, the Hangul beyond KS X 1001 in 949, the second hanzi
// level of 950, and the Hanja of 949). Half-width katakana are not among
// them: older Japanese programs spell whole menus in them.
bool isSeldomUsed(int number, QByteArrayView bytes)
{
    if (bytes.size() != 2)
        return false;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const auto trail = static_cast<unsigned char>(bytes[1]);
    switch (number) {
    case 932:
        return !((lead >= 0x81 && lead <= 0x84) || (lead >= 0x88 && lead <= 0x98));
    case 936:
        return lead < 0xA1 || trail < 0xA1;
    case 949:
        // Beyond KS X 1001, and its Hanja, which Korean today seldom uses.
        return lead < 0xA1 || trail < 0xA1 || lead >= 0xCA;
    case 950:
        return lead > 0xC6;
    default:
        return false;
    }
}

struct Reading {
    qsizetype high = 0;
    qsizetype suspect = 0;

    double share() const { return high == 0 ? 0.0 : double(suspect) / double(high); }
};

// What one word (a run of letters and marks) says about the reading.
struct Word {
    qsizetype end = -1;
    // Letters of two alphabets in one word: Polish "wyłącz" read as
    // Cyrillic is "wyіącz". East Asian text runs Latin words in without
    // spaces, so it mixes with nothing.
    bool mixed = false;
    // "Ïðèâåò" is Cyrillic read as Latin: no Latin orthography spells whole
    // words in accented letters.
    bool allAccentedLatin = false;
};

Word wordAt(const QString &text, qsizetype start)
{
    Word word;
    Family family = Family::None;
    bool allAccented = true;
    int letters = 0;
    qsizetype end = start;
    for (; end < text.size() && isWordCharacter(text[end]); ++end) {
        const QChar c = text[end];
        if (!c.isLetter())
            continue;
        ++letters;
        const Family f = familyOf(c);
        if (f != Family::None && f != Family::EastAsian) {
            if (family != Family::None && f != family)
                word.mixed = true;
            family = f;
        }
        if (c.unicode() < 0x80 || f != Family::Latin)
            allAccented = false;
    }
    word.end = end;
    word.allAccentedLatin = allAccented && letters >= 4;
    return word;
}

// Counts the characters above 127 of one text read in the page, and those
// among them that look wrong.
void readText(const CodePage &codePage, QByteArrayView bytes, Reading &reading)
{
    const QString text = codePage.decode(bytes);
    const qsizetype size = text.size();
    Word word;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar character = text[i];
        const bool inWord = isWordCharacter(character);
        if (inWord && i >= word.end)
            word = wordAt(text, i);
        if (character.unicode() < 0x80)
            continue;
        ++reading.high;

        const bool letterBefore = i > 0 && isWordCharacter(text[i - 1]);
        const bool letterAfter = i + 1 < size && isWordCharacter(text[i + 1]);
        bool suspect = isUndefined(character);
        if (!suspect && !inWord) {
            // A symbol inside a word of an alphabet: "wy³¹cz" is "wyłącz".
            suspect = letterBefore && letterAfter && !joinsWords(character)
                && familyOf(text[i - 1]) != Family::EastAsian && familyOf(text[i + 1]) != Family::EastAsian;
            // A sign against an accented letter or another sign: "Ì§²Ù" is
            // half-width katakana read as Latin.
            suspect = suspect
                || (isSign(character) && (isHighLetterOrSign(text, i - 1) || isHighLetterOrSign(text, i + 1)));
        } else if (!suspect) {
            // A capital after a small letter: "Αρχείο" read as Cyrillic has
            // "Я" for "ί".
            suspect
                = word.mixed || word.allAccentedLatin || (character.isUpper() && letterBefore && text[i - 1].isLower());
        }
        if (!suspect && codePage.isDoubleByte() && character.isLetter())
            suspect = isSeldomUsed(codePage.number(), codePage.encode(QStringView(&character, 1)));
        if (suspect)
            ++reading.suspect;
    }
}

Reading read(const CodePage &codePage, const QList<QByteArray> &texts)
{
    Reading reading;
    for (const QByteArray &bytes : texts)
        readText(codePage, bytes, reading);
    return reading;
}

} // namespace

std::optional<CodePage> suggestCodePage(const QList<QByteArray> &texts, const CodePage &current)
{
    // Only texts with bytes above 127 tell the pages apart.
    QList<QByteArray> telling;
    qsizetype highBytes = 0;
    qsizetype tellingBytes = 0;
    for (const QByteArray &bytes : texts) {
        if (tellingBytes >= kEnoughEvidence)
            break;
        qsizetype high = 0;
        for (char byte : bytes)
            high += static_cast<unsigned char>(byte) >= 0x80;
        if (high > 0) {
            telling.append(bytes);
            tellingBytes += bytes.size();
        }
        highBytes += high;
    }
    if (highBytes < kMinimumEvidence)
        return std::nullopt;

    const double currentShare = read(current, telling).share();
    if (currentShare <= kLooksRight)
        return std::nullopt;
    std::optional<CodePage> best;
    double bestShare = 1.0;
    for (int number : kTried) {
        if (number == current.number())
            continue;
        const CodePage candidate = *CodePage::fromNumber(number);
        const double share = read(candidate, telling).share();
        if (share < bestShare) {
            best = candidate;
            bestShare = share;
        }
    }
    if (best && bestShare * kClearlyBetter <= currentShare)
        return best;
    return std::nullopt;
}

std::optional<CodePage> suggestCodePage(const LanguageRecord &record, const CodePage &current)
{
    QList<QByteArray> texts;
    texts.append(current.encode(record.version()));
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i) {
            // A text still as read in this code page is already its bytes.
            const QByteArrayView stored = record.storedText(section, i, current);
            texts.append(stored.isEmpty() ? current.encode(record.entry(section, i))
                                          : QByteArray::fromRawData(stored.data() + 2, stored.size() - 2));
        }
    }
    return suggestCodePage(texts, current);
}

} // namespace orva
