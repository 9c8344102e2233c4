#include "fixtures.h"
#include "inprocess.h"

#include "language/standardtext.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orva;

namespace {

using inprocess::lines;
using inprocess::Result;
using inprocess::run;

// "&Options" (O) and "&Tax Options" (T) in the standard English; "&Close"
// and "&Copy" both C.
const EntryRef kOptions { Section::Common, 2 };
const EntryRef kTaxOptions { Section::Common, 4 };
const EntryRef kClose { Section::Common, 23 };
const EntryRef kCopy { Section::Common, 34 };

QJsonObject json(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("Not JSON: %s: %s", qPrintable(error.errorString()), qPrintable(text));
    return document.object();
}

// The standard record with texts put in, entry by entry.
void writeRecord(const QString &path, const QList<std::pair<EntryRef, QString>> &texts)
{
    LanguageRecord record = standardRecord();
    for (const auto &[entry, text] : texts)
        record.setEntry(entry.section, entry.index, text);
    fixtures::writeFile(path, fixtures::languageFile(record, fixtures::codePage(1252)));
}

// Texts enough to tell a language by (samelanguage.h): 25 messages, each
// the English after a word, which keeps what the checks compare.
QList<std::pair<EntryRef, QString>> messages(const QString &word)
{
    QList<std::pair<EntryRef, QString>> texts;
    const LanguageRecord standard = standardRecord();
    for (int i = 0; i < standard.entryCount(Section::Messages) && texts.size() < 25; ++i) {
        const QString english = standard.entry(Section::Messages, i);
        if (!english.isEmpty() && !english.front().isSpace())
            texts.append({ { Section::Messages, i }, word + QLatin1Char(' ') + english });
    }
    return texts;
}

// The lines of a text report that name an access-key conflict.
QStringList conflictLines(const QString &out)
{
    QStringList found;
    for (const QString &line : lines(out)) {
        if (line.contains(QLatin1String(": accesskey-conflict: ")))
            found.append(line);
    }
    return found;
}

} // namespace

class TestLngtoolFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void accessKeys();
    void accessKeysJson();
    void accessKeysFolderOption();
    void accessKeysGroupsFile();
    void accessKeysSameLanguageCountsOnce();
    void accessKeysRefuses_data();
    void accessKeysRefuses();
    void withoutTheOptionNothingChanges();
    void widths();
    void widthsTolerance_data();
    void widthsTolerance();
    void widthsWithoutADisplay();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestLngtoolFolder::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("set")));
    // Three languages keep Options and Tax Options apart.
    writeRecord(path("set/de.lng"), { { kOptions, "&Optionen" }, { kTaxOptions, "&Steueroptionen" } });
    writeRecord(path("set/fr.lng"), { { kOptions, "&Choix" }, { kTaxOptions, "&Taxes" } });
    writeRecord(path("set/nl.lng"), { { kOptions, "&Opties" }, { kTaxOptions, "&Belasting" } });
    // The file checked gives both the key O.
    writeRecord(path("set/es.lng"),
        QList<std::pair<EntryRef, QString>> { { kOptions, "&Opciones" }, { kTaxOptions, "&Opciones fiscales" } }
            + messages("Mensaje"));
}

void TestLngtoolFolder::accessKeys()
{
    const Result result = run({ "check", path("set/es.lng"), "--access-keys" });
    QCOMPARE(result.status, 1);
    QCOMPARE(conflictLines(result.out),
        (QStringList { "Common 2: accesskey-conflict: Common 2 and Common 4 both use the key O here; English uses O "
                       "and T, and 3 of 3 other languages keep them apart",
            "Common 4: accesskey-conflict: Common 4 and Common 2 both use the key O here; English uses T and O, and "
            "3 of 3 other languages keep them apart" }));
    // What it judged from is said.
    QVERIFY2(
        result.err.contains(
            QStringLiteral("access keys judged from 3 other languages in %1").arg(QDir(path("set")).absolutePath())),
        qPrintable(result.err));
    // The file checked takes no part in its own evidence; de.lng keeps the
    // two apart itself.
    const Result de = run({ "check", path("set/de.lng"), "--access-keys" });
    QVERIFY2(de.err.contains(QLatin1String("judged from 3 other languages")), qPrintable(de.err));
    QCOMPARE(conflictLines(de.out), QStringList {});
    QCOMPARE(de.status, 0);
}

void TestLngtoolFolder::accessKeysJson()
{
    const Result result = run({ "check", path("set/es.lng"), "--access-keys", "--format", "json" });
    QCOMPARE(result.status, 1);
    const QJsonObject report = json(result.out);
    QStringList found;
    for (const QJsonValue &value : report.value("findings").toArray()) {
        const QJsonObject finding = value.toObject();
        if (finding.value("check").toString() == QLatin1String("accesskey-conflict"))
            found.append(
                QStringLiteral("%1 %2").arg(finding.value("section").toString()).arg(finding.value("index").toInt()));
    }
    QCOMPARE(found, (QStringList { "Common 2", "Common 4" }));
}

void TestLngtoolFolder::accessKeysFolderOption()
{
    // Checked from outside the folder, against it.
    writeRecord(path("outside.lng"),
        QList<std::pair<EntryRef, QString>> { { kOptions, "&Opciones" }, { kTaxOptions, "&Opciones fiscales" } }
            + messages("Mensaje"));
    const Result own = run({ "check", path("outside.lng"), "--access-keys" });
    QCOMPARE(conflictLines(own.out), QStringList {});
    QCOMPARE(own.status, 0);
    QVERIFY2(own.err.contains(QLatin1String("judged from 0 other languages")), qPrintable(own.err));

    const Result other = run({ "check", path("outside.lng"), "--access-keys", "--folder", path("set") });
    QCOMPARE(conflictLines(other.out).size(), 2);
    QCOMPARE(other.status, 1);
    // es.lng is the same language as outside.lng and counts once with it.
    QVERIFY2(other.err.contains(QLatin1String("es.lng is the same language as")), qPrintable(other.err));
}

void TestLngtoolFolder::accessKeysGroupsFile()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("groups")));
    // No other language at all: only the groups file tells.
    writeRecord(path("groups/es.lng"),
        { { kOptions, "&Opciones" }, { kTaxOptions, "&Opciones fiscales" }, { kClose, "&Cerrar" },
            { kCopy, "&Copiar" } });
    const Result none = run({ "check", path("groups/es.lng"), "--access-keys" });
    QCOMPARE(conflictLines(none.out), QStringList {});
    QCOMPARE(none.status, 0);

    fixtures::writeFile(
        path("groups/accesskeys.txt"), "Common 2, Common 4\nCommon 23, Common 34\nCommon 7, Nothing 3\n");
    const Result grouped = run({ "check", path("groups/es.lng"), "--access-keys" });
    QCOMPARE(conflictLines(grouped.out),
        (QStringList { "Common 2: accesskey-conflict: Common 2 and Common 4 both use the key O here; English uses O "
                       "and T, and accesskeys.txt shows them together",
            "Common 4: accesskey-conflict: Common 4 and Common 2 both use the key O here; English uses T and O, and "
            "accesskeys.txt shows them together",
            "Common 23: accesskey-conflict: Common 23 and Common 34 both use the key C here, as in the English; "
            "accesskeys.txt shows them together",
            "Common 34: accesskey-conflict: Common 34 and Common 23 both use the key C here, as in the English; "
            "accesskeys.txt shows them together" }));
    QCOMPARE(grouped.status, 1);
    QVERIFY2(grouped.err.contains(QLatin1String("accesskeys.txt line 3: \"Nothing 3\" names no entry")),
        qPrintable(grouped.err));
    QVERIFY2(grouped.err.contains(QLatin1String("and 2 groups of accesskeys.txt")), qPrintable(grouped.err));

    // "As in the English" alone is listed and asks for nothing.
    writeRecord(path("groups/es.lng"), { { kClose, "&Cerrar" }, { kCopy, "&Copiar" } });
    const Result english = run({ "check", path("groups/es.lng"), "--access-keys" });
    QCOMPARE(conflictLines(english.out).size(), 2);
    QCOMPARE(english.status, 0);
    const Result englishJson = run({ "check", path("groups/es.lng"), "--access-keys", "--format", "json" });
    QVERIFY(englishJson.out.contains(QLatin1String("as in the English")));
    QCOMPARE(englishJson.status, 0);
}

void TestLngtoolFolder::accessKeysSameLanguageCountsOnce()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("same")));
    // Two files keep the pair apart, and a third is the second again: two
    // languages, not enough to judge from.
    const QList<std::pair<EntryRef, QString>> german
        = QList<std::pair<EntryRef, QString>> { { kOptions, "&Optionen" }, { kTaxOptions, "&Steueroptionen" } }
        + messages("Meldung");
    writeRecord(path("same/de.lng"), german);
    writeRecord(path("same/de-old.lng"), german);
    writeRecord(path("same/fr.lng"), { { kOptions, "&Choix" }, { kTaxOptions, "&Taxes" } });
    writeRecord(path("same/es.lng"), { { kOptions, "&Opciones" }, { kTaxOptions, "&Opciones fiscales" } });
    const Result result = run({ "check", path("same/es.lng"), "--access-keys" });
    QCOMPARE(conflictLines(result.out), QStringList {});
    QVERIFY2(result.err.contains(QLatin1String("judged from 2 other languages")), qPrintable(result.err));
    QVERIFY2(result.err.contains(QLatin1String("is the same language as")), qPrintable(result.err));
}

void TestLngtoolFolder::accessKeysRefuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("--folder alone") << QStringList { "check", "<es>", "--folder", "<set>" }
                                    << "--folder goes with --access-keys";
    QTest::newRow("with another command")
        << QStringList { "dump", "<es>", "--access-keys" } << "--access-keys goes with check only";
    QTest::newRow("with --across") << QStringList { "check", "--across", "<es>", "--access-keys" }
                                   << "--access-keys goes with check of one file";
    QTest::newRow("no such folder") << QStringList { "check", "<es>", "--access-keys", "--folder", "<none>" }
                                    << "no such folder";
    QTest::newRow("--folder twice") << QStringList { "check", "<es>", "--access-keys", "--folder", "<set>", "--folder",
        "<set>" } << "--folder is given more than once";
}

void TestLngtoolFolder::accessKeysRefuses()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    args.replaceInStrings("<es>", path("set/es.lng"));
    args.replaceInStrings("<set>", path("set"));
    args.replaceInStrings("<none>", path("none"));
    const Result result = run(args);
    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QCOMPARE(result.out, QString());
}

// check without the option reads no folder and reports as it did.
void TestLngtoolFolder::withoutTheOptionNothingChanges()
{
    const Result plain = run({ "check", path("set/es.lng") });
    QCOMPARE(conflictLines(plain.out), QStringList {});
    QCOMPARE(plain.err, QString());
    QCOMPARE(plain.status, 0);
}

// The widths need fonts: Qt's GUI library, offscreen.
// The room of an entry is its widest text among the English and the
// folder's other files; a text wider by more than 10 % is a finding, named
// with the file that sets the room.
void TestLngtoolFolder::widths()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("widths")));
    const EntryRef entry { Section::Common, 23 }; // "&Close"
    writeRecord(path("widths/de.lng"), { { entry, "&Schlie\u00dfen" } });
    writeRecord(path("widths/fr.lng"), { { entry, "&Fermer la fen\u00eatre" } });
    writeRecord(path("widths/nl.lng"), { { entry, "&Sluiten" } });
    writeRecord(path("widths/es.lng"), { { entry, "&Cerrar la ventana de la calculadora" } });
    const Result result = run({ "check", path("widths/es.lng"), "--widths" });
    QCOMPARE(result.status, 1);
    QStringList found;
    for (const QString &line : lines(result.out)) {
        if (line.contains(QLatin1String(": width: ")))
            found.append(line);
    }
    QCOMPARE(found.size(), 1);
    QVERIFY2(found.first().startsWith(QStringLiteral("Common 23: width: Common 23 is ")), qPrintable(found.first()));
    QVERIFY2(found.first().contains(QLatin1String("% wider than the widest other language, fr.lng: ")),
        qPrintable(found.first()));
    QVERIFY2(result.err.contains(QLatin1String("widths measured in")), qPrintable(result.err));
    QVERIFY2(result.err.contains(QLatin1String("against 3 other languages")), qPrintable(result.err));
    // fr.lng itself is the widest: nothing is wider than its room there.
    const Result fr = run({ "check", path("widths/fr.lng"), "--widths", "--format", "json" });
    QVERIFY(!fr.out.contains(QLatin1String("\"check\": \"width\"")));
    QCOMPARE(fr.status, 0);
}

void TestLngtoolFolder::widthsTolerance_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // on standard error, when refused
    QTest::newRow("a tolerance wide enough") << QStringList { "--widths", "--tolerance", "1000" } << 0 << QString();
    QTest::newRow("the default") << QStringList { "--widths" } << 1 << QString();
    QTest::newRow("no tolerance") << QStringList { "--widths", "--tolerance", "0" } << 1 << QString();
    QTest::newRow("--tolerance alone") << QStringList { "--tolerance", "5" } << 2 << "--tolerance goes with --widths";
    QTest::newRow("not a number") << QStringList { "--widths", "--tolerance", "ten" } << 2
                                  << "--tolerance takes a whole number of percent from 0 to 1000, not \"ten\"";
    QTest::newRow("below nothing") << QStringList { "--widths", "--tolerance", "-1" } << 2
                                   << "--tolerance takes a whole number";
    QTest::newRow("with --across") << QStringList { "--across", "--widths" } << 2
                                   << "--widths goes with check of one file";
}

void TestLngtoolFolder::widthsTolerance()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("tolerance")));
    const EntryRef entry { Section::Common, 23 };
    writeRecord(path("tolerance/de.lng"), { { entry, "&Schlie\u00dfen" } });
    writeRecord(path("tolerance/es.lng"), { { entry, "&Cerrar la ventana de la calculadora" } });
    const Result result = run(QStringList { "check", path("tolerance/es.lng") } + args);
    QCOMPARE(result.status, status);
    if (!message.isEmpty())
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

// The real executable measures on Qt's offscreen platform: no display needed.
void TestLngtoolFolder::widthsWithoutADisplay()
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LNGTOOL_PATH), { "check", path("set/es.lng"), "--widths", "--format", "json" });
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0 || process.exitCode() == 1, process.readAllStandardError().constData());
    QVERIFY(json(QString::fromUtf8(process.readAllStandardOutput())).contains(QLatin1String("findings")));
}

QTEST_MAIN(TestLngtoolFolder)
#include "tst_lngtoolfolder.moc"
