// The editor's status bar, lngtool check and lngtool export-po count the
// same entries as translated, entry for entry.

#include "windowtesting.h"

#include "document/translationoverview.h"
#include "interchange/interchange.h"
#include "interchange/pofile.h"
#include "lngtool/lngtool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextStream>

using namespace orva;
using namespace orva::testing;

namespace {

using Entries = QSet<QString>; // "Messages/29", as the PO context names an entry

int lngtool(const QStringList &args, QString *out = nullptr)
{
    QString output;
    QString errors;
    QTextStream outStream(&output);
    QTextStream errStream(&errors);
    const int status = runLngtool(args, outStream, errStream);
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

    void everyCountAgrees_data()
    {
        QTest::addColumn<LanguageRecord>("record");
        QTest::addColumn<int>("translated");

        const LanguageRecord english = standardRecord();
        QTest::newRow("all English") << english << 0;

        LanguageRecord half = english;
        int count = 0;
        for (Section section : recordOrder()) {
            for (int i = 0; i < half.entryCount(section); i += 2) {
                if (half.entry(section, i).isEmpty() || section == Section::Spare)
                    continue;
                half.setEntry(section, i, QStringLiteral("Übersetzt %1").arg(i));
                ++count;
            }
        }
        QTest::newRow("half translated") << half << count;

        // Texts that differ from the English only by an access key or the
        // spaces at their ends are the translator's own texts; texts of only
        // "!*!" or punctuation read the same in every language.
        LanguageRecord near = english;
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
        for (const PoMessage &message : exported.messages) {
            exportedAll.insert(*message.context);
            if (!message.strings.value(0).isEmpty())
                exportedTranslated.insert(*message.context);
        }
        QCOMPARE(exportedAll.size(), overview.entries());
        QCOMPARE(exportedTranslated, editor);
        QCOMPARE(exportedAll - untranslatedByCheck, editor);
    }
};

QTEST_MAIN(TestTranslatedFigures)
#include "tst_translatedfigures.moc"
