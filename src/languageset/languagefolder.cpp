#include "languagefolder.h"

#include <QDir>
#include <QFileInfo>

namespace orva {

LanguageFolder::LanguageFolder(QObject *parent)
    : QObject(parent)
    , m_fallback(CodePage::forSystemLocale())
{
    // A save writes a file anew and renames it: the folder and the file both
    // signal, often more than once. One rescan follows them all.
    m_settle.setSingleShot(true);
    m_settle.setInterval(150);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        m_stale = true;
        Q_EMIT changed();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &LanguageFolder::folderChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LanguageFolder::folderChanged);
}

void LanguageFolder::setFolder(const QString &folder, const QString &openFile)
{
    const QString absolute = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
    const QString open = openFile.isEmpty() ? QString() : QFileInfo(openFile).absoluteFilePath();
    if (absolute == m_folder && open == m_openFile)
        return;
    if (absolute != m_folder)
        m_byPath.clear();
    m_folder = absolute;
    m_openFile = open;
    m_stale = true;
    watchFolder();
    Q_EMIT changed();
}

void LanguageFolder::setFallbackCodePage(const CodePage &codePage)
{
    if (codePage.number() == m_fallback.number())
        return;
    m_fallback = codePage;
    m_stale = true;
    Q_EMIT changed();
}

const QList<SetMember> &LanguageFolder::members()
{
    if (!m_stale)
        return m_members;
    m_stale = false;
    m_members.clear();
    if (m_folder.isEmpty())
        return m_members;
    const QFileInfoList files = QDir(m_folder).entryInfoList({ QStringLiteral("*.lng"), QStringLiteral("*.LNG") },
        QDir::Files | QDir::Readable | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    std::map<QString, Reading> kept;
    for (const QFileInfo &file : files) {
        const QString path = file.absoluteFilePath();
        if (path == m_openFile || kept.count(path))
            continue;
        const auto found = m_byPath.find(path);
        if (found != m_byPath.end() && found->second.size == file.size()
            && found->second.modified == file.lastModified() && found->second.fallback == m_fallback.number()) {
            kept.emplace(path, std::move(found->second));
        } else {
            ++m_readings;
            kept.emplace(path,
                Reading { readSetMember(path, std::nullopt, m_fallback), file.size(), file.lastModified(),
                    m_fallback.number() });
        }
        m_members.append(kept.find(path)->second.member);
    }
    m_byPath = std::move(kept);
    watchFolder();
    return m_members;
}

void LanguageFolder::watchFolder()
{
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (m_folder.isEmpty())
        return;
    m_watcher.addPath(m_folder);
    QStringList files;
    for (const auto &[path, reading] : m_byPath)
        files.append(path);
    if (!files.isEmpty())
        m_watcher.addPaths(files);
}

void LanguageFolder::folderChanged()
{
    m_settle.start();
}

} // namespace orva
