/*
 * Stores the editor's settings through QSettings and moves values from earlier places and layouts
 * into today's keys. Getters give a default for a missing key; window placements are kept under
 * the name the caller passes, the others under keys fixed here. The left-out languages and the
 * file choices are whole maps under one key each, so changing one entry means reading the map,
 * altering it and writing it back. migrate() has to run before the settings are read, or values
 * still in the old places are missed.
 */
#include "editorsettings.h"

#include "filechoices.h"

#include <QDir>

#include <algorithm>

namespace orva {

namespace {

const QString kOrganisation = QStringLiteral("orvatext");
const QString kApplication = QStringLiteral("orvatext");

const QString kCodePageKey = QStringLiteral("codePage");
const QString kLastFolderKey = QStringLiteral("FileDialogs/LastFolder");
const QString kRecentFilesKey = QStringLiteral("recentFiles");
const QString kBackupModeKey = QStringLiteral("Backups/Mode");
const QString kBackupKeepKey = QStringLiteral("Backups/Keep");
const QString kDated = QStringLiteral("dated");
const QString kLanguagesFolderKey = QStringLiteral("LanguagesPanel/Folder");
// Folder -> the names of the files left out there.
const QString kLeftOutLanguagesKey = QStringLiteral("LanguagesPanel/LeftOut");
// Language file key -> { choice name -> value }.
const QString kFileChoicesKey = QStringLiteral("files/choices");

QString shownKey(EditorSettings::Panel panel)
{
    switch (panel) {
    case EditorSettings::Panel::Entries:
        return QStringLiteral("EntriesPanel/Shown");
    case EditorSettings::Panel::Languages:
        return QStringLiteral("LanguagesPanel/Shown");
    case EditorSettings::Panel::Suggestions:
        return QStringLiteral("Suggestions/Shown");
    }
    return {};
}

// A folder as its left-out files are kept under: absolute, without "." or "..".
QString folderKey(const QString &folder)
{
    // An empty folder stays empty, since QDir would take it for the current one. "/a/b/../c/" and
    // "/a/c" both give "/a/c", so one folder does not get two entries.
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

// Earlier releases kept the recent files where QSettings() puts them when no
// organisation is named.
void moveEarlierOrganisation()
{
    QSettings earlier(QStringLiteral("Unknown Organization"), kApplication);
    const QStringList keys = earlier.allKeys();
    if (keys.isEmpty())
        return;
    QSettings settings(kOrganisation, kApplication);
    for (const QString &key : keys) {
        // A value already in today's settings wins over the earlier one.
        if (!settings.contains(key))
            settings.setValue(key, earlier.value(key));
    }
    // Writing now makes status() tell whether the copies were stored. The earlier settings are
    // cleared only then; after a failure they stay, and the next start tries again.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        earlier.clear();
}

// Earlier releases kept a file's spelling and memory language each in a map
// of its own, path -> value; they join the file's other choices.
void moveSingleChoices()
{
    const std::pair<QString, FileChoice> old[] = {
        { QStringLiteral("spelling/languages"), FileChoice::Spelling },
        { QStringLiteral("Memories/Languages"), FileChoice::MemoryLanguage },
    };
    QSettings settings(kOrganisation, kApplication);
    // Once both old maps are gone, later starts end here without writing anything.
    if (std::none_of(std::begin(old), std::end(old), [&](const auto &pair) { return settings.contains(pair.first); }))
        return;
    QVariantMap files = settings.value(kFileChoicesKey).toMap();
    for (const auto &[key, choice] : old) {
        const QString name = fileChoiceName(choice);
        const QVariantMap kept = settings.value(key).toMap();
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            // The old path is turned into the key that look-ups use, or the moved choice would not
            // be found. A path -> "de_DE" under "spelling/languages" becomes that key -> {
            // "spelling" -> "de_DE" } in the joined map.
            const QString file = fileChoicesKey(it.key());
            QVariantMap one = files.value(file).toMap();
            // A choice already in the joined map is the one kept.
            if (!one.contains(name))
                one.insert(name, it.value());
            files.insert(file, one);
        }
        settings.remove(key);
    }
    settings.setValue(kFileChoicesKey, files);
}

} // namespace

QSettings editorSettings()
{
    // A QSettings cannot be copied; returning it unnamed builds it directly in the caller's
    // object.
    return QSettings(kOrganisation, kApplication);
}

EditorSettings::EditorSettings()
    : m_settings(kOrganisation, kApplication)
{
}

void EditorSettings::migrate()
{
    // The order matters: the single maps may themselves lie under the earlier organisation, and
    // the second step looks only in today's settings. The other way round, they would wait for the
    // next start.
    moveEarlierOrganisation();
    moveSingleChoices();
}

int EditorSettings::codePage() const
{
    return m_settings.value(kCodePageKey, 0).toInt();
}

void EditorSettings::setCodePage(int number)
{
    m_settings.setValue(kCodePageKey, number);
}

QString EditorSettings::lastFolder() const
{
    return m_settings.value(kLastFolderKey).toString();
}

void EditorSettings::setLastFolder(const QString &folder)
{
    // A missing folder reads as empty, so setting an empty one when none is kept writes nothing.
    if (lastFolder() != folder)
        m_settings.setValue(kLastFolderKey, folder);
}

void EditorSettings::forgetLastFolder()
{
    m_settings.remove(kLastFolderKey);
}

QStringList EditorSettings::recentFiles() const
{
    return m_settings.value(kRecentFilesKey).toStringList();
}

void EditorSettings::setRecentFiles(const QStringList &files)
{
    m_settings.setValue(kRecentFilesKey, files);
}

void EditorSettings::forgetRecentFiles()
{
    m_settings.remove(kRecentFilesKey);
}

// A mode other than "dated", or none at all, means a backup beside the file. For dated backups a
// missing number gives 10, a stored 0 gives 1 and 5000 gives 999.
BackupPolicy EditorSettings::backupPolicy(const QString &datedFolder) const
{
    if (m_settings.value(kBackupModeKey).toString() != kDated)
        return BackupPolicy::beside();
    // A number edited by hand outside its range takes the nearest one.
    const int keep = std::clamp(m_settings.value(kBackupKeepKey, kDefaultBackupsKept).toInt(), 1, kMostBackupsKept);
    return BackupPolicy::dated(datedFolder, keep);
}

// The number is stored as given, and its range is applied on reading. Choosing the other mode
// leaves the stored number in place, though backupPolicy() does not look at it then.
void EditorSettings::setBackupPolicy(const BackupPolicy &policy)
{
    if (policy.mode == BackupPolicy::Mode::Dated) {
        m_settings.setValue(kBackupModeKey, kDated);
        m_settings.setValue(kBackupKeepKey, policy.keep);
    } else {
        m_settings.setValue(kBackupModeKey, QStringLiteral("beside"));
    }
}

QByteArray EditorSettings::windowPlacement(const QString &window) const
{
    // The window's name is the whole key, so it must differ from the other keys here, such as
    // "codePage".
    return m_settings.value(window).toByteArray();
}

void EditorSettings::setWindowPlacement(const QString &window, const QByteArray &placement)
{
    m_settings.setValue(window, placement);
}

bool EditorSettings::isShown(Panel panel) const
{
    return m_settings.value(shownKey(panel), false).toBool();
}

void EditorSettings::setShown(Panel panel, bool shown)
{
    m_settings.setValue(shownKey(panel), shown);
}

QString EditorSettings::languagesFolder() const
{
    return m_settings.value(kLanguagesFolderKey).toString();
}

void EditorSettings::setLanguagesFolder(const QString &folder)
{
    m_settings.setValue(kLanguagesFolderKey, folder);
}

QStringList EditorSettings::leftOutLanguages(const QString &folder) const
{
    if (folder.isEmpty())
        return {};
    // A missing map, folder or list each reads as empty, so an unknown folder leaves nothing out.
    return m_settings.value(kLeftOutLanguagesKey).toMap().value(folderKey(folder)).toStringList();
}

void EditorSettings::setLeftOutLanguages(const QString &folder, const QStringList &names)
{
    if (folder.isEmpty())
        return;
    // The other folders' lists are in the same map and must be written back with this one. An
    // empty list drops the folder's entry, and the last entry to go takes the key with it.
    QVariantMap folders = m_settings.value(kLeftOutLanguagesKey).toMap();
    if (names.isEmpty())
        folders.remove(folderKey(folder));
    else
        folders.insert(folderKey(folder), names);
    if (folders.isEmpty())
        m_settings.remove(kLeftOutLanguagesKey);
    else
        m_settings.setValue(kLeftOutLanguagesKey, folders);
}

QVariantMap EditorSettings::fileChoices() const
{
    return m_settings.value(kFileChoicesKey).toMap();
}

// This replaces the choices of every file: a caller starts from fileChoices() and changes its own
// entry, or the rest are lost.
void EditorSettings::setFileChoices(const QVariantMap &choices)
{
    m_settings.setValue(kFileChoicesKey, choices);
}

} // namespace orva
