/*
 * Tests the editor's stored settings against real settings files in a temporary folder. The path
 * is redirected once, before a test opens any settings, and both the current and the earlier store
 * are emptied before each test and each data row. Tests then put raw values in through
 * editorSettings() or earlierSettings(), or use the setters, and read them back through new
 * EditorSettings objects. That way the stored keys and the values read from them are both checked.
 */
#include "language/languagefile.h"
#include "settings/editorsettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using orva::BackupPolicy;
using orva::EditorSettings;
using orva::editorSettings;

// The temporary folder is a member so that it outlives the tests that keep their settings in it;
// it is removed with the test object.
class TestEditorSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;

    // Opens the earlier store anew at each call. QSettings cannot be copied, so the object has to
    // be returned directly as it is made. Being no slot, this helper is not run as a test.
    static QSettings earlierSettings()
    {
        return QSettings(QStringLiteral("Unknown Organization"), QStringLiteral("orvatext"));
    }

private Q_SLOTS:
    // Must come before the first QSettings object, because setPath does not affect those that
    // exist already. Without the redirect, init() would clear the settings of whoever runs the
    // tests. If the folder is not valid, the check fails here and Qt Test runs none of the tests.
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }

    // Qt Test calls this before each test function and again before each data row. The rows of
    // backupPolicy() depend on it: one that writes no key must not find the key of the row before.
    void init()
    {
        editorSettings().clear();
        earlierSettings().clear();
    }

    // A file's spelling and memory language, once kept each in a map of its
    // own, join its other choices; a choice made since in the new place wins.
    void migrationJoinsEachFilesChoices()
    {
        const QString german = QDir(m_config.path()).filePath(QStringLiteral("German.lng"));
        const QString french = QDir(m_config.path()).filePath(QStringLiteral("French.lng"));
        {
            // The block ends the life of this QSettings object, which writes its changes out,
            // before migrate() looks for them.
            QSettings settings = editorSettings();
            settings.setValue(QStringLiteral("spelling/languages"),
                QVariantMap { { german, QStringLiteral("de_DE") }, { french, QStringLiteral("fr_FR") } });
            settings.setValue(QStringLiteral("Memories/Languages"), QVariantMap { { german, QStringLiteral("de") } });
            // French has a spelling in both places, fr_FR in the old map and fr_CH in the new,
            // while German has old values alone. The old maps are keyed by path and the new one by
            // languageFileKey(), so the move must translate the keys.
            settings.setValue(QStringLiteral("files/choices"),
                QVariantMap { { orva::languageFileKey(french), QVariantMap { { QStringLiteral("spelling"), QStringLiteral("fr_CH") } } } });
        }

        EditorSettings::migrate();
        const QVariantMap files = EditorSettings().fileChoices();
        const QVariantMap germanChoices = files.value(orva::languageFileKey(german)).toMap();
        QCOMPARE(germanChoices.value(QStringLiteral("spelling")).toString(), QStringLiteral("de_DE"));
        QCOMPARE(germanChoices.value(QStringLiteral("memoryLanguage")).toString(), QStringLiteral("de"));
        QCOMPARE(files.value(orva::languageFileKey(french)).toMap().value(QStringLiteral("spelling")).toString(),
            QStringLiteral("fr_CH"));
        // The old keys have to go, or a later start would take them for choices still to be moved.
        QVERIFY(!editorSettings().contains(QStringLiteral("spelling/languages")));
        QVERIFY(!editorSettings().contains(QStringLiteral("Memories/Languages")));

        // Once moved, a second start finds nothing to move and changes nothing.
        EditorSettings::migrate();
        QCOMPARE(EditorSettings().fileChoices(), files);
    }

    // Settings kept under "Unknown Organization" move into the editor's own
    // file, without overwriting what is there.
    void migrationMovesTheEarlierFile()
    {
        {
            QSettings earlier = earlierSettings();
            earlier.setValue(QStringLiteral("recentFiles"), QStringList { QStringLiteral("/a.lng") });
            earlier.setValue(QStringLiteral("codePage"), 1250);
        }
        // Set before the move so that both stores hold a code page: 1250 in the earlier, 1251 in
        // the own one. The own value stays, and the earlier one is removed all the same, as the
        // last check shows.
        EditorSettings().setCodePage(1251);

        EditorSettings::migrate();
        QCOMPARE(EditorSettings().recentFiles(), QStringList { QStringLiteral("/a.lng") });
        QCOMPARE(EditorSettings().codePage(), 1251);
        QVERIFY(earlierSettings().allKeys().isEmpty());
    }

    // Mode and number are QVariants so that an invalid one can stand for a key that is not
    // written. The last column is compared in the dated rows alone; its 0 elsewhere is a filler.
    void backupPolicy_data()
    {
        QTest::addColumn<QVariant>("mode");
        QTest::addColumn<QVariant>("keep");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<int>("kept");

        QTest::newRow("none chosen") << QVariant() << QVariant() << false << 0;
        QTest::newRow("beside") << QVariant(QStringLiteral("beside")) << QVariant(5) << false << 0;
        QTest::newRow("dated") << QVariant(QStringLiteral("dated")) << QVariant(5) << true << 5;
        // A missing number reads as 10, but one that is present and unreadable reads as 1. Numbers
        // are held between 1 and 999: 5000 becomes 999 and -3 becomes 1.
        QTest::newRow("dated, no number") << QVariant(QStringLiteral("dated")) << QVariant() << true << 10;
        QTest::newRow("dated, not a number") << QVariant(QStringLiteral("dated")) << QVariant(QStringLiteral("many")) << true << 1;
        QTest::newRow("dated, too many") << QVariant(QStringLiteral("dated")) << QVariant(5000) << true << 999;
        QTest::newRow("dated, none") << QVariant(QStringLiteral("dated")) << QVariant(-3) << true << 1;
        QTest::newRow("another mode") << QVariant(QStringLiteral("weekly")) << QVariant(5) << false << 0;
    }

    // A policy edited by hand reads as the nearest one the editor offers.
    void backupPolicy()
    {
        QFETCH(QVariant, mode);
        QFETCH(QVariant, keep);
        QFETCH(bool, dated);
        QFETCH(int, kept);
        {
            QSettings settings = editorSettings();
            if (mode.isValid())
                settings.setValue(QStringLiteral("Backups/Mode"), mode);
            if (keep.isValid())
                settings.setValue(QStringLiteral("Backups/Keep"), keep);
        }
        const BackupPolicy policy = EditorSettings().backupPolicy(QStringLiteral("/backups"));
        QCOMPARE(policy.mode == BackupPolicy::Mode::Dated, dated);
        if (dated) {
            QCOMPARE(policy.keep, kept);
            // What the editor writes reads back the same.
            EditorSettings().setBackupPolicy(policy);
            QCOMPARE(EditorSettings().backupPolicy(QStringLiteral("/backups")).keep, kept);
        }
    }

    // The files left out of the Languages panel's comparison are kept for
    // each folder, however its name is written.
    void leftOutLanguagesAreKeptForEachFolder()
    {
        const QDir config(m_config.path());
        const QString release = config.filePath(QStringLiteral("release"));
        const QString older = config.filePath(QStringLiteral("older"));
        const QStringList names { QStringLiteral("de-2023.lng"), QStringLiteral("fr.lng") };
        EditorSettings().setLeftOutLanguages(release, names);
        EditorSettings().setLeftOutLanguages(older, { QStringLiteral("it.lng") });
        QCOMPARE(EditorSettings().leftOutLanguages(release), names);
        // The detour through "older/.." and the closing slash lead to the same folder. The test
        // creates none of these folders, so names have to be matched without asking the disk.
        QCOMPARE(EditorSettings().leftOutLanguages(config.filePath(QStringLiteral("older/../release/"))), names);
        QCOMPARE(EditorSettings().leftOutLanguages(older), QStringList { QStringLiteral("it.lng") });
        QVERIFY(EditorSettings().leftOutLanguages(config.filePath(QStringLiteral("other"))).isEmpty());
        // An empty folder name has no list of its own and must not pick up that of another folder.
        QVERIFY(EditorSettings().leftOutLanguages(QString()).isEmpty());

        // None left out in a folder: the folder is forgotten, and with the
        // last one the setting.
        EditorSettings().setLeftOutLanguages(release, {});
        QVERIFY(EditorSettings().leftOutLanguages(release).isEmpty());
        QCOMPARE(EditorSettings().leftOutLanguages(older), QStringList { QStringLiteral("it.lng") });
        EditorSettings().setLeftOutLanguages(older, {});
        QVERIFY(!editorSettings().contains(QStringLiteral("LanguagesPanel/LeftOut")));

        // Edited by hand into something else, it reads as none.
        editorSettings().setValue(QStringLiteral("LanguagesPanel/LeftOut"), QStringLiteral("fr.lng"));
        QVERIFY(EditorSettings().leftOutLanguages(release).isEmpty());
    }

    // Each panel is remembered on its own.
    void panelsAreShownEachOnItsOwn()
    {
        // This object is still alive while new ones read, so a change has to be visible to others
        // at once. The two panels never set read as not shown.
        EditorSettings settings;
        settings.setShown(EditorSettings::Panel::Languages, true);
        QVERIFY(EditorSettings().isShown(EditorSettings::Panel::Languages));
        QVERIFY(!EditorSettings().isShown(EditorSettings::Panel::Entries));
        QVERIFY(!EditorSettings().isShown(EditorSettings::Panel::Suggestions));
    }
};

QTEST_GUILESS_MAIN(TestEditorSettings)
#include "tst_editorsettings.moc"
