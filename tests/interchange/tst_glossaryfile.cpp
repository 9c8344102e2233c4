#include "interchange/glossaryfile.h"
#include "language/languageerror.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orva;

namespace {

// Translate Toolkit is part of the project's packages: missing, it is a
// failure, not a skip.
QString toolkit(const char *name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty())
        qFatal("%s is missing: scripts/setup.sh installs translate-toolkit", name);
    return path;
}

bool runTool(const char *name, const QStringList &args)
{
    QProcess process;
    process.start(toolkit(name), args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s: %s", name, process.readAllStandardError().constData());
        return false;
    }
    return true;
}

QString errorOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const LanguageError &error) {
        return error.message();
    }
    return {};
}

const QList<GlossaryTerm> kTerms = {
    { "Invoice", "Rechnung", TermStatus::Preferred, "the printed one" },
    { "Invoice", "Faktura", TermStatus::Forbidden, "" },
    { "PDF", "PDF", TermStatus::DoNotTranslate, "" },
    { "Save &As", QString::fromUtf8("Speichern unter, \"neu\""), TermStatus::Preferred, "two\nlines" },
    { "Terms & Conditions", QString::fromUtf8("Geschäftsbedingungen"), TermStatus::Preferred, " spaced " },
};

} // namespace

class TestGlossaryFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void csvIsRead_data();
    void csvIsRead();
    void badCsvIsRefused_data();
    void badCsvIsRefused();
    void csvBothWays();
    void tbxBothWays();
    void lineBreaksGoBothWays_data();
    void lineBreaksGoBothWays();
    void tbxOfTranslateToolkitIsRead();
    void tbxIsReadByTranslateToolkit();
    void badTbxIsRefused_data();
    void badTbxIsRefused();
};

void TestGlossaryFile::csvIsRead_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QList<GlossaryTerm>>("terms");

    QTest::newRow("the header and a term")
        << QByteArray("english,translation,status,note\nInvoice,Rechnung,,x\n")
        << QList<GlossaryTerm> { { "Invoice", "Rechnung", TermStatus::Preferred, "x" } };
    QTest::newRow("CR LF, no last line break, statuses")
        << QByteArray("english,translation,status,note\r\nCustomer,Klient,forbidden,old\r\nPDF,,do-not-translate,")
        << QList<GlossaryTerm> { { "Customer", "Klient", TermStatus::Forbidden, "old" },
               { "PDF", "PDF", TermStatus::DoNotTranslate, "" } };
    QTest::newRow("columns in another order, one more, case aside")
        << QByteArray("Translation,Source,English\nRechnung,x,Invoice\n")
        << QList<GlossaryTerm> { { "Invoice", "Rechnung", TermStatus::Preferred, "" } };
    QTest::newRow("quoted fields") << QByteArray("english,translation\n\"Save &As\",\"Speichern \"\"unter\"\", neu\"\n"
                                                 "\"Two\nlines\",Zwei\n")
                                   << QList<GlossaryTerm> { { "Save &As", "Speichern \"unter\", neu",
                                                                TermStatus::Preferred, "" },
                                          { "Two\nlines", "Zwei", TermStatus::Preferred, "" } };
    QTest::newRow("a byte order mark and empty lines")
        << QByteArray("\xef\xbb\xbf"
                      "english,translation\n\nInvoice,Rechnung\n\n")
        << QList<GlossaryTerm> { { "Invoice", "Rechnung", TermStatus::Preferred, "" } };
    QTest::newRow("only the header") << QByteArray("english,translation,status,note\n") << QList<GlossaryTerm>();
}

void TestGlossaryFile::csvIsRead()
{
    QFETCH(QByteArray, csv);
    QFETCH(QList<GlossaryTerm>, terms);
    QCOMPARE(readGlossaryCsv(csv), terms);
}

void TestGlossaryFile::badCsvIsRefused_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty") << QByteArray()
                           << "the glossary is empty: it needs a header \"english,translation,status,note\"";
    QTest::newRow("no header") << QByteArray("Invoice,Rechnung\n")
                               << "line 1: the header names no columns \"english\" and \"translation\" (it reads "
                                  "\"Invoice,Rechnung\")";
    QTest::newRow("no English") << QByteArray("english,translation\nInvoice,Rechnung\n,Datum\n")
                                << "line 3: a term without English";
    QTest::newRow("no translation") << QByteArray("english,translation\nInvoice,\n")
                                    << "line 2: the term \"Invoice\" has no translation";
    QTest::newRow("unknown status") << QByteArray("english,translation,status\nInvoice,Rechnung,banned\n")
                                    << "line 2: the status \"banned\" is none of preferred, forbidden, "
                                       "do-not-translate";
    QTest::newRow("unclosed quote") << QByteArray("english,translation\nInvoice,\"Rechnung\n\n")
                                    << "line 2: a quoted field has no closing quote";
    QTest::newRow("not UTF-8") << QByteArray("english,translation\nInvoice,R\xe9\x63hnung\n")
                               << "the glossary is not UTF-8";
    QTest::newRow("a field too long")
        << "english,translation\nInvoice," + QByteArray(70000, 'x') + "\n"
        << "line 2: a text of 65,536 characters; no text of a language file can be longer";
}

void TestGlossaryFile::badCsvIsRefused()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, error);
    const QString message = errorOf([&] { readGlossaryCsv(csv); });
    QVERIFY2(message.startsWith(error), qPrintable(message));
}

void TestGlossaryFile::csvBothWays()
{
    const QByteArray csv = writeGlossaryCsv(kTerms);
    QVERIFY(csv.startsWith("english,translation,status,note\r\n"));
    QVERIFY2(csv.contains("PDF,PDF,do-not-translate,\r\n"), csv.constData());
    QVERIFY2(csv.contains("Invoice,Faktura,forbidden,\r\n"), csv.constData());
    QCOMPARE(readGlossaryCsv(csv).size(), kTerms.size());
    // Fields are read trimmed: a note written with blanks comes back without.
    QList<GlossaryTerm> expected = kTerms;
    expected[4].note = "spaced";
    QCOMPARE(readGlossaryCsv(csv), expected);
}

void TestGlossaryFile::tbxBothWays()
{
    const QByteArray tbx = writeGlossaryTbx(kTerms, "de");
    QVERIFY2(
        tbx.contains("<termNote type=\"administrativeStatus\">deprecatedTerm-admn-sts</termNote>"), tbx.constData());
    QVERIFY(tbx.contains("<langSet xml:lang=\"de\">"));
    QList<GlossaryTerm> expected = kTerms;
    expected[4].note = "spaced"; // XML texts are read trimmed
    QCOMPARE(readGlossaryTbx(tbx), expected);
}

void TestGlossaryFile::lineBreaksGoBothWays_data()
{
    QTest::addColumn<bool>("tbx");
    QTest::addColumn<QString>("note");
    for (const bool tbx : { false, true }) {
        const char *format = tbx ? "TBX" : "CSV";
        QTest::addRow("%s, CR LF", format) << tbx << QStringLiteral("first line\r\nsecond line");
        QTest::addRow("%s, a lone CR", format) << tbx << QStringLiteral("first\rsecond");
        QTest::addRow("%s, CR before CR LF", format) << tbx << QStringLiteral("a\r\r\nb");
        QTest::addRow("%s, LF", format) << tbx << QStringLiteral("a\nb");
    }
}

// A note (or term) of several lines reads back with its line breaks as
// written, whatever they are.
void TestGlossaryFile::lineBreaksGoBothWays()
{
    QFETCH(bool, tbx);
    QFETCH(QString, note);
    const QList<GlossaryTerm> terms { { "Invoice\r\nno.", "Rechnung\r\nNr.", TermStatus::Preferred, note } };
    const QList<GlossaryTerm> back
        = tbx ? readGlossaryTbx(writeGlossaryTbx(terms, "de")) : readGlossaryCsv(writeGlossaryCsv(terms));
    QCOMPARE(back, terms);
}

void TestGlossaryFile::tbxOfTranslateToolkitIsRead()
{
    const QString csv = m_dir.filePath("made.csv");
    const QString tbx = m_dir.filePath("made.tbx");
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString::fromUtf8("source,target\nInvoice,Rechnung\n\"Save &As\",Speichern unter\n"
                                 "Terms & Conditions,Geschäftsbedingungen\n\"Say \"\"hi\"\"\",\"Sag \"\"hallo\"\"\"\n")
                   .toUtf8());
    file.close();
    QVERIFY(runTool("csv2tbx", { csv, tbx }));
    QFile made(tbx);
    QVERIFY(made.open(QIODevice::ReadOnly));
    const QByteArray bytes = made.readAll();
    QVERIFY2(bytes.contains("<martif"), bytes.constData());
    QCOMPARE(readGlossaryTbx(bytes),
        (QList<GlossaryTerm> { { "Invoice", "Rechnung", TermStatus::Preferred, "" },
            { "Save &As", "Speichern unter", TermStatus::Preferred, "" },
            { "Terms & Conditions", QString::fromUtf8("Geschäftsbedingungen"), TermStatus::Preferred, "" },
            { "Say \"hi\"", "Sag \"hallo\"", TermStatus::Preferred, "" } }));
}

void TestGlossaryFile::tbxIsReadByTranslateToolkit()
{
    const QString tbx = m_dir.filePath("ours.tbx");
    const QString po = m_dir.filePath("ours.po");
    QFile file(tbx);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(writeGlossaryTbx(kTerms, "de"));
    file.close();
    QVERIFY(runTool("tbx2po", { tbx, po }));
    QFile converted(po);
    QVERIFY(converted.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(converted.readAll());
    for (const char *pair : { "msgid \"Invoice\"\nmsgstr \"Rechnung\"", "msgid \"PDF\"\nmsgstr \"PDF\"",
             "msgid \"Save &As\"\nmsgstr \"Speichern unter, \\\"neu\\\"\"" })
        QVERIFY2(text.contains(QString::fromUtf8(pair)), qPrintable(pair + QStringLiteral(" not in:\n") + text));
}

void TestGlossaryFile::badTbxIsRefused_data()
{
    QTest::addColumn<QByteArray>("tbx");
    QTest::addColumn<QString>("error");

    QTest::newRow("another root") << QByteArray("<tmx><body/></tmx>")
                                  << "line 1: not a TBX file: the root element is <tmx>";
    QTest::newRow("no root") << QByteArray("<?xml version=\"1.0\"?>") << "";
    QTest::newRow("broken XML") << QByteArray("<martif><text><body><termEntry></body></martif>") << "line 1: ";
    QTest::newRow("an external entity") << QByteArray(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE martif [\n<!ENTITY x SYSTEM \"/etc/passwd\">\n]>\n"
        "<martif><text><body><termEntry><langSet xml:lang=\"en\"><tig><term>&x;</term></tig></langSet>"
        "</termEntry></body></text></martif>")
                                        << "line 3: an external entity";
    QTest::newRow("a term too long") << "<martif><text><body><termEntry><langSet xml:lang=\"en\"><tig><term>"
            + QByteArray(70000, 'x') + "</term></tig></langSet></termEntry></body></text></martif>"
                                     << "line 1: a text of 70,000 characters; no text of a language file can be longer";
}

void TestGlossaryFile::badTbxIsRefused()
{
    QFETCH(QByteArray, tbx);
    QFETCH(QString, error);
    const QString message = errorOf([&] { readGlossaryTbx(tbx); });
    QVERIFY2(!message.isEmpty(), "no error");
    QVERIFY2(message.startsWith(error), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestGlossaryFile)
#include "tst_glossaryfile.moc"
