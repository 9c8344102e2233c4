#include "languageset/accesskeyconflict.h"

#include "language/accesskey.h"
#include "language/standardtext.h"

#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace orva;

namespace {

// "&Options" and "&Tax Options": keys O and T in the English.
const EntryRef kOptions { Section::Common, 2 };
const EntryRef kTaxOptions { Section::Common, 4 };
// "&Close" and "&Copy": both C in the English.
const EntryRef kClose { Section::Common, 23 };
const EntryRef kCopy { Section::Common, 34 };

// Stands for a language that leaves both texts in the standard English.
const QString kStandard = QStringLiteral("<standard>");

// A record with the two texts of a pair, "first|second"; kStandard keeps
// the standard record's.
LanguageRecord recordWith(const EntryRef &first, const EntryRef &second, const QString &pair)
{
    LanguageRecord record = standardRecord();
    if (pair == kStandard)
        return record;
    const QStringList texts = pair.split(u'|');
    record.setEntry(first.section, first.index, texts.value(0));
    record.setEntry(second.section, second.index, texts.value(1));
    return record;
}

QList<const LanguageRecord *> pointers(const QList<LanguageRecord> &records)
{
    QList<const LanguageRecord *> list;
    for (const LanguageRecord &record : records)
        list.append(&record);
    return list;
}

// "Common 2 > Common 4 warning" for each conflict, in the order found.
QStringList described(const QList<AccessKeyConflict> &conflicts)
{
    QStringList list;
    for (const AccessKeyConflict &c : conflicts)
        list.append(QStringLiteral("%1 > %2 %3")
                        .arg(entryDisplayName(c.entry), entryDisplayName(c.other),
                            c.warning ? QStringLiteral("warning") : QStringLiteral("listed")));
    return list;
}

} // namespace

class TestAccessKeyConflict : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keyCharacter_data();
    void keyCharacter();
    void entryNames_data();
    void entryNames();
    void evidence_data();
    void evidence();
    void typedTextFollows();
    void groupsFile_data();
    void groupsFile();
    void groupsFileInAFolder();
    void groupAcrossSections();
};

void TestAccessKeyConflict::keyCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("a letter") << "Sa&ve"
                              << "v";
    QTest::newRow("upper case folds") << "SA&VE"
                                      << "v";
    QTest::newRow("a digit") << "Page &2"
                             << "2";
    QTest::newRow("no mark") << "Save"
                             << "";
    QTest::newRow("an ampersand shown") << "Save && Close"
                                        << "";
    QTest::newRow("after an ampersand shown") << "Save && &Close"
                                              << "c";
    QTest::newRow("a trailing mark") << "Save&"
                                     << "";
    QTest::newRow("the first mark counts") << "&Save &As"
                                           << "s";
    QTest::newRow("a blank is no key") << "Save& As"
                                       << "";
    QTest::newRow("CJK style") << QStringLiteral("ファイル(&F)") << "f";
    QTest::newRow("a non-Latin letter") << QStringLiteral("&Файл") << QStringLiteral("ф");
}

void TestAccessKeyConflict::keyCharacter()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    const QChar found = accessKeyCharacter(text);
    QCOMPARE(found.isNull() ? QString() : QString(found), key);
}

void TestAccessKeyConflict::entryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("entry"); // entryDisplayName of what it names, empty for none
    QTest::newRow("a heading") << "Invoice 10"
                               << "Invoice 10";
    QTest::newRow("a heading of two words") << "Main Settings 4"
                                            << "Main Settings 4";
    QTest::newRow("the field name") << "MainSettings 4"
                                    << "Main Settings 4";
    QTest::newRow("lower case, blanks around") << "  common 2 "
                                               << "Common 2";
    QTest::newRow("no index") << "Common"
                              << "";
    QTest::newRow("no section") << "Commons 2"
                                << "";
    QTest::newRow("a negative index") << "Common -1"
                                      << "";
    QTest::newRow("beyond the section") << "Common 100000"
                                        << "";
    QTest::newRow("not a number") << "Common two"
                                  << "";
}

void TestAccessKeyConflict::entryNames()
{
    QFETCH(QString, name);
    QFETCH(QString, entry);
    const std::optional<EntryRef> found = entryFromDisplayName(name);
    QCOMPARE(found ? entryDisplayName(*found) : QString(), entry);
}

void TestAccessKeyConflict::evidence_data()
{
    QTest::addColumn<int>("firstIndex");
    QTest::addColumn<int>("secondIndex");
    // The other languages' texts of the pair, "first|second" each.
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QString>("groups"); // accesskeys.txt
    QTest::addColumn<QString>("texts"); // this file's pair
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("message"); // of the first conflict, when there is one

    const QStringList apartThree { "&Optionen|&Steueroptionen", "&Choix|&Taxes", "&Opciones|&Impuestos" };
    const QString both = QStringLiteral("Common 2 > Common 4 warning");
    const QString back = QStringLiteral("Common 4 > Common 2 warning");
    QTest::newRow("three files keep the pair apart: shown together")
        << 2 << 4 << apartThree << QString() << "&Optionen|&Opciones fiscales" << QStringList { both, back }
        << "Common 2 and Common 4 both use the key O here; English uses O and T, and 3 of 3 other languages keep "
           "them apart";
    QTest::newRow("upper and lower case are one key")
        << 2 << 4 << apartThree << QString() << "&Optionen|steuer&optionen" << QStringList { both, back } << QString();
    QTest::newRow("different keys here: no conflict")
        << 2 << 4 << apartThree << QString() << "&Optionen|&Steuer" << QStringList {} << QString();
    QTest::newRow("one of three shares the key: still together")
        << 2 << 4 << QStringList { "&Optionen|&Steueroptionen", "&Choix|&Taxes", "&Opciones|&Otros" } << QString()
        << "&Optionen|&Opciones fiscales" << QStringList { both, back }
        << "Common 2 and Common 4 both use the key O here; English uses O and T, and 2 of 3 other languages keep "
           "them apart";
    QTest::newRow("two of three share the key: not together")
        << 2 << 4 << QStringList { "&Optionen|&Ostern", "&Choix|&Taxes", "&Opciones|&Otros" } << QString()
        << "&Optionen|&Opciones fiscales" << QStringList {} << QString();
    QTest::newRow("two of six share the key: together")
        << 2 << 4 << QStringList { "&Optionen|&Ostern", "&Choix|&Taxes", "&Opciones|&Otros", "&A|&B", "&C|&D", "&E|&F" }
        << QString() << "&Optionen|&Opciones fiscales" << QStringList { both, back } << QString();
    QTest::newRow("fewer than three files: nothing")
        << 2 << 4 << QStringList { "&Optionen|&Steueroptionen", "&Choix|&Taxes" } << QString()
        << "&Optionen|&Opciones fiscales" << QStringList {} << QString();
    QTest::newRow("a file without keys there says nothing")
        << 2 << 4 << QStringList { "&Optionen|&Steueroptionen", "&Choix|&Taxes", "Opciones|Impuestos" } << QString()
        << "&Optionen|&Opciones fiscales" << QStringList {} << QString();
    QTest::newRow("a file still in English says nothing")
        << 2 << 4 << QStringList { "&Optionen|&Steueroptionen", "&Choix|&Taxes", kStandard } << QString()
        << "&Optionen|&Opciones fiscales" << QStringList {} << QString();
    QTest::newRow("no files and no groups: nothing")
        << 2 << 4 << QStringList {} << QString() << "&Optionen|&Opciones fiscales" << QStringList {} << QString();
    QTest::newRow("English shares the key: not judged from the languages")
        << 23 << 34 << QStringList { "&Schließen|&Kopieren", "&Fermer|&Copier", "&Cerrar|C&opiar" } << QString()
        << "&Cerrar|&Copiar" << QStringList {} << QString();

    QTest::newRow("a named group wins over the languages")
        << 2 << 4 << QStringList { "&Optionen|&Ostern", "&Choix|&Otros", "&Opciones|&Oh" } << "Common 2, Common 4"
        << "&Optionen|&Opciones fiscales" << QStringList { both, back }
        << "Common 2 and Common 4 both use the key O here; English uses O and T, and accesskeys.txt shows them "
           "together";
    QTest::newRow("a named group without any other language")
        << 2 << 4 << QStringList {} << "Common 4, Common 2, Common 3"
        << "&Optionen|&Opciones fiscales" << QStringList { both, back } << QString();
    QTest::newRow("a group shared by the English: listed, as in the English")
        << 23 << 34 << QStringList {} << "Common 23, Common 34"
        << "&Cerrar|&Copiar" << QStringList { "Common 23 > Common 34 listed", "Common 34 > Common 23 listed" }
        << "Common 23 and Common 34 both use the key C here, as in the English; accesskeys.txt shows them together";
    QTest::newRow("a group shared by the English, apart here") << 23 << 34 << QStringList {} << "Common 23, Common 34"
                                                               << "&Schließen|&Kopieren" << QStringList {} << QString();
    QTest::newRow("a group of other entries does not join the pair")
        << 2 << 4 << QStringList {} << "Common 2, Common 3\nCommon 4, Common 1"
        << "&Optionen|&Opciones fiscales" << QStringList {} << QString();
}

void TestAccessKeyConflict::evidence()
{
    QFETCH(int, firstIndex);
    QFETCH(int, secondIndex);
    QFETCH(QStringList, others);
    QFETCH(QString, groups);
    QFETCH(QString, texts);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);
    const EntryRef first { Section::Common, firstIndex };
    const EntryRef second { Section::Common, secondIndex };
    QList<LanguageRecord> records;
    for (const QString &pair : others)
        records.append(recordWith(first, second, pair));
    const AccessKeyEvidence evidence(standardRecord(), pointers(records), parseAccessKeyGroups(groups.toUtf8()));
    QVERIFY(evidence.groups().problems.isEmpty());
    const LanguageRecord file = recordWith(first, second, texts);
    // Only the pair's texts differ from the standard record, so that every
    // conflict found is the pair's.
    const QList<AccessKeyConflict> found = findAccessKeyConflicts(evidence, file);
    QCOMPARE(described(found), expected);
    if (!message.isEmpty())
        QCOMPARE(found.first().message, message);
    for (const AccessKeyConflict &c : found)
        QCOMPARE(QString(c.key), QString(accessKeyCharacter(file.entry(c.entry.section, c.entry.index))));

    // The one entry's conflicts, as its text is typed, are the same.
    QList<AccessKeyConflict> own;
    for (const AccessKeyConflict &c : found) {
        if (c.entry == first)
            own.append(c);
    }
    QCOMPARE(findAccessKeyConflicts(evidence, file, first, file.entry(first.section, first.index)), own);

    const QList<Finding> findings = conflictFindings(found);
    QCOMPARE(findings.size(), found.size());
    for (int i = 0; i < findings.size(); ++i) {
        QCOMPARE(findings[i].check, QString(kCheckAccessKeyConflict));
        QCOMPARE(findings[i].warning, found[i].warning);
        QCOMPARE(findings[i].entry, found[i].entry);
    }
}

// The typed text is judged, not the record's: a key moved away ends the
// conflict, a key moved onto another's makes one.
void TestAccessKeyConflict::typedTextFollows()
{
    QList<LanguageRecord> records;
    for (const char *pair : { "&Optionen|&Steueroptionen", "&Choix|&Taxes", "&Opciones|&Impuestos" })
        records.append(recordWith(kOptions, kTaxOptions, pair));
    const AccessKeyEvidence evidence(standardRecord(), pointers(records), {});
    const LanguageRecord file = recordWith(kOptions, kTaxOptions, "&Optionen|&Opciones fiscales");
    QCOMPARE(findAccessKeyConflicts(evidence, file, kOptions, u"&Optionen").size(), 1);
    QVERIFY(findAccessKeyConflicts(evidence, file, kOptions, u"O&ptionen").isEmpty());
    QVERIFY(findAccessKeyConflicts(evidence, file, kOptions, u"Optionen").isEmpty());

    const QList<ShownTogether> shown = evidence.shownWith(kOptions);
    const auto tax
        = std::find_if(shown.begin(), shown.end(), [](const ShownTogether &why) { return why.other == kTaxOptions; });
    QVERIFY(tax != shown.end());
    QCOMPARE(tax->judged, 3);
    QCOMPARE(tax->apart, 3);
    QVERIFY(!tax->grouped);
}

void TestAccessKeyConflict::groupsFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("groups"); // each group's entries, joined by ", "
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("one group a line")
        << QByteArray("Invoice 1, Invoice 2, Invoice 3, Invoice 4, Invoice 5, Invoice 10\nCommon 0,Common 1\n")
        << QStringList { "Invoice 1, Invoice 2, Invoice 3, Invoice 4, Invoice 5, Invoice 10", "Common 0, Common 1" }
        << QStringList {};
    QTest::newRow("blank lines, comments and CR LF") << QByteArray("# the File menu\r\n\r\n  Common 0 , Common 1 ,\r\n")
                                                     << QStringList { "Common 0, Common 1" } << QStringList {};
    QTest::newRow("a name of no entry is left out and named")
        << QByteArray("Common 0, Comon 1, Common 2\n") << QStringList { "Common 0, Common 2" }
        << QStringList { "accesskeys.txt line 1: \"Comon 1\" names no entry" };
    QTest::newRow("a group of one says nothing")
        << QByteArray("Common 0\nCommon 1, Common 1\n") << QStringList {}
        << QStringList { "accesskeys.txt line 1: a group of one entry says nothing",
               "accesskeys.txt line 2: a group of one entry says nothing" };
    QTest::newRow("not UTF-8 names nothing it cannot read")
        << QByteArray("Common 0, Common\xff 1\n") << QStringList {}
        << QStringList { QStringLiteral("accesskeys.txt line 1: \"Common\uFFFD 1\" names no entry"),
               "accesskeys.txt line 1: a group of one entry says nothing" };
    QTest::newRow("empty") << QByteArray() << QStringList {} << QStringList {};
}

void TestAccessKeyConflict::groupsFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, problems);
    const AccessKeyGroups found = parseAccessKeyGroups(bytes);
    QStringList named;
    for (const QList<EntryRef> &group : found.groups) {
        QStringList names;
        for (const EntryRef &entry : group)
            names.append(entryDisplayName(entry));
        named.append(names.join(QStringLiteral(", ")));
    }
    QCOMPARE(named, groups);
    QCOMPARE(found.problems, problems);
    QVERIFY(found.read);
}

void TestAccessKeyConflict::groupsFileInAFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const AccessKeyGroups none = readAccessKeyGroups(dir.path());
    QVERIFY(!none.read);
    QVERIFY(none.groups.isEmpty() && none.problems.isEmpty());

    QFile file(dir.filePath(QStringLiteral("accesskeys.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Common 2, Common 4\n");
    file.close();
    const AccessKeyGroups read = readAccessKeyGroups(dir.path());
    QVERIFY(read.read);
    QCOMPARE(read.groups.size(), 1);
    QCOMPARE(read.groups.first(), (QList<EntryRef> { kOptions, kTaxOptions }));

    // A folder in its place does not read, and says so.
    QVERIFY(file.remove());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("accesskeys.txt")));
    const AccessKeyGroups folder = readAccessKeyGroups(dir.path());
    QVERIFY(folder.groups.isEmpty());
    QCOMPARE(folder.problems.size(), 1);
    QVERIFY2(folder.problems.first().startsWith(QStringLiteral("accesskeys.txt does not read")),
        qPrintable(folder.problems.first()));
}

// A group may name entries of two sections: a dialog that shows texts of
// both.
void TestAccessKeyConflict::groupAcrossSections()
{
    const EntryRef quit { Section::Calculator, 3 }; // "&Quit"
    const AccessKeyEvidence evidence(standardRecord(), {}, parseAccessKeyGroups("Common 23, Calculator 3\n"));
    LanguageRecord file = standardRecord();
    file.setEntry(quit.section, quit.index, QStringLiteral("&Cerrar calculadora"));
    QCOMPARE(described(findAccessKeyConflicts(evidence, file)),
        (QStringList { "Calculator 3 > Common 23 warning", "Common 23 > Calculator 3 warning" }));
    QCOMPARE(findAccessKeyConflicts(evidence, file, quit, u"&Cerrar").size(), 1);
    QVERIFY(findAccessKeyConflicts(evidence, file, quit, u"Ce&rrar").isEmpty());
}

QTEST_GUILESS_MAIN(TestAccessKeyConflict)
#include "tst_accesskeyconflict.moc"
