// The editor's status bar, lngtool check and lngtool export-po count the
// same entries as translated, entry for entry.

#include "mainwindow/languagespanelcommand.h"
#include "mainwindow/warningscommands.h"
#include "windowtesting.h"

#include "document/translationoverview.h"
#include "interchange/interchange.h"
#include "interchange/pofile.h"
#include "lngtool/lngtool.h"
#include "views/warningspanel.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextStream>

using namespace orva;
using namespace orva::testing;

namespace {

using Entries = QSet<QString>; // "Messages/29", as the PO context names an entry

// Runs the tool's entry point inside the test process and returns its exit status. Errors go to a
// string of their own, so they cannot mix with the JSON or the report lines that callers parse
// from out.
int lngtool(const QStringList &args, QString *out = nullptr)
{
    QString output;
    QString errors;
    QTextStream outStream(&output);
    QTextStream errStream(&errors);
    const int status = runLngtool(args, outStream, errStream);
    // Flushed before the string is copied, so the copy does not depend on what the stream may
    // still hold.
    outStream.flush();
    if (out)
        *out = output;
    return status;
}

} // namespace

class TestTranslatedFigures : public QObject {
    Q_OBJECT

    WindowFixture f;

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    // Each row carries the expected number of translated entries, worked out while the record is
    // built and not asked of any of the three counters under test.
    void everyCountAgrees_data()
    {
        QTest::addColumn<LanguageRecord>("record");
        QTest::addColumn<int>("translated");

        const LanguageRecord english = standardRecord();
        QTest::newRow("all English") << english << 0;

        LanguageRecord half = english;
        int count = 0;
        for (Section section : recordOrder()) {
            // Takes the even indexes, so a section of five entries changes 0, 2 and 4. Entries
            // without English text and the Spare section are passed over and do not raise the
            // expected count.
            for (int i = 0; i < half.entryCount(section); i += 2) {
                if (half.entry(section, i).isEmpty() || section == Section::Spare)
                    continue;
                // The umlaut needs a code page that has it, which the 1252 given to the tool does.
                half.setEntry(section, i, QStringLiteral("Übersetzt %1").arg(i));
                ++count;
            }
        }
        QTest::newRow("half translated") << half << count;

        // Texts that differ from the English only by an access key or the
        // spaces at their ends are the translator's own texts; texts of only
        // "!*!" or punctuation read the same in every language.
        LanguageRecord near = english;
        // Four entries change and the rest stay English, hence the expected 4. A counter that
        // trimmed the ends or dropped ampersands before comparing would find fewer.
        near.setEntry(Section::Main, 0, QStringLiteral("Orders")); // "&Orders"
        near.setEntry(Section::Common, 0, QStringLiteral("&F&ile"));
        near.setEntry(Section::Messages, 5, QStringLiteral(" ") + english.entry(Section::Messages, 5));
        near.setEntry(Section::Messages, 6, english.entry(Section::Messages, 6) + QStringLiteral("  "));
        QTest::newRow("access keys and edge spaces") << near << 4;
    }

    void everyCountAgrees()
    {
        QFETCH(LanguageRecord, record);
        QFETCH(int, translated);
        const QString path = f.writeFile(QStringLiteral("de.lng"), record);

        // The editor: the status bar's figures and the entries it marks.
        QVERIFY(f.window->loadFile(path));
        const TranslationOverview &overview = f.window->overview();
        Entries editor;
        int editorEntries = 0;
        const LanguageRecord standard = standardRecord();
        for (Section section : recordOrder()) {
            for (int i = 0; i < record.entryCount(section); ++i) {
                // The English text alone decides whether an entry belongs to the total, so the
                // total is the same for all three rows however much is translated.
                if (!isToTranslate(standardTextOf(standard, { section, i })))
                    continue;
                ++editorEntries;
                if (!overview.isUntranslated(section, i))
                    editor.insert(entryContext({ section, i }));
            }
        }
        QCOMPARE(overview.entries(), editorEntries);
        QCOMPARE(overview.translated(), translated);
        QCOMPARE(editor.size(), translated);
        // The total is spelled out here instead of being read from the overview, so a wrong total
        // shared by window and overview still fails. For the first row the text has to begin "0 of
        // 576 translated".
        QVERIFY2(f.window->statusText().startsWith(QStringLiteral("%1 of %2 translated").arg(translated).arg(576)),
            qPrintable(f.window->statusText()));

        // lngtool check: the figures, and every entry without "untranslated".
        QString json;
        lngtool({ QStringLiteral("check"), path, QStringLiteral("--format"), QStringLiteral("json"),
                    QStringLiteral("--codepage"), QStringLiteral("1252") },
            &json);
        const QJsonObject top = QJsonDocument::fromJson(json.toUtf8()).object();
        QCOMPARE(top[u"entries"].toInt(), overview.entries());
        QCOMPARE(top[u"translated"].toInt(), translated);
        Entries untranslatedByCheck;
        for (const QJsonValue &value : top[u"findings"].toArray()) {
            const QJsonObject finding = value.toObject();
            // The other kinds of finding are skipped. The key is put together as section, slash
            // and index, such as "Messages/29", to match what entryContext gives for the editor's
            // set.
            if (finding[u"check"].toString() == u"untranslated")
                untranslatedByCheck.insert(finding[u"section"].toString() + u'/' + QString::number(finding[u"index"].toInt()));
        }

        // lngtool export-po: a message per entry to translate, a msgstr for
        // each translated one.
        const QString po = f.dir->filePath(QStringLiteral("de.po"));
        QCOMPARE(lngtool({ QStringLiteral("export-po"), path, QStringLiteral("-o"), po, QStringLiteral("--codepage"),
                     QStringLiteral("1252") }),
            0);
        const PoFile exported = readPo(readBytes(po));
        Entries exportedTranslated;
        Entries exportedAll;
        // The context is the key shared with the other two sets. An entry counts as translated
        // when its first string has text, and an empty or absent one leaves it in exportedAll
        // only.
        for (const PoMessage &message : exported.messages) {
            exportedAll.insert(*message.context);
            if (!message.strings.value(0).isEmpty())
                exportedTranslated.insert(*message.context);
        }
        QCOMPARE(exportedAll.size(), overview.entries());
        QCOMPARE(exportedTranslated, editor);
        // The check names only what is untranslated, so its translated entries are found by
        // subtraction from all exported ones. With 4 of 576 translated, it has to name the other
        // 572.
        QCOMPARE(exportedAll - untranslatedByCheck, editor);
    }

    // With the Warnings panel's box for the differences across languages
    // ticked, the status bar counts the file's own warnings and, entry for
    // entry, the differences lngtool check --across names for the file.
    void warningsAcrossLanguagesAgree()
    {
        const EntryRef colon { Section::Messages, 40 };
        const EntryRef english { Section::Main, 3 };
        const EntryRef key { Section::Invoice, 2 };
        const LanguageRecord standard = standardRecord();
        LanguageRecord open = translated(QStringLiteral("de"));
        open.setEntry(colon.section, colon.index, QStringLiteral("de Text"));
        open.setEntry(english.section, english.index, standard.entry(english.section, english.index));
        open.setEntry(key.section, key.index, QStringLiteral("&de Taste"));
        const QString path = f.writeFile(QStringLiteral("de.lng"), open);
        QStringList files { path };
        for (const QString &name :
            { QStringLiteral("es"), QStringLiteral("it"), QStringLiteral("pt"), QStringLiteral("fr") }) {
            LanguageRecord other = translated(name);
            other.setEntry(colon.section, colon.index, name + QStringLiteral(" texto:"));
            files.append(f.writeFile(name + QStringLiteral(".lng"), other));
        }
        QVERIFY(f.window->loadFile(path));
        const TranslationOverview &overview = f.window->overview();
        const int own = overview.warnings();
        showAcross();
        const Entries byTool = acrossByTool(path, files);
        const Entries byEditor = acrossByEditor();
        QCOMPARE(byEditor, byTool);
        QCOMPARE(byTool.size(), 3);
        QCOMPARE(overview.warnings(), own + int(byTool.size()));
        QVERIFY2(f.window->statusText().contains(QStringLiteral("%1 warnings").arg(own + byTool.size())),
            qPrintable(f.window->statusText()));
    }

    // The other files' notes count as lngtool's do: a text their notes mark
    // as the same as the English on purpose is translated there, so the
    // open file's text still in the English is untranslated among them.
    void theOtherFilesMarksOfTheEnglishCountAsInLngtool()
    {
        const EntryRef entry { Section::Main, 3 };
        const QString english = standardRecord().entry(entry.section, entry.index);
        LanguageRecord open = translated(QStringLiteral("de"));
        open.setEntry(entry.section, entry.index, english);
        const QString path = f.writeFile(QStringLiteral("de.lng"), open);
        QStringList files { path };
        EntryNotes same;
        same.state = ReviewState::SameAsEnglish;
        LanguageNotes marked;
        marked.setEntry(entry, same);
        for (const QString &name : { QStringLiteral("es"), QStringLiteral("it"), QStringLiteral("pt") }) {
            LanguageRecord other = translated(name);
            other.setEntry(entry.section, entry.index, english);
            files.append(f.writeFile(name + QStringLiteral(".lng"), other));
            writeNotesFile(files.last(), marked);
        }
        files.append(f.writeFile(QStringLiteral("fr.lng"), translated(QStringLiteral("fr"))));
        QVERIFY(f.window->loadFile(path));
        showAcross();
        const Entries byTool = acrossByTool(path, files);
        QVERIFY2(byTool.contains(entryDisplayName(entry) + QStringLiteral(": across-untranslated")),
            qPrintable(QStringList(byTool.values()).join(QStringLiteral("; "))));
        QCOMPARE(acrossByEditor(), byTool);
    }

private:
    void showAcross()
    {
        f.window->languagesCommands().languageFolder();
        f.window->warningsCommands().mnuWarningsPanel_Click();
        f.window->warningsCommands().warningsPanel()->acrossShown().setChecked(true);
    }

    // The findings lngtool check --across names for the file at path
    // ("Messages 40: across-ending").
    static Entries acrossByTool(const QString &path, const QStringList &files)
    {
        QString out;
        lngtool(QStringList { QStringLiteral("check"), QStringLiteral("--across"), QStringLiteral("--codepage"),
                    QStringLiteral("1252") }
                + files,
            &out);
        Entries byTool;
        for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(path + QStringLiteral(": ")))
                byTool.insert(line.mid(path.size() + 2).section(QStringLiteral(": "), 0, 1));
        }
        return byTool;
    }

    // The same of the editor's overview.
    Entries acrossByEditor() const
    {
        Entries byEditor;
        for (const Finding &finding : f.window->overview().allFindings()) {
            if (finding.check.startsWith(QLatin1String("across-")))
                byEditor.insert(entryDisplayName(finding.entry) + QStringLiteral(": ") + finding.check);
        }
        return byEditor;
    }
};

QTEST_MAIN(TestTranslatedFigures)
#include "tst_translatedfigures.moc"
