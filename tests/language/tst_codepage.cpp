/*
 * Checks the conversion between Unicode text and Windows code pages, both the single-byte ones and
 * the double-byte Chinese, Japanese and Korean ones. Tables of known characters pin single
 * results, while exhaustive and seeded random runs check that bytes read as text are written back
 * unchanged. Other tests compare what the writer replaces by "?" with what the page reports as
 * unrepresentable, since the two answers must agree. The rest covers which numbers are accepted
 * and which page a locale, a locale name or the environment selects. The tests share no state,
 * except that one changes the process environment for a moment and puts it back.
 */
#include "language/codepage.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

using namespace orva;

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// "_data", if there is one, to fill its table. The test then runs once for each row and reads the
// columns with QFETCH, so the column names and types must match on both sides. A new test has to
// be declared among these slots to be run.
class tst_CodePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyByteRoundTrips_data();
    void everyByteRoundTrips();
    void knownCharacters_data();
    void knownCharacters();
    void unrepresentableCharactersBecomeQuestionMarks_data();
    void unrepresentableCharactersBecomeQuestionMarks();
    void precomposedVietnameseIsDecomposed();
    void vietnameseLettersWithTwoMarks_data();
    void vietnameseLettersWithTwoMarks();
    void onlySupportedNumbers();
    void localeChoosesWindowsAnsiCodePage_data();
    void localeChoosesWindowsAnsiCodePage();
    void localeNameChoosesScript_data();
    void localeNameChoosesScript();
    void systemLocaleFromEnvironment_data();
    void systemLocaleFromEnvironment();
    void allNumbersAndNames();

    void doubleByteSequencesRoundTrip_data();
    void doubleByteSequencesRoundTrip();
    void doubleByteCharacters_data();
    void doubleByteCharacters();
    void doubleByteUndefinedBytesKeepTheirPlace_data();
    void doubleByteUndefinedBytesKeepTheirPlace();
    void escapesThatWouldReadBackOtherwiseAreReplaced_data();
    void escapesThatWouldReadBackOtherwiseAreReplaced();
    void randomTextsReadBackAsMarked_data();
    void randomTextsReadBackAsMarked();
    void unrepresentableCharacters_data();
    void unrepresentableCharacters();
};

// The rows come from the class's own list, so a single-byte page added there is covered without a
// change here.
void tst_CodePage::everyByteRoundTrips_data()
{
    QTest::addColumn<int>("number");
    for (int number : CodePage::supportedNumbers())
        QTest::addRow("%d", number) << number;
}

// Reads all 256 byte values in one go and writes them back. Bytes without an assigned character
// take part too: 0x81 in 1252 reads as U+0081 and must return as 0x81.
void tst_CodePage::everyByteRoundTrips()
{
    QFETCH(int, number);
    const CodePage codePage = *CodePage::fromNumber(number);

    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    const QString text = codePage.decode(all);
    // One UTF-16 unit for each byte: a position in the text is also the position of its byte.
    QCOMPARE(text.size(), 256);
    // Distinct bytes must read as distinct characters, or writing could not
    // tell them apart.
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);

    // Starts with the value the test does not expect, so a call that left the flag untouched would
    // fail the check below.
    bool lossy = true;
    QCOMPARE(codePage.encode(text, &lossy), all);
    QVERIFY(!lossy);
}

// Each row is checked in both directions. The round trip alone would also pass with a table whose
// characters were swapped among themselves, so these rows tie bytes to particular characters, with
// at least one row for every single-byte page.
void tst_CodePage::knownCharacters_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");

    QTest::newRow("1252 euro") << 1252 << 0x80 << 0x20AC;
    QTest::newRow("1252 undefined 0x81") << 1252 << 0x81 << 0x0081;
    QTest::newRow("1252 e acute") << 1252 << 0xE9 << 0x00E9;
    QTest::newRow("1250 S caron") << 1250 << 0x8A << 0x0160;
    QTest::newRow("1250 l stroke") << 1250 << 0xB3 << 0x0142;
    QTest::newRow("1251 A") << 1251 << 0xC0 << 0x0410;
    QTest::newRow("1251 ya") << 1251 << 0xFF << 0x044F;
    QTest::newRow("1253 alpha") << 1253 << 0xE1 << 0x03B1;
    QTest::newRow("1254 dotless i") << 1254 << 0xFD << 0x0131;
    QTest::newRow("1255 alef") << 1255 << 0xE0 << 0x05D0;
    QTest::newRow("1256 alef") << 1256 << 0xC7 << 0x0627;
    QTest::newRow("1257 s caron") << 1257 << 0xF0 << 0x0161;
    QTest::newRow("1258 d stroke") << 1258 << 0xF0 << 0x0111;
    QTest::newRow("874 ko kai") << 874 << 0xA1 << 0x0E01;
    QTest::newRow("line feed") << 1252 << 0x0A << 0x000A;
    QTest::newRow("carriage return") << 1251 << 0x0D << 0x000D;
}

void tst_CodePage::knownCharacters()
{
    QFETCH(int, number);
    QFETCH(int, byte);
    QFETCH(int, unicode);
    const CodePage codePage = *CodePage::fromNumber(number);

    // Builds an array of length one holding the byte. The cast is needed because values such as
    // 0xE9 do not fit a signed char as they stand.
    const QByteArray bytes(1, static_cast<char>(byte));
    QCOMPARE(codePage.decode(bytes), QString(QChar(unicode)));
    QCOMPARE(codePage.encode(QString(QChar(unicode))), bytes);
}

void tst_CodePage::unrepresentableCharactersBecomeQuestionMarks_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("cyrillic in 1252") << 1252 << QString::fromUtf8("a\u0416b") << QByteArray("a?b");
    QTest::newRow("latin-1 in 1251") << 1251 << QString::fromUtf8("\u00e9") << QByteArray("?");
    // The emoji takes two UTF-16 units, so the text is four units long, yet only three bytes are
    // expected: a surrogate pair gives one "?", not two.
    QTest::newRow("emoji is one character") << 1252 << QString::fromUtf8("x\U0001F600y") << QByteArray("x?y");
    // Built from a QChar because well-formed UTF-8 cannot carry a surrogate on its own.
    QTest::newRow("lone surrogate") << 1252 << QString(QChar(0xD800)) << QByteArray("?");
    QTest::newRow("CJK in 1250") << 1250 << QString::fromUtf8("\u65e5\u672c") << QByteArray("??");
}

void tst_CodePage::unrepresentableCharactersBecomeQuestionMarks()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    // Begins as false here, the reverse of the round-trip tests, because these rows must set it to
    // true.
    bool lossy = false;
    QCOMPARE(CodePage::fromNumber(number)->encode(text, &lossy), bytes);
    QVERIFY(lossy);
}

// Covers a letter that needs two bytes although the page is a single-byte one: the encoded length
// can exceed the length of the text, and splitting a letter this way does not count as a loss.
void tst_CodePage::precomposedVietnameseIsDecomposed()
{
    const CodePage vietnamese = *CodePage::fromNumber(1258);
    // "ế" has no byte of its own in 1258: it is written as ê (0xEA) followed
    // by the combining acute accent (0xEC), as Vietnamese files hold it.
    bool lossy = true;
    QCOMPARE(vietnamese.encode(QString::fromUtf8("\u1EBF"), &lossy), QByteArray("\xEA\xEC"));
    QVERIFY(!lossy);
}

// Canonical decomposition alone does not give these bytes. It splits "ệ" into "ẹ" and a
// circumflex, and 1258 has no byte for "ẹ". The marks have to be regrouped as "ê" (0xEA) and a dot
// below (0xF2).
void tst_CodePage::vietnameseLettersWithTwoMarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // A dot below and a circumflex or breve: the letter with the circumflex
    // or breve, then the combining dot below (0xF2).
    QTest::newRow("Viet") << QString::fromUtf8("Việt") << QByteArray("Vi\xEA\xF2t");
    QTest::newRow("o circumflex dot") << QString::fromUtf8("ộ") << QByteArray("\xF4\xF2");
    QTest::newRow("a circumflex dot") << QString::fromUtf8("Ậ") << QByteArray("\xC2\xF2");
    QTest::newRow("a breve dot") << QString::fromUtf8("ặ") << QByteArray("\xE3\xF2");
}

void tst_CodePage::vietnameseLettersWithTwoMarks()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const CodePage vietnamese = *CodePage::fromNumber(1258);

    bool lossy = true;
    QCOMPARE(vietnamese.encode(text, &lossy), bytes);
    QVERIFY(!lossy);
    QVERIFY(vietnamese.unrepresentableCharacters(text).isEmpty());
    // Decoding gives the base letter and the mark as two characters, so the text differs from the
    // original until it is composed. For 0xEA 0xF2, form C reorders the marks of "ê" plus dot
    // below and joins them into the single character "ệ".
    QCOMPARE(vietnamese.decode(bytes).normalized(QString::NormalizationForm_C), text);
}

// This list holds the single-byte pages only, in ascending order. The refused numbers are one just
// below the 125x range, the number of UTF-8, and zero; each must give an empty result rather than
// some default page.
void tst_CodePage::onlySupportedNumbers()
{
    QCOMPARE(CodePage::supportedNumbers(), QList<int>({874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}));
    QVERIFY(!CodePage::fromNumber(1249));
    QVERIFY(!CodePage::fromNumber(65001));
    QVERIFY(!CodePage::fromNumber(0));
    QCOMPARE(CodePage::fromNumber(1257)->number(), 1257);
}

// The language alone does not decide. Serbian goes to 1250 or 1251 by its script, and Chinese to
// 936 or 950 by its territory, or by its script where no territory is named, as in "zh_Hant".
void tst_CodePage::localeChoosesWindowsAnsiCodePage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("number");

    QTest::newRow("C") << "C" << 1252;
    QTest::newRow("English") << "en_US" << 1252;
    QTest::newRow("German") << "de_DE" << 1252;
    QTest::newRow("Polish") << "pl_PL" << 1250;
    QTest::newRow("Czech") << "cs_CZ" << 1250;
    QTest::newRow("Serbian Latin") << "sr_Latn_RS" << 1250;
    QTest::newRow("Serbian Cyrillic") << "sr_Cyrl_RS" << 1251;
    QTest::newRow("Russian") << "ru_RU" << 1251;
    QTest::newRow("Ukrainian") << "uk_UA" << 1251;
    QTest::newRow("Greek") << "el_GR" << 1253;
    QTest::newRow("Turkish") << "tr_TR" << 1254;
    QTest::newRow("Hebrew") << "he_IL" << 1255;
    QTest::newRow("Arabic") << "ar_EG" << 1256;
    QTest::newRow("Persian") << "fa_IR" << 1256;
    QTest::newRow("Lithuanian") << "lt_LT" << 1257;
    QTest::newRow("Vietnamese") << "vi_VN" << 1258;
    QTest::newRow("Thai") << "th_TH" << 874;
    QTest::newRow("Japanese") << "ja_JP" << 932;
    QTest::newRow("Chinese") << "zh_CN" << 936;
    QTest::newRow("Chinese Singapore") << "zh_SG" << 936;
    QTest::newRow("Chinese Taiwan") << "zh_TW" << 950;
    QTest::newRow("Chinese Hong Kong") << "zh_HK" << 950;
    QTest::newRow("Chinese Macao") << "zh_MO" << 950;
    QTest::newRow("Chinese Traditional") << "zh_Hant" << 950;
    QTest::newRow("Korean") << "ko_KR" << 949;
}

void tst_CodePage::localeChoosesWindowsAnsiCodePage()
{
    QFETCH(QString, locale);
    QFETCH(int, number);
    QCOMPARE(CodePage::forLocale(QLocale(locale)).number(), number);
}

// These names go in as plain strings, in the form the environment holds them: language, territory,
// codeset after a dot, modifier after "@". The codeset has no say: "pl_PL.ISO-8859-2" still gives
// 1250. A modifier counts when it names a script, so "uz_UZ@cyrillic" moves Uzbek from 1254 to
// 1251, while "@euro" leaves German at 1252.
void tst_CodePage::localeNameChoosesScript_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");

    // QLocale drops the modifier: "sr_RS@latin" alone would read as Cyrillic.
    QTest::newRow("Serbian Latin modifier") << "sr_RS@latin" << 1250;
    QTest::newRow("Serbian Latin modifier, codeset") << "sr_RS.UTF-8@latin" << 1250;
    QTest::newRow("Serbian") << "sr_RS.UTF-8" << 1251;
    QTest::newRow("Serbian Latin script") << "sr_Latn_RS" << 1250;
    QTest::newRow("Serbian Cyrillic tag") << "sr-Cyrl-RS" << 1251;
    QTest::newRow("Montenegro Latin") << "sr_ME@latin" << 1250;
    QTest::newRow("Uzbek Cyrillic modifier") << "uz_UZ@cyrillic" << 1251;
    QTest::newRow("Uzbek Cyrillic, codeset") << "uz_UZ.utf8@cyrillic" << 1251;
    QTest::newRow("Uzbek") << "uz_UZ.UTF-8" << 1254;
    QTest::newRow("Azerbaijani") << "az_AZ.UTF-8" << 1254;
    QTest::newRow("Azerbaijani Cyrillic") << "az_AZ@cyrillic" << 1251;
    QTest::newRow("Bosnian") << "bs_BA.UTF-8" << 1250;
    QTest::newRow("Bosnian Cyrillic") << "bs_BA@cyrillic" << 1251;
    QTest::newRow("modifier of another kind") << "de_DE@euro" << 1252;
    QTest::newRow("Japanese") << "ja_JP.UTF-8" << 932;
    QTest::newRow("Chinese") << "zh_CN.GB18030" << 936;
    QTest::newRow("Chinese Taiwan") << "zh_TW.Big5" << 950;
    QTest::newRow("Chinese Hong Kong") << "zh_HK.UTF-8" << 950;
    QTest::newRow("Korean") << "ko_KR.eucKR" << 949;
    QTest::newRow("Polish") << "pl_PL.ISO-8859-2" << 1250;
    QTest::newRow("C") << "C" << 1252;
    QTest::newRow("C UTF-8") << "C.UTF-8" << 1252;
    QTest::newRow("POSIX") << "POSIX" << 1252;
}

void tst_CodePage::localeNameChoosesScript()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(CodePage::forLocaleName(name).number(), number);
}

// Each row sets all three variables, and an empty value has to count as not set. In the first row
// the search therefore passes over two empty values and reaches LANG.
void tst_CodePage::systemLocaleFromEnvironment_data()
{
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("number");

    QTest::newRow("LANG") << ""
                          << ""
                          << "sr_RS.UTF-8@latin" << 1250;
    QTest::newRow("LC_MESSAGES before LANG") << ""
                                             << "uz_UZ@cyrillic"
                                             << "en_US.UTF-8" << 1251;
    QTest::newRow("LC_ALL before all") << "ja_JP.UTF-8"
                                       << "ru_RU.UTF-8"
                                       << "pl_PL.UTF-8" << 932;
    // "C" in LC_ALL is a real choice and ends the search: the result is 1252 and not the 1253 that
    // the Greek LANG would give.
    QTest::newRow("C") << "C"
                       << ""
                       << "el_GR.UTF-8" << 1252;
}

void tst_CodePage::systemLocaleFromEnvironment()
{
    QFETCH(QString, all);
    QFETCH(QString, messages);
    QFETCH(QString, lang);
    QFETCH(int, number);

    // The variables belong to the whole process, so their values are kept to be put back for
    // whatever runs afterwards.
    const QByteArray saved[] = { qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG") };
    qputenv("LC_ALL", all.toLatin1());
    qputenv("LC_MESSAGES", messages.toLatin1());
    qputenv("LANG", lang.toLatin1());
    const int chosen = CodePage::forSystemLocale().number();
    // The values go back before the comparison, because a failing QCOMPARE returns from the
    // function at once and would leave the row's values in place.
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_MESSAGES", saved[1]);
    qputenv("LANG", saved[2]);
    QCOMPARE(chosen, number);
}

// The full list is the single-byte pages followed by the double-byte ones, not one list sorted by
// number: 932 comes after 1258. The names are compared in that same order, so inserting a page
// means changing both lists here. The display name is the number, a space and the plain name.
void tst_CodePage::allNumbersAndNames()
{
    QCOMPARE(CodePage::doubleByteNumbers(), QList<int>({ 932, 936, 949, 950 }));
    QCOMPARE(CodePage::allNumbers(),
        QList<int>({ 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 932, 936, 949, 950 }));
    QStringList names;
    for (int number : CodePage::allNumbers()) {
        const CodePage codePage = *CodePage::fromNumber(number);
        QCOMPARE(codePage.number(), number);
        QCOMPARE(codePage.isDoubleByte(), CodePage::doubleByteNumbers().contains(number));
        names.append(codePage.displayName());
    }
    QCOMPARE(names,
        QStringList({ "874 Thai", "1250 Central European", "1251 Cyrillic", "1252 Western European", "1253 Greek",
            "1254 Turkish", "1255 Hebrew", "1256 Arabic", "1257 Baltic", "1258 Vietnamese", "932 Japanese",
            "936 Chinese Simplified", "949 Korean", "950 Chinese Traditional" }));
    QCOMPARE(CodePage::fromNumber(1251)->name(), QStringLiteral("Cyrillic"));
    // A number between two supported double-byte pages is refused too.
    QVERIFY(!CodePage::fromNumber(933));
}

void tst_CodePage::doubleByteSequencesRoundTrip_data()
{
    QTest::addColumn<int>("number");
    for (int number : CodePage::doubleByteNumbers())
        QTest::addRow("%d", number) << number;
}

// Any bytes at all read as a text that writes back as the same bytes and
// reads again as the same text: every lead byte with every byte after it,
// a lead byte at the end, and random runs.
void tst_CodePage::doubleByteSequencesRoundTrip()
{
    QFETCH(int, number);
    const CodePage codePage = *CodePage::fromNumber(number);

    // The QVERIFY and QCOMPARE macros return only from this lambda when they fail. The callers
    // must therefore ask currentTestFailed() after each call, or the loops would carry on after a
    // failure.
    auto check = [&](const QByteArray &bytes) {
        const QString text = codePage.decode(bytes);
        // A pair reads as one character or as two placeholders, and a single byte as one, so the
        // text can be no longer than the bytes.
        QVERIFY2(text.size() <= bytes.size(), bytes.toHex(' ').constData());
        bool lossy = true;
        QCOMPARE(codePage.encode(text, &lossy), bytes);
        QVERIFY2(!lossy, bytes.toHex(' ').constData());
        QVERIFY(codePage.unrepresentableSpans(text).isEmpty());
        QCOMPARE(codePage.decode(codePage.encode(text)), text);
    };

    // Shared by all lead bytes, so that a character found twice is noticed even when the two pairs
    // begin with different bytes.
    QSet<QChar> characters;
    for (int first = 0; first < 256; ++first) {
        QByteArray bytes;
        // For each first byte this builds one run of 512 bytes while also reading every pair
        // alone. The two readings can differ. In 932, 0x4F 0x82 alone is "O" and a lone lead byte,
        // but within the run the 0x82 is followed by the next 0x4F and reads with it as "０". The
        // run so also tests pairs that form across the joins.
        for (int second = 0; second < 256; ++second) {
            bytes.append(char(first));
            bytes.append(char(second));
            // Each pair on its own: no two pairs may read as the same text.
            const QString pair = codePage.decode(bytes.last(2));
            // Two units mean that the bytes did not form a character together, so only single-unit
            // results are compared for uniqueness.
            if (pair.size() == 1)
                QVERIFY2(!characters.contains(pair[0]), qPrintable(QString::number(first << 8 | second, 16)));
            if (pair.size() == 1)
                characters.insert(pair[0]);
        }
        bytes.append(char(first)); // ends in the middle of a pair
        check(bytes);
        if (QTest::currentTestFailed())
            return;
    }
    // Without this floor, a decoder that turned every pair into placeholders would pass the whole
    // loop above, since those also write back unchanged.
    QVERIFY(characters.size() > 9000);

    // Seeding with the page number gives each page its own sequence, the same on every run, so a
    // failure can be repeated.
    QRandomGenerator random(number);
    for (int run = 0; run < 20000; ++run) {
        // The upper bound is exclusive: the lengths run from 1 to 11. The contents may stay
        // uninitialized because the loop below sets each byte.
        QByteArray bytes(random.bounded(1, 12), Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(random.bounded(0x70, 0x100)); // mostly lead and trail bytes
        check(bytes);
        if (QTest::currentTestFailed())
            return;
    }
}

// Several second bytes here are ASCII values: 0x7B in "本", 0x47 in "Ж", 0x41 in U+AC02. They show
// that a byte's meaning depends on the one before it, so text cannot be converted or searched byte
// by byte. Single bytes above 0x7F can also be characters, such as 0xB1 in 932 or the euro at 0x80
// in 936.
void tst_CodePage::doubleByteCharacters_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("932 Nihon") << 932 << QByteArray("\x93\xFA\x96\x7B") << QString::fromUtf8("日本");
    QTest::newRow("932 hiragana and ASCII") << 932 << QByteArray("\x82\xA0 a\r\n") << QString::fromUtf8("あ a\r\n");
    QTest::newRow("932 half-width katakana") << 932 << QByteArray("\xB1") << QString::fromUtf8("\uFF71");
    QTest::newRow("932 backslash") << 932 << QByteArray("\\~") << QStringLiteral("\\~");
    QTest::newRow("932 Cyrillic") << 932 << QByteArray("\x84\x47") << QString::fromUtf8("Ж");
    QTest::newRow("936 zhong wen") << 936 << QByteArray("\xD6\xD0\xCE\xC4") << QString::fromUtf8("中文");
    QTest::newRow("936 euro") << 936 << QByteArray("\x80") << QString::fromUtf8("€");
    QTest::newRow("949 hangul") << 949 << QByteArray("\xC7\xD1\xB1\xDB") << QString::fromUtf8("한글");
    QTest::newRow("949 extended hangul") << 949 << QByteArray("\x81\x41") << QString::fromUtf8("\uAC02");
    QTest::newRow("950 zhong wen") << 950 << QByteArray("\xA4\xA4\xA4\xE5") << QString::fromUtf8("中文");
}

void tst_CodePage::doubleByteCharacters()
{
    QFETCH(int, number);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const CodePage codePage = *CodePage::fromNumber(number);

    QCOMPARE(codePage.decode(bytes), text);
    bool lossy = true;
    QCOMPARE(codePage.encode(text, &lossy), bytes);
    QVERIFY(!lossy);
}

void tst_CodePage::doubleByteUndefinedBytesKeepTheirPlace_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // A byte that has no reading is kept as the private use character U+F500 plus its value, so
    // 0x82 becomes U+F582. Writing subtracts the same offset to get the byte back.
    const QChar e82(0xF582);
    QTest::newRow("lead byte at the end") << 932 << QByteArray("a\x82") << QString(u'a') + e82;
    // Carriage return is no valid second byte, so the lead byte stands alone and the line break
    // survives.
    QTest::newRow("lead byte before a line break") << 932 << QByteArray("\x82\r\n") << e82 + QStringLiteral("\r\n");
    QTest::newRow("undefined single bytes")
        << 932 << QByteArray("\x80\xA0\xFD") << QString::fromUtf16(u"\uF580\uF5A0\uF5FD");
    // An undefined pair takes both bytes, so the text after it is unharmed.
    QTest::newRow("undefined pair") << 932 << QByteArray("\x85\x40\x93\xFA")
                                    << QString::fromUtf16(u"\uF585\uF540\u65E5");
    // 0x8790 is a second pair for "≒" (0x81E0): it keeps its own bytes.
    QTest::newRow("duplicate pair") << 932 << QByteArray("\x87\x90\x81\xE0")
                                    << QString::fromUtf16(u"\uF587\uF590\u2252");
    QTest::newRow("936 undefined byte") << 936 << QByteArray("\xFF") << QString(QChar(0xF5FF));
    QTest::newRow("949 lead byte at the end") << 949 << QByteArray("\xB0") << QString(QChar(0xF5B0));
    // In this table 0x81 does not begin a pair in 950, so the 0x40 after it stays a plain "@".
    // Compare 0x85 0x40 in 932, where both bytes turn into placeholders.
    QTest::newRow("950 undefined byte before ASCII") << 950 << QByteArray("\x81\x40") << QString::fromUtf16(u"\uF581@");
}

void tst_CodePage::doubleByteUndefinedBytesKeepTheirPlace()
{
    QFETCH(int, number);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const CodePage codePage = *CodePage::fromNumber(number);

    QCOMPARE(codePage.decode(bytes), text);
    bool lossy = true;
    QCOMPARE(codePage.encode(text, &lossy), bytes);
    QVERIFY(!lossy);
}

void tst_CodePage::escapesThatWouldReadBackOtherwiseAreReplaced_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("replaced");

    // Typed next to a lone lead byte, "O" would pair with it and read back
    // as "０" (0x82 0x4F): the lead byte goes, the typed text stays.
    QTest::newRow("lead byte then a trail byte")
        << QString::fromUtf16(u"\uF582O") << QByteArray("?O") << QList<int>({ 0 });
    // A space (0x20) cannot be a second byte, so the lone lead byte reads back as itself and may
    // be written.
    QTest::newRow("lead byte then a space") << QString::fromUtf16(u"\uF582 ") << QByteArray("\x82 ") << QList<int>();
    // The escape of a byte that reads as a character of its own
    // ("A") reads back as that character, unless it ends an undefined pair.
    QTest::newRow("escape of a plain byte") << QString::fromUtf16(u"x\uF541") << QByteArray("x?") << QList<int>({ 1 });
    QTest::newRow("undefined pair") << QString::fromUtf16(u"\uF585\uF540") << QByteArray("\x85\x40") << QList<int>();
    // With "Z" (0x5A) in between, neither half can stay: 0x85 would pair with the "Z", and 0x40
    // alone would read back as "@". Only the "Z" is kept.
    QTest::newRow("undefined pair cut") << QString::fromUtf16(u"\uF585Z\uF540") << QByteArray("?Z?")
                                        << QList<int>({ 0, 2 });
    // "日" is written as 0x93 0xFA, and 0x82 would pair with that 0x93. What decides is the next
    // byte written, not whether the next character is ASCII.
    QTest::newRow("with a character it cannot hold")
        << QString::fromUtf16(u"\u0105\uF582\u65E5") << QByteArray("??\x93\xFA") << QList<int>({ 0, 1 });
}

// Text that never came from a file (typed or pasted private use characters)
// must not write bytes that read back as other characters.
void tst_CodePage::escapesThatWouldReadBackOtherwiseAreReplaced()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, replaced);
    const CodePage japanese = *CodePage::fromNumber(932);

    bool lossy = false;
    const QByteArray written = japanese.encode(text, &lossy);
    QCOMPARE(written, bytes);
    QCOMPARE(lossy, !replaced.isEmpty());
    QList<int> positions;
    for (const CodePage::Span &span : japanese.unrepresentableSpans(text))
        positions.append(int(span.position));
    QCOMPARE(positions, replaced);
    // What was written reads back as the text with "?" where it was marked.
    QString expected = text;
    // Replacing in place works because each marked character in these rows is a single UTF-16
    // unit, so later positions do not shift.
    for (int position : replaced)
        expected[position] = QLatin1Char('?');
    QCOMPARE(japanese.decode(written), expected);
}

void tst_CodePage::randomTextsReadBackAsMarked_data()
{
    // Calling the other function adds its column and rows to this test's table: one row for each
    // double-byte page.
    doubleByteSequencesRoundTrip_data();
}

// Texts made of escapes, ASCII, characters of the page and characters it
// cannot hold, in any order: what is written reads back as the text with
// "?" exactly where the guard marks it.
void tst_CodePage::randomTextsReadBackAsMarked()
{
    QFETCH(int, number);
    const CodePage codePage = *CodePage::fromNumber(number);
    // The same ten bytes read differently on each page, for example 0xC7 0xD1 as "한" in 949 and
    // 0x93 0xFA as "日" in 932. Each page thus gets sample text of its own.
    const QString pageText = codePage.decode(QByteArray("\xB0\xA1\xC7\xD1\x93\xFA\xA4\xA4\x88\x9F"));
    QRandomGenerator random(number);
    for (int run = 0; run < 20000; ++run) {
        QString text;
        const int length = random.bounded(1, 8);
        for (int i = 0; i < length; ++i) {
            switch (random.bounded(4)) {
            case 0:
                // Covers U+F530 to U+F5FF, so escapes of plain ASCII bytes occur as well as those
                // of lead bytes. Next to the other kinds of characters they can form pairs by
                // accident, which is what the encoder has to prevent.
                text.append(QChar(0xF500 + random.bounded(0x30, 0x100)));
                break;
            case 1:
                // The range includes "?" itself, so a question mark in the output does not prove a
                // replacement.
                text.append(QChar(random.bounded(0x20, 0x7F)));
                break;
            case 2:
                text.append(pageText[random.bounded(pageText.size())]);
                break;
            default:
                // A page may hold some characters of U+0100 to U+017F, so the expected text is
                // taken from the reported spans and not from the case chosen here.
                text.append(QChar(0x0100 + random.bounded(0x80)));
            }
        }
        // None of the generated characters is a surrogate, so each span is one unit long and one
        // "?" can take its place.
        const QList<CodePage::Span> spans = codePage.unrepresentableSpans(text);
        QString expected = text;
        for (const CodePage::Span &span : spans)
            expected[span.position] = QLatin1Char('?');
        bool lossy = false;
        const QByteArray bytes = codePage.encode(text, &lossy);
        QCOMPARE(lossy, !spans.isEmpty());
        // The message shows the text as hexadecimal UTF-8, because private use characters would
        // not be readable in a log.
        QVERIFY2(codePage.decode(bytes) == expected, qPrintable(text.toUtf8().toHex(' ')));
    }
}

// The characters are listed once each, in order of first appearance, while the positions name
// every occurrence. "Zażółć, ąłą" in 1252 has four such characters but six positions, as "ł" and
// "ą" come twice; "ó" fits the page and is absent. Positions count UTF-16 units: the second emoji
// in the 1251 row is at 4 because the first one fills 1 and 2.
void tst_CodePage::unrepresentableCharacters_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("characters");
    QTest::addColumn<QList<int>>("positions");

    QTest::newRow("Polish in 1252") << 1252 << QString::fromUtf8("Zażółć, ąłą") << QStringList({ "ż", "ł", "ć", "ą" })
                                    << QList<int>({ 2, 4, 5, 8, 9, 10 });
    QTest::newRow("Polish in 1250") << 1250 << QString::fromUtf8("Zażółć, ąłą") << QStringList() << QList<int>();
    QTest::newRow("emoji is one character") << 1251 << QString::fromUtf8("a\U0001F600b\U0001F600")
                                            << QStringList({ QString::fromUtf8("\U0001F600") }) << QList<int>({ 1, 4 });
    QTest::newRow("lone surrogate") << 1252 << QString(QChar(0xDC00)) << QStringList({ QString(QChar(0xDC00)) })
                                    << QList<int>({ 0 });
    QTest::newRow("decomposed in 1258") << 1258 << QString::fromUtf8("ế") << QStringList() << QList<int>();
    QTest::newRow("Greek in 1251") << 1251 << QString::fromUtf8("Жα") << QStringList({ "α" }) << QList<int>({ 1 });
    QTest::newRow("Cyrillic fits 932") << 932 << QString::fromUtf8("Ж日ą") << QStringList({ "ą" }) << QList<int>({ 2 });
    QTest::newRow("Hangul in 936") << 936 << QString::fromUtf8("中한") << QStringList({ "한" }) << QList<int>({ 1 });
    QTest::newRow("emoji in 950") << 950 << QString::fromUtf8("\U0001F600中")
                                  << QStringList({ QString::fromUtf8("\U0001F600") }) << QList<int>({ 0 });
}

// The guard and the writer agree: a text has characters the code page
// cannot hold exactly when writing it replaces some by "?".
void tst_CodePage::unrepresentableCharacters()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QStringList, characters);
    QFETCH(QList<int>, positions);
    const CodePage codePage = *CodePage::fromNumber(number);

    QCOMPARE(codePage.unrepresentableCharacters(text), characters);
    QList<int> found;
    for (const CodePage::Span &span : codePage.unrepresentableSpans(text)) {
        found.append(int(span.position));
        // Holds for rows in which each high surrogate is followed by its partner; the row with a
        // lone surrogate uses a low one, whose span is one unit.
        QCOMPARE(span.length, text[span.position].isHighSurrogate() ? 2 : 1);
    }
    QCOMPARE(found, positions);
    bool lossy = false;
    const QByteArray bytes = codePage.encode(text, &lossy);
    QCOMPARE(lossy, !positions.isEmpty());
    // Question marks already in the text are subtracted, which leaves one for each span, whether
    // it covers one unit or two. Counting bytes is sound on the double-byte pages as well, since
    // 0x3F is below the range of their second bytes.
    QCOMPARE(bytes.count('?') - text.count(QLatin1Char('?')), positions.size());
}

// Supplies a main() that creates no application object, as these tests need no event loop. The moc
// output is included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_APPLESS_MAIN(tst_CodePage)
#include "tst_codepage.moc"
