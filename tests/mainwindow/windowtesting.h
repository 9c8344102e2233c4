#pragma once

#include "document/recoveryfile.h"
#include "editdialog/textchange.h"
#include "language/codepage.h"
#include "language/languagefile.h"
#include "language/languagerecord.h"
#include "language/standardtext.h"
#include "mainwindow/filelocations.h"
#include "settings/editorsettings.h"
#include "views/fillgridwithtext.h"
#include "views/grid.h"
#include "mainwindow/orvatext.h"
#include "gridorder/gridorder.h"
#include "scriptedprompter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace orva::testing {

// The tests read and write in 1252, whatever the locale.
inline const CodePage &latin()
{
    static const CodePage codePage = *CodePage::fromNumber(1252);
    return codePage;
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every text of the built-in record marked as the file's own, so that the
// grid shows where each one came from.
inline LanguageRecord translated(const QString &mark, const QString &version = QStringLiteral("1.50"))
{
    LanguageRecord record = standardRecord();
    record.setVersion(version);
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i)
            record.setEntry(section, i, QStringLiteral("%1 %2 %3").arg(mark, sectionName(section)).arg(i));
    }
    return record;
}

// The grid as a load leaves it, without reading a file: cut back to its
// headings, filled from the record, in use and with no unsaved edit.
inline void fillAsLoaded(ORVATEXT &window, const LanguageRecord &record)
{
    // The grid shows the document's texts: the record is the document's,
    // of no file yet.
    window.document().setLoaded(record, QString(), window.codePage());
    Grid &grid = window.grid();
    grid.setRows(1);
    FillGridFromRecord(grid, record);
    grid.setInUse(true);
    grid.setModified(false);
}

} // namespace orva::testing

namespace orva::testing {

// What the window tests set up each time: a scripted prompter, a window
// reading and writing in 1252, no settings or recovery files of an earlier
// test, and a temporary folder for the files a test writes. The suite's
// initTestCase keeps everything away from the user's own data.
struct WindowFixture {
    ScriptedPrompter prompter;
    std::unique_ptr<ORVATEXT> window;
    std::unique_ptr<QTemporaryDir> dir;

    static void initTestCase()
    {
        // The data folder (kept edits, memories, word lists) under a home of
        // each program's own, for the same reason as the settings below.
        static QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        QStandardPaths::setTestModeEnabled(true);
        // The editor's settings file has a fixed name; each test program
        // keeps its own, so that programs run side by side do not clear
        // each other's settings.
        static QTemporaryDir config;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    }

    // Latin: the window reads and writes in 1252; AsStarted: in the page a
    // start without settings chooses (the locale's), for the tests of that.
    enum class CodePageSetting { Latin, AsStarted };

    void init(CodePageSetting codePage = CodePageSetting::Latin)
    {
        editorSettings().clear();
        QDir(recoveryFolder()).removeRecursively();
        prompter = {};
        window = std::make_unique<ORVATEXT>(prompter);
        if (codePage == CodePageSetting::Latin)
            window->setCodePage(latin());
        dir = std::make_unique<QTemporaryDir>();
    }

    // A new window, as a new start of the editor would make it.
    void restart()
    {
        window = std::make_unique<ORVATEXT>(prompter);
        window->setCodePage(latin());
    }

    void cleanup()
    {
        QVERIFY2(prompter.unexpected.isEmpty(), qPrintable(prompter.unexpected.join(u'\n')));
        window.reset();
        dir.reset();
    }

    QString writeFile(const QString &name, const LanguageRecord &record, const CodePage &codePage = latin())
    {
        const QString path = dir->filePath(name);
        writeLanguageFile(path, record, codePage);
        return path;
    }

    // Opens the entry in the edit dialog as a double-click on its cell does.
    void openEntry(Section section, int index)
    {
        window->grid().setRow(index + 1);
        window->grid().setCol(gridColumnOf(section));
        window->Grid_dblclick();
    }

    // What the edit dialog's Close writes back, as a person does it.
    void editThroughDialog(Section section, int index, const QString &text)
    {
        openEntry(section, index);
        window->textChange().setCurrentText(text);
        window->textChange().cmdClose_Click();
    }
};

} // namespace orva::testing
