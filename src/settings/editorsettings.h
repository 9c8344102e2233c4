#pragma once

#include "language/backup.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orva {

// The editor's one settings file (~/.config/orvatext/orvatext.conf on
// Linux), for a look at it as a whole; the editor itself reads and writes
// through EditorSettings.
QSettings editorSettings();

// Every setting the editor keeps across runs, each under one name and of
// one type. A value edited by hand into something else reads as the default.
class EditorSettings {
public:
    EditorSettings();

    // Brings what earlier releases kept into today's layout: settings under
    // "Unknown Organization", and the spelling and memory languages once kept
    // per setting beside each other. The editor calls it once, at start.
    static void migrate();

    // The code page chosen in the menu; 0 while none was chosen.
    int codePage() const;
    void setCodePage(int number);

    // The folder the open and save dialogs were last used in.
    QString lastFolder() const;
    void setLastFolder(const QString &folder);
    void forgetLastFolder();

    QStringList recentFiles() const;
    void setRecentFiles(const QStringList &files);
    void forgetRecentFiles();

    // How saves keep the earlier version of a file; dated backups go to
    // datedFolder, at most kMostBackupsKept of each file.
    static constexpr int kDefaultBackupsKept = 10;
    static constexpr int kMostBackupsKept = 999;
    BackupPolicy backupPolicy(const QString &datedFolder) const;
    void setBackupPolicy(const BackupPolicy &policy);

    // A window's place and size as QWidget::saveGeometry() gives them.
    QByteArray windowPlacement(const QString &window) const;
    void setWindowPlacement(const QString &window, const QByteArray &placement);

    enum class Panel { Entries, Languages, Suggestions };
    bool isShown(Panel panel) const;
    void setShown(Panel panel, bool shown);

    // The folder of languages the Languages panel reads.
    QString languagesFolder() const;
    void setLanguagesFolder(const QString &folder);
    // The files of a folder of languages that the Languages panel leaves out
    // of the comparison, by name, for each folder; none by default.
    QStringList leftOutLanguages(const QString &folder) const;
    void setLeftOutLanguages(const QString &folder, const QStringList &names);

    // The choices made for each language file: its key -> { name -> value }.
    QVariantMap fileChoices() const;
    void setFileChoices(const QVariantMap &choices);

private:
    QSettings m_settings;
};

} // namespace orva
