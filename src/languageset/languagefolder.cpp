/*
 * Lists the language files beside the open one and works out which of them count in the
 * comparison, on demand rather than as things change. A changed setting or a settled disk signal
 * marks results stale and emits changed(). members() then rescans the folder, reusing the readings
 * kept by path, and parts() calls it before it matches languages. A rescan makes the parts stale
 * too, because they are tied to members by index.
 */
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

void LanguageFolder::setFolder(const QString &folder, const QString &openFile, const QStringList &leftOut)
{
    const QString absolute = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
    const QString open = openFile.isEmpty() ? QString() : QFileInfo(openFile).absoluteFilePath();
    if (absolute == m_folder && open == m_openFile) {
        setLeftOut(leftOut);
        return;
    }
    // Readings survive a mere switch of the open file, so the next rescan reads little more than
    // the file that was open before.
    if (absolute != m_folder)
        m_byPath.clear();
    m_folder = absolute;
    m_openFile = open;
    m_leftOut = leftOut;
    m_stale = true;
    watchFolder();
    Q_EMIT changed();
}

void LanguageFolder::setLeftOut(const QStringList &names)
{
    if (names == m_leftOut)
        return;
    m_leftOut = names;
    // Set before the signal, so a directly connected slot that calls parts() gets the new result.
    // The files themselves need no rescan.
    m_partsStale = true;
    Q_EMIT changed();
}

void LanguageFolder::setOpenTexts(const LanguageRecord *texts, const LanguageRecord *standard)
{
    m_openTexts = texts;
    m_standard = standard;
    openTextsChanged();
}

void LanguageFolder::openTextsChanged()
{
    m_partsStale = true;
    Q_EMIT changed();
}

void LanguageFolder::setFallbackCodePage(const CodePage &codePage)
{
    if (codePage.number() == m_fallback.number())
        return;
    m_fallback = codePage;
    // Each kept reading records the fallback it was made with, so the next members() reads every
    // file again, even one whose bytes suggested a page.
    m_stale = true;
    Q_EMIT changed();
}

const QList<SetMember> &LanguageFolder::members()
{
    if (!m_stale)
        return m_members;
    m_stale = false;
    m_partsStale = true;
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
        // A reading is reused only if size, modification time and fallback page all match; a
        // change of any one reads the file again.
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
    // Readings not moved into kept, of files now gone or open, are dropped here.
    m_byPath = std::move(kept);
    // QFileSystemWatcher stops watching a file that is removed or renamed over, so the paths are
    // added anew after each rescan.
    watchFolder();
    return m_members;
}

const QList<LanguageFolder::Part> &LanguageFolder::parts()
{
    // Must come before the flag is tested, since a rescan sets m_partsStale.
    const QList<SetMember> &listed = members();
    if (!m_partsStale)
        return m_parts;
    m_partsStale = false;
    m_parts = QList<Part>(listed.size());
    // The open file first, then each file that reads and is not left out:
    // the open file stands for its language, and of the others the first
    // by name.
    QList<TranslatedTexts> read;
    // texts holds pointers into read, so read must not reallocate: one slot for each listed file
    // and one for the open file are enough.
    read.reserve(listed.size() + 1);
    QList<const TranslatedTexts *> texts;
    if (m_openTexts && m_standard)
        texts.append(&read.emplace_back(*m_openTexts, *m_standard));
    else
        texts.append(nullptr);
    for (int i = 0; i < listed.size(); ++i) {
        m_parts[i].leftOut = m_leftOut.contains(QFileInfo(listed[i].path).fileName());
        if (!listed[i].record || m_parts[i].leftOut || !m_standard)
            texts.append(nullptr);
        else
            texts.append(&read.emplace_back(*listed[i].record, *m_standard));
    }
    const QList<SameLanguage> found = findSameLanguages(texts);
    for (int i = 0; i < listed.size(); ++i) {
        const SameLanguage &same = found[i + 1];
        if (same.as < 0)
            continue;
        // As the open file is 0 in found, it is kOpenFile here.
        m_parts[i].sameLanguageAs = same.as - 1;
        m_parts[i].likeness = same.likeness;
    }
    return m_parts;
}

bool LanguageFolder::isCompared(int member)
{
    // Brings m_members up to date as well, so the bounds test below uses the current list.
    const QList<Part> &all = parts();
    return member >= 0 && member < m_members.size() && m_members[member].record && !all[member].leftOut
        && !all[member].sameLanguageAs;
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
    // Starting a running timer restarts it, so changed() comes only after 150 ms without another
    // signal.
    m_settle.start();
}

} // namespace orva
