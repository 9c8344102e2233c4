#include "diskchange.h"

#include "languagedocument.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace orva {

namespace {

// Far beyond any language file (a few MB): anything larger is not the file
// the document knows, and is not read to find out.
constexpr qint64 kLargestHashed = qint64(256) << 20;

} // namespace

FileIdentity fileIdentityOf(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return { quint64(info.st_dev), quint64(info.st_ino), true };
}

QByteArray fileHashOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kLargestHashed)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

QByteArray knownFileHash(const LanguageDocument &document)
{
    const LanguageDocument::DiskFile &known = document.diskFile();
    return known.saved ? known.sha256 : QCryptographicHash::hash(document.originalBytes(), QCryptographicHash::Sha256);
}

DiskChange diskChangeOf(const LanguageDocument &document)
{
    const LanguageDocument::DiskFile &known = document.diskFile();
    if (!document.isLoaded() || known.path.isEmpty())
        return DiskChange::None;
    const QFileInfo info(known.path);
    const FileIdentity now = fileIdentityOf(known.path);
    if (!now.known || !info.isFile())
        return DiskChange::Gone;
    // A save writes where the path's links lead: somewhere else now, it
    // would write into a file the document never read.
    if (!known.resolvedPath.isEmpty() && info.canonicalFilePath() != known.resolvedPath)
        return DiskChange::Replaced;
    // Another file in the same place (a save by rename, a checkout) may
    // still hold the same bytes.
    if (now == known.identity && info.size() == known.size
        && info.lastModified().toMSecsSinceEpoch() == known.modifiedMs)
        return DiskChange::None;
    const QByteArray knownHash = knownFileHash(document);
    if (knownHash.isEmpty())
        return DiskChange::Changed;
    return fileHashOf(known.path) == knownHash ? DiskChange::None : DiskChange::Changed;
}

} // namespace orva
