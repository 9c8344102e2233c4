#include "languageset/keychoices.h"

#include "language/accesskey.h"
#include "language/standardtext.h"

#include <QTest>

using namespace orva;

namespace {

// "&Options" (O) and "&Tax Options" (T) in the standard English.
const EntryRef kOptions { Section::Common, 2 };
const EntryRef kTaxOptions { Section::Common, 4 };

// "O* p t i o n e n": each choice's character, "*" after the text's key
// now, "!" after a taken one, "()" around the appended style.
QString described(const QList<KeyChoice> &choices)
{
    QStringList parts;
    for (const KeyChoice &choice : choices) {
        QString part = choice.position < 0 ? QStringLiteral("(%1)").arg(choice.shown) : QString(choice.shown);
        if (choice.current)
            part += u'*';
        if (choice.taken())
            part += u'!';
        parts.append(part);
    }
    return parts.join(u' ');
}

} // namespace

class TestKeyChoices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void moveTheMark_data();
    void moveTheMark();
    void appendedStyle_data();
    void appendedStyle();
    void choices_data();
    void choices();
    void takenByEntriesShownTogether();
};

void TestKeyChoices::moveTheMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("expected");
    QTest::newRow("moves the mark") << "&Speichern" << 2 << "Sp&eichern";
    QTest::newRow("puts one where there is none") << "Speichern" << 0 << "&Speichern";
    QTest::newRow("keeps an ampersand shown") << "Laden && &Speichern" << 1 << "L&aden && Speichern";
    QTest::newRow("after an ampersand shown") << "A && B" << 4 << "A && &B";
    QTest::newRow("drops every other mark") << "&Spei&chern&" << 3 << "Spe&ichern";
    QTest::newRow("outside drops the marks") << "&Speichern" << -1 << "Speichern";
}

void TestKeyChoices::moveTheMark()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, expected);
    QCOMPARE(withAccessKeyAt(text, position), expected);
    if (position >= 0 && position < shownText(text).size()) {
        QCOMPARE(shownText(withAccessKeyAt(text, position)), shownText(text));
        QCOMPARE(accessKeyPosition(withAccessKeyAt(text, position)), position);
    }
}

void TestKeyChoices::appendedStyle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("appended") << QStringLiteral("ファイル") << "f" << QStringLiteral("ファイル(&F)");
    QTest::newRow("before an ellipsis") << QStringLiteral("開く...") << "o" << QStringLiteral("開く(&O)...");
    QTest::newRow("before a colon and blanks") << QStringLiteral("名前: ") << "n" << QStringLiteral("名前(&N): ");
    QTest::newRow("one there gives way") << QStringLiteral("ファイル(&X)") << "f" << QStringLiteral("ファイル(&F)");
    QTest::newRow("a mark elsewhere goes") << QStringLiteral("&ファイル") << "f" << QStringLiteral("ファイル(&F)");
    QTest::newRow("an ampersand shown stays")
        << QStringLiteral("読む&&書く") << "r" << QStringLiteral("読む&&書く(&R)");
}

void TestKeyChoices::appendedStyle()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(withAppendedAccessKey(text, key.front()), expected);
    QCOMPARE(QString(accessKeyCharacter(expected)), key);
}

void TestKeyChoices::choices_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letters once, in order") << 1252 << "&Optionen"
                                            << "O* p t i n e";
    QTest::newRow("upper and lower case are one key") << 1252 << "Oo&o"
                                                      << "O*";
    QTest::newRow("digits, no marks or blanks") << 1252 << "Seite &2 von 3!"
                                                << "S e i t 2* v o n 3";
    QTest::newRow("no key yet") << 1252 << "Optionen"
                                << "O p t i n e";
    QTest::newRow("letters the page holds") << 1252 << QStringLiteral("Zapi&sz ą") << "Z a p i s*";
    QTest::newRow("Cyrillic in 1251") << 1251 << QStringLiteral("&Параметры") << QStringLiteral("П* а р м е т ы");
    QTest::newRow("Cyrillic is not typed in 1252") << 1252 << QStringLiteral("&Параметры") << "";
    QTest::newRow("Japanese: the English key appended") << 932 << QStringLiteral("オプション") << "(O)";
    QTest::newRow("Japanese with the key appended") << 932 << QStringLiteral("オプション(&O)") << "(O)*";
    QTest::newRow("Japanese with another key appended") << 932 << QStringLiteral("オプション(&X)") << "(O) (X)*";
    QTest::newRow("Japanese with a digit") << 932 << QStringLiteral("オプション2") << "(O) 2";
    QTest::newRow("Japanese with Latin letters: no appended style")
        << 932 << QStringLiteral("&Excel 形式") << "E* x c l";
    QTest::newRow("Chinese Simplified") << 936 << QStringLiteral("选项") << "(O)";
    QTest::newRow("Korean") << 949 << QStringLiteral("옵션") << "(O)";
    QTest::newRow("Chinese Traditional") << 950 << QStringLiteral("選項") << "(O)";
    QTest::newRow("not in a single-byte page")
        << 1251 << QStringLiteral("Параметры") << QStringLiteral("П а р м е т ы");
}

void TestKeyChoices::choices()
{
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const LanguageRecord standard = standardRecord();
    const QList<KeyChoice> found
        = keyChoices(nullptr, standard, standard, kOptions, text, *CodePage::fromNumber(codePage));
    QCOMPARE(described(found), expected);
    // Each choice gives the text its key, and only that.
    for (const KeyChoice &choice : found) {
        const QString chosen = withKeyChoice(text, choice);
        QCOMPARE(accessKeyCharacter(chosen), choice.key);
        QCOMPARE(accessKeysOf(chosen).marks, 1);
    }
}

void TestKeyChoices::takenByEntriesShownTogether()
{
    LanguageRecord texts = standardRecord();
    texts.setEntry(kOptions.section, kOptions.index, QStringLiteral("&Optionen"));
    texts.setEntry(kTaxOptions.section, kTaxOptions.index, QStringLiteral("&Steuer"));
    const LanguageRecord standard = standardRecord();
    const AccessKeyEvidence evidence(standard, {}, parseAccessKeyGroups("Common 2, Common 4\n"));
    const QList<KeyChoice> found
        = keyChoices(&evidence, standard, texts, kOptions, u"&Optionen", *CodePage::fromNumber(1252));
    QCOMPARE(described(found), QStringLiteral("O* p t i n e"));
    // "Steuer": its S is no letter of "Optionen"; a text with one shows it.
    const QList<KeyChoice> withS
        = keyChoices(&evidence, standard, texts, kOptions, u"&Optionens", *CodePage::fromNumber(1252));
    QCOMPARE(described(withS), QStringLiteral("O* p t i n e s!"));
    QCOMPARE(withS.last().takenBy, (QList<KeyTaker> { { kTaxOptions, QStringLiteral("&Steuer") } }));
    // Without evidence nothing is taken.
    QCOMPARE(described(keyChoices(nullptr, standard, texts, kOptions, u"&Optionens", *CodePage::fromNumber(1252))),
        QStringLiteral("O* p t i n e s"));
}

QTEST_GUILESS_MAIN(TestKeyChoices)
#include "tst_keychoices.moc"
