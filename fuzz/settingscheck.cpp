// The settings the editor reads when it starts, under the fuzzer: the input
// is the settings file, as a user or another program may have left it. It
// is written where the editor looks and read by the editor's own readers:
// the remembered code page, the recent files that fill File > Recent Files,
// and the folder the file dialogs start in. See fuzztarget.h.

#include "mainwindow/codepagecommand.h"
#include "fuzztarget.h"
#include "lngcheck.h"

#include "document/languagedocument.h"
#include "language/codepage.h"
#include "mainwindow/filelocations.h"
#include "settings/editorsettings.h"
#include "mainwindow/orvatext.h"
#include "mainwindow/recentfiles.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace orva::fuzz {

namespace {

const QString kProgramFolder = QStringLiteral("/nonexistent/program/folder");

// The file the editor reads its settings from.
QStringList settingsFiles()
{
    return { editorSettings().fileName() };
}

// Settings are cached by file, and read again only when the file's time or
// size changed: each input gets a time of its own.
bool writeSettings(QByteArrayView bytes)
{
    static qint64 second = 0;
    const QDateTime time = QDateTime::fromSecsSinceEpoch(++second, Qt::UTC);
    for (const QString &name : settingsFiles()) {
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()
            || !file.setFileTime(time, QFileDevice::FileModificationTime))
            return false;
    }
    return true;
}

// Settings as the editor writes them, through QSettings.
QByteArray settingsMadeBy(const std::function<void(QSettings &)> &fill)
{
    const QString name = QDir(scratchFolder()).filePath(QStringLiteral("seed.ini"));
    QFile::remove(name);
    {
        QSettings settings(name, QSettings::IniFormat);
        fill(settings);
    }
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<SeedInput> settingsSeeds()
{
    return {
        { QStringLiteral("after-some-work"), settingsMadeBy([](QSettings &settings) {
             settings.setValue(QStringLiteral("codePage"), 1250);
             settings.setValue(QStringLiteral("recentFiles"),
                 QStringList { QStringLiteral("/home/translator/de.lng"), QStringLiteral("/tmp/a, b & c.lng"),
                     QStringLiteral("/srv/Übersetzung/\"cs\".lng") });
             settings.setValue(QStringLiteral("FileDialogs/LastFolder"), QDir::tempPath());
         }) },
        { QStringLiteral("one-recent-file-gone-folder"), settingsMadeBy([](QSettings &settings) {
             settings.setValue(QStringLiteral("codePage"), 932);
             settings.setValue(QStringLiteral("recentFiles"), QStringList { QStringLiteral("/gone/x.lng") });
             settings.setValue(QStringLiteral("FileDialogs/LastFolder"), QStringLiteral("/gone"));
         }) },
        { QStringLiteral("other-types"), settingsMadeBy([](QSettings &settings) {
             settings.setValue(QStringLiteral("codePage"), QStringLiteral("Western"));
             settings.setValue(QStringLiteral("recentFiles"), QByteArray("\x00\xff", 2));
             settings.setValue(
                 QStringLiteral("FileDialogs/LastFolder"), QStringList { QStringLiteral("/a"), QStringLiteral("/b") });
         }) },
        { QStringLiteral("empty"), QByteArray() },
    };
}

// Whatever the file holds, the editor's readers take what it says: the
// remembered code page is the one it names if the editor has it (else none);
// File > Recent Files lists its files, each under its number; and the
// dialogs start in a folder that exists, or the program's.
QString checkSettings(QByteArrayView input)
{
    if (!writeSettings(input))
        return QStringLiteral("the settings could not be written: %1").arg(scratchFolder());

    // What the file says, read apart from the editor's readers, so that a
    // reader that kept an earlier input shows.
    const QStringList files = settingsFiles();
    const int written = QSettings(files.constFirst(), QSettings::IniFormat).value(QStringLiteral("codePage")).toInt();
    const QStringList writtenFiles
        = QSettings(files.constLast(), QSettings::IniFormat).value(QStringLiteral("recentFiles")).toStringList();

    const int choice = CodePageCommands::rememberedCodePageChoice();
    if (choice != (CodePage::fromNumber(written) ? written : 0))
        return QStringLiteral("the remembered code page is %1 where the settings say %2").arg(choice).arg(written);

    QMenu fileMenu;
    RecentFiles recent(&fileMenu);
    const QStringList recentFiles = recent.files();
    if (recentFiles != writtenFiles)
        return QStringLiteral("the recent files are not those of the settings");
    const QMenu *menu = fileMenu.actions().isEmpty() ? nullptr : fileMenu.actions().constFirst()->menu();
    if (!menu)
        return QStringLiteral("File > Recent Files is missing");
    if (menu->isEnabled() == recentFiles.isEmpty())
        return QStringLiteral("File > Recent Files is %1 with %2 files")
            .arg(menu->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"))
            .arg(recentFiles.size());
    const QList<QAction *> items = menu->actions();
    if (items.size() != recentFiles.size())
        return QStringLiteral("File > Recent Files shows %1 items for %2 files")
            .arg(items.size())
            .arg(recentFiles.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        if (!items[i]->text().startsWith(QStringLiteral("&%1 ").arg(i + 1))
            || (!recentFiles[i].isEmpty() && items[i]->toolTip() != QDir::toNativeSeparators(recentFiles[i])))
            return QStringLiteral("recent file %1 shows as \"%2\"").arg(i + 1).arg(items[i]->text());

    const LanguageDocument none;
    const QString folder = dialogStartFolder(none, kProgramFolder);
    if (folder != kProgramFolder && !QFileInfo(folder).isDir())
        return QStringLiteral("the file dialogs start in \"%1\", which is no folder").arg(folder);
    return {};
}

// The editor's settings live in the scratch folder, never the user's; the
// application has the editor's name, as QSettings() goes by it.
void prepareSettings()
{
    prepareCodePages();
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "orvatext";
        static char *argv[] = { name, nullptr };
        static QApplication *application = new QApplication(argc, argv);
        Q_UNUSED(application);
    }
    QCoreApplication::setApplicationName(QStringLiteral("orvatext"));
    for (QSettings::Format format : { QSettings::NativeFormat, QSettings::IniFormat })
        QSettings::setPath(format, QSettings::UserScope, QDir(scratchFolder()).filePath(QStringLiteral("config")));
}

} // namespace

const FuzzTarget &settingsTarget()
{
    static const FuzzTarget target { "settings", settingsSeeds, prepareSettings, checkSettings };
    return target;
}

} // namespace orva::fuzz
