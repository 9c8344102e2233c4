#include "language/codepage.h"

#include <QLocale>
#include <QTest>

using namespace orva;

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
    void onlySupportedNumbers();
    void localeChoosesWindowsAnsiCodePage_data();
    void localeChoosesWindowsAnsiCodePage();
};

void tst_CodePage::everyByteRoundTrips_data()
{
    QTest::addColumn<int>("number");
    for (int number : CodePage::supportedNumbers())
        QTest::addRow("%d", number) << number;
}

void tst_CodePage::everyByteRoundTrips()
{
    QFETCH(int, number);
    const CodePage codePage = *CodePage::fromNumber(number);

    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    const QString text = codePage.decode(all);
    QCOMPARE(text.size(), 256);
    // Distinct bytes must read as distinct characters, or writing could not
    // tell them apart.
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);

    bool lossy = true;
    QCOMPARE(codePage.encode(text, &lossy), all);
    QVERIFY(!lossy);
}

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
    QTest::newRow("emoji is one character") << 1252 << QString::fromUtf8("x\U0001F600y") << QByteArray("x?y");
    QTest::newRow("lone surrogate") << 1252 << QString(QChar(0xD800)) << QByteArray("?");
    QTest::newRow("CJK in 1250") << 1250 << QString::fromUtf8("\u65e5\u672c") << QByteArray("??");
}

void tst_CodePage::unrepresentableCharactersBecomeQuestionMarks()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    bool lossy = false;
    QCOMPARE(CodePage::fromNumber(number)->encode(text, &lossy), bytes);
    QVERIFY(lossy);
}

void tst_CodePage::precomposedVietnameseIsDecomposed()
{
    const CodePage vietnamese = *CodePage::fromNumber(1258);
    // "ế" has no byte of its own in 1258: it is written as ê (0xEA) followed
    // by the combining acute accent (0xEC), as Vietnamese files hold it.
    bool lossy = true;
    QCOMPARE(vietnamese.encode(QString::fromUtf8("\u1EBF"), &lossy), QByteArray("\xEA\xEC"));
    QVERIFY(!lossy);
}

void tst_CodePage::onlySupportedNumbers()
{
    QCOMPARE(CodePage::supportedNumbers(), QList<int>({874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}));
    QVERIFY(!CodePage::fromNumber(1249));
    QVERIFY(!CodePage::fromNumber(65001));
    QVERIFY(!CodePage::fromNumber(0));
    QCOMPARE(CodePage::fromNumber(1257)->number(), 1257);
}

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
    QTest::newRow("Japanese") << "ja_JP" << 1252;
}

void tst_CodePage::localeChoosesWindowsAnsiCodePage()
{
    QFETCH(QString, locale);
    QFETCH(int, number);
    QCOMPARE(CodePage::forLocale(QLocale(locale)).number(), number);
}

QTEST_APPLESS_MAIN(tst_CodePage)
#include "tst_codepage.moc"
