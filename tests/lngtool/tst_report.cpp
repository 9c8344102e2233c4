#include "fixtures.h"
#include "inprocess.h"

#include "language/entrynotes.h"
#include "language/standardtext.h"
#include "lngtool/lngtool.h"
#include "lngtool/reportcommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orva;

namespace {

using inprocess::lines;
using inprocess::Result;
using inprocess::run;

// The independent judges are part of the project's packages: missing, they
// are a failure, not a skip.
QString judge(const char *name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty())
        qFatal("%s is missing: scripts/setup.sh installs it", name);
    return path;
}

// Three languages with findings of several checks, and one more that reads
// in another code page.
QList<LanguageRecord> languages()
{
    const LanguageRecord standard = standardRecord();
    LanguageRecord de = standard;
    de.setEntry(Section::Main, 0, QStringLiteral("Bestellungen")); // accelerator
    de.setEntry(Section::Main, 1, QStringLiteral("&Angebote"));
    de.setEntry(Section::Messages, 29, QStringLiteral("Es dauerte !*! Sekunden, !*!")); // placeholder
    de.setEntry(Section::Common, 0, QString()); // empty
    de.setEntry(Section::PrintText, 6, QStringLiteral("An <b>&</b>")); // ending
    LanguageRecord fr = standard;
    for (int i = 0; i < 10; ++i)
        fr.setEntry(Section::Customers, i, QStringLiteral("Client & fournisseur %1").arg(i));
    LanguageRecord all = standard;
    for (Section section : recordOrder()) {
        for (int i = 0; i < all.entryCount(section); ++i) {
            QString text = all.entry(section, i);
            for (QChar &c : text)
                c = c.isUpper() ? c.toLower() : c.toUpper();
            all.setEntry(section, i, text);
        }
    }
    return { de, fr, all };
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_files;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        const QList<LanguageRecord> records = languages();
        for (qsizetype i = 0; i < records.size(); ++i) {
            m_files.append(path(QStringLiteral("lang%1.lng").arg(i)));
            fixtures::writeFile(m_files.last(), fixtures::languageFile(records[i], fixtures::codePage(1252)));
        }
    }

    void wordsAreCounted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("words");
        QTest::newRow("none") << "" << 0;
        QTest::newRow("placeholder") << "!*!" << 0;
        QTest::newRow("access key inside a word") << "Sa&ve As" << 2;
        QTest::newRow("lines and numbers") << "Invoice no. !*!\r\nTotal 12,50" << 5;
        QTest::newRow("letters of any script") << QString::fromUtf8("Größe ändern") << 2;
    }

    void wordsAreCounted()
    {
        QFETCH(QString, text);
        QFETCH(int, words);
        QCOMPARE(wordCount(text), words);
    }

    // The report's figures are those of status and check, file by file.
    void figuresAreThoseOfStatusAndCheck()
    {
        const Result report = run(QStringList { "report", "--format", "csv" } + m_files);
        QCOMPARE(report.err, QString());
        QCOMPARE(report.status, kLngtoolOk);
        const QStringList rows = report.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), m_files.size() + 1);
        const QStringList header = rows[0].split(u',');
        QCOMPARE(header.mid(0, 8),
            (QStringList { "file", "codepage", "entries", "translated", "untranslated", "warnings", "english_words",
                "translated_words" }));
        QCOMPARE(header.last(), QStringLiteral("error"));

        const Result status = run(QStringList { "status", "--format", "json" } + m_files);
        QCOMPARE(status.status, kLngtoolOk);
        const QJsonArray statuses = QJsonDocument::fromJson(status.out.toUtf8()).object().value("files").toArray();
        QCOMPARE(statuses.size(), m_files.size());
        for (qsizetype i = 0; i < m_files.size(); ++i) {
            const QStringList cells = rows[i + 1].split(u',');
            QCOMPARE(cells.size(), header.size());
            const auto cell = [&](const char *name) { return cells[header.indexOf(QLatin1String(name))]; };
            const QJsonObject figures = statuses[i].toObject();
            QCOMPARE(cell("file"), figures["file"].toString());
            for (const char *name : { "codepage", "entries", "translated", "untranslated", "warnings" })
                QCOMPARE(cell(name).toInt(), figures[QLatin1String(name)].toInt());

            const Result check = run({ "check", m_files[i], "--format", "json", "--codepage", "1252" });
            QHash<QString, int> perCheck;
            for (const QJsonValue &finding :
                QJsonDocument::fromJson(check.out.toUtf8()).object().value("findings").toArray())
                ++perCheck[finding["check"].toString()];
            int warnings = 0;
            for (const QString &name : reportedChecks()) {
                QCOMPARE(cell(qPrintable("findings_" + name)).toInt(), perCheck.value(name));
                warnings += perCheck.value(name);
            }
            QCOMPARE(cell("warnings").toInt(), warnings);
            QCOMPARE(cell("untranslated").toInt(), perCheck.value("untranslated"));
        }
        // Not every figure is nought: the files differ.
        QVERIFY(rows[1] != rows[2]);
        QVERIFY(rows[1].split(u',')[header.indexOf("findings_placeholder")] == QLatin1String("1"));
        QVERIFY(rows[3].split(u',')[header.indexOf("translated_words")].toInt() > 1000);
    }

    // The entries to review are those status counts, file by file: a file
    // with a notes file has its figure (0 when it marks none), one without
    // has none, and the page lists each entry with its text and note.
    void entriesToReviewAreThoseOfStatus()
    {
        const LanguageRecord standard = standardRecord();
        QStringList files;
        for (const char *name : { "review/marked.lng", "review/reviewed.lng", "review/plain.lng" }) {
            files.append(path(QLatin1String(name)));
            QVERIFY(QDir().mkpath(QFileInfo(files.last()).path()));
            fixtures::writeFile(files.last(), fixtures::languageFile(standard, fixtures::codePage(1252)));
        }
        EntryNotes toReview;
        toReview.state = ReviewState::NeedsReview;
        toReview.note = QStringLiteral("Ask <Anna> & Bob");
        EntryNotes reviewed;
        reviewed.state = ReviewState::Reviewed;
        LanguageNotes marked;
        marked.setEntry({ Section::Messages, 3 }, toReview);
        marked.setEntry({ Section::Main, 1 }, toReview);
        marked.setEntry({ Section::Main, 0 }, reviewed);
        fixtures::writeFile(notesPathFor(files[0]), notesFileBytes(marked));
        LanguageNotes none;
        none.setEntry({ Section::Main, 0 }, reviewed);
        fixtures::writeFile(notesPathFor(files[1]), notesFileBytes(none));

        const Result report = run(QStringList { "report", "--format", "csv" } + files);
        QCOMPARE(report.err, QString());
        QCOMPARE(report.status, kLngtoolOk);
        const QStringList rows = report.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), files.size() + 1);
        const QStringList header = rows[0].split(u',');
        QCOMPARE(header.last(), QStringLiteral("error"));
        const qsizetype column = header.indexOf(QStringLiteral("needs_review"));
        QVERIFY2(column > 0, qPrintable(rows[0]));

        const Result status = run(QStringList { "status", "--format", "json" } + files);
        QCOMPARE(status.status, kLngtoolOk);
        const QJsonArray statuses = QJsonDocument::fromJson(status.out.toUtf8()).object().value("files").toArray();
        QCOMPARE(statuses.size(), files.size());
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QStringList cells = rows[i + 1].split(u',');
            QCOMPARE(cells.size(), header.size());
            const QJsonObject figures = statuses[i].toObject();
            QCOMPARE(cells[column].isEmpty(), !figures.contains("needs_review"));
            if (!cells[column].isEmpty())
                QCOMPARE(cells[column].toInt(), figures["needs_review"].toInt());
        }
        QCOMPARE(rows[1].split(u',')[column], QStringLiteral("2"));
        QCOMPARE(rows[2].split(u',')[column], QStringLiteral("0"));

        const Result html = run(QStringList { "report" } + files);
        QCOMPARE(html.status, kLngtoolOk);
        const qsizetype table = html.out.indexOf(QStringLiteral("<h2>To review</h2>"));
        QVERIFY2(table > 0, qPrintable(html.out));
        const QString listed = html.out.mid(table, html.out.indexOf(QStringLiteral("</table>"), table) - table);
        QCOMPARE(listed.count(QStringLiteral("<tr><td>")), 2);
        // In record order, with the text the file holds and the note escaped.
        const qsizetype main = listed.indexOf(entryDisplayName({ Section::Main, 1 }).toHtmlEscaped());
        const qsizetype message = listed.indexOf(entryDisplayName({ Section::Messages, 3 }).toHtmlEscaped());
        QVERIFY(main > 0 && message > main);
        QVERIFY(listed.contains(standard.entry(Section::Main, 1).toHtmlEscaped()));
        QCOMPARE(listed.count(QStringLiteral("Ask &lt;Anna&gt; &amp; Bob")), 2);
        QVERIFY(!listed.contains(entryDisplayName({ Section::Main, 0 }).toHtmlEscaped() + "</td>"));
    }

    // A notes file that does not read is said so, as status says it, and
    // the file is reported without entries to review.
    void aNotesFileThatDoesNotReadIsSaidSo()
    {
        const QString file = path("badnotes.lng");
        fixtures::writeFile(file, fixtures::languageFile(standardRecord(), fixtures::codePage(1252)));
        fixtures::writeFile(notesPathFor(file), "{ not notes");
        const Result report = run({ "report", "--format", "csv", file });
        const Result status = run({ "status", file });
        QCOMPARE(report.status, kLngtoolOk);
        QVERIFY2(!report.err.isEmpty(), "no word of the notes file");
        QCOMPARE(report.err, status.err);
        QVERIFY(!report.out.contains("needs_review"));
    }

    void aFileThatDoesNotReadHasItsRow()
    {
        const QString broken = path("broken.lng");
        fixtures::writeFile(broken, "not a language file");
        const Result report = run({ "report", "--format", "csv", m_files[0], broken });
        QCOMPARE(report.status, kLngtoolError);
        QVERIFY2(report.err.startsWith("lngtool: " + broken + ": "), qPrintable(report.err));
        const QStringList rows = report.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows[2].startsWith(broken + ",,,,"), qPrintable(rows[2]));
        QVERIFY(rows[2].size() > broken.size() + 20);
    }

    void wrongUsesAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("no file") << QStringList { "report" }
                                 << "lngtool: report takes at least 1 file name (usage: lngtool report FILE... "
                                    "[--codepage N] [--format html|csv] [-o OUT])";
        QTest::newRow("another format") << QStringList { "report", "x.lng", "--format", "json" }
                                        << "lngtool: report's --format is html or csv, not \"json\"";
        QTest::newRow("an option of check") << QStringList { "report", "x.lng", "--spelling", "de_DE" }
                                            << "lngtool: --spelling does not go with report (usage: lngtool report "
                                               "FILE... [--codepage N] [--format html|csv] [-o OUT])";
        QTest::newRow("an option of the imports") << QStringList { "report", "x.lng", "--fuzzy" }
                                                  << "lngtool: --fuzzy does not go with report (usage: lngtool report "
                                                     "FILE... [--codepage N] [--format html|csv] [-o OUT])";
    }

    void wrongUsesAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        const Result result = run(args);
        QCOMPARE(result.status, kLngtoolError);
        QCOMPARE(lines(result.err), QStringList { error });
        QCOMPARE(result.out, QString());
    }

    // One page that needs nothing else, well formed for xmllint's HTML
    // parser, with a bar a file and a table per check.
    void htmlIsOnePageOfItsOwn()
    {
        const QString out = path("report.html");
        const Result report = run(QStringList { "report", "-o", out } + m_files);
        QCOMPARE(report.status, kLngtoolOk);
        QCOMPARE(report.out, QString());
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY(html.startsWith("<!DOCTYPE html>"));
        QCOMPARE(html.count("<svg "), m_files.size());
        QVERIFY(!html.contains("<script", Qt::CaseInsensitive));
        QVERIFY(!html.contains(QRegularExpression(QStringLiteral("(src|href)=|url\\(|@import"))));
        for (const char *heading : { "<h2>placeholder</h2>", "<h2>accelerator</h2>", "<h2>empty</h2>" })
            QVERIFY2(html.contains(QLatin1String(heading)), heading);
        QVERIFY(!html.contains("<h2>linebreaks</h2>")); // no file has one
        // The texts are escaped: "An <b>&</b>" shows as written.
        QVERIFY(html.contains("An &lt;b&gt;&amp;&lt;/b&gt;"));

        QProcess xmllint;
        xmllint.start(judge("xmllint"), { "--html", "--noout", out });
        QVERIFY(xmllint.waitForFinished(60000));
        QCOMPARE(xmllint.exitCode(), 0);
        // libxml2's HTML parser knows HTML 4 only: the SVG elements are all
        // it may name, every other complaint fails.
        QStringList complaints;
        for (const QString &line : QString::fromUtf8(xmllint.readAllStandardError()).split(u'\n')) {
            if (line.contains(QLatin1String("parser error"))
                && !line.contains(QRegularExpression(QStringLiteral("Tag (svg|rect) invalid"))))
                complaints.append(line);
        }
        QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(u'\n')));
    }

    // A real browser draws it without a word on its console.
    void aBrowserRendersIt()
    {
        const QString out = path("browser.html");
        QCOMPARE(run(QStringList { "report", "-o", out } + m_files).status, kLngtoolOk);
        const QString picture = path("report.png");
        QProcess chromium;
        chromium.start(judge("chromium"),
            { "--headless", "--no-sandbox", "--disable-gpu", "--enable-logging=stderr", "--v=0",
                "--user-data-dir=" + path("profile"), "--screenshot=" + picture, "--window-size=1200,900",
                "file://" + out });
        QVERIFY(chromium.waitForFinished(120000));
        const QString log = QString::fromUtf8(chromium.readAllStandardError());
        QCOMPARE(chromium.exitCode(), 0);
        QVERIFY2(!log.contains("CONSOLE"), qPrintable(log));
        QFile shot(picture);
        QVERIFY2(shot.open(QIODevice::ReadOnly), qPrintable(log));
        QVERIFY(shot.read(8).startsWith("\x89PNG"));
    }

    // -o writes by the safe write and keeps what it replaces as OUT~.
    void outputReplacesSafely()
    {
        const QString out = path("kept.csv");
        fixtures::writeFile(out, "earlier");
        QCOMPARE(run({ "report", "--format", "csv", "-o", out, m_files[0] }).status, kLngtoolOk);
        QFile backup(out + u'~');
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QCOMPARE(backup.readAll(), QByteArray("earlier"));
        const Result failed = run({ "report", "-o", path("no/such/folder/r.html"), m_files[0] });
        QCOMPARE(failed.status, kLngtoolError);
        QVERIFY(!failed.err.isEmpty());
        QVERIFY(!QFile::exists(path("no/such/folder/r.html")));
    }
};

QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
