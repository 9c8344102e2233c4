#include "atomicfile.h"

#include "languageerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orva {

AtomicFileWriter::AtomicFileWriter(const QString &path)
    : m_path(path)
{
    // The C library would cut the name at a NUL and write another file.
    if (path.contains(QChar(0)))
        throw LanguageError(QStringLiteral("Cannot write %1: a file name cannot hold a NUL character")
                                .arg(QString(path).replace(QChar(0), QStringLiteral("\\0"))));
    const QFileInfo target(path);
    if (target.isDir())
        throw LanguageError(QStringLiteral("Cannot write %1: it is a folder").arg(path));
    // The new file takes the old one's place by a rename, which would put
    // a plain file where a device or a pipe was.
    if (target.exists() && !target.isFile())
        throw LanguageError(QStringLiteral("Cannot write %1: it is not a file").arg(path));
    // Replacing a file goes through a rename, which would succeed even on a
    // read-only file; such a file is refused as a direct write would be.
    if (target.exists() && !(QFile::permissions(path) & QFileDevice::WriteOwner))
        throw LanguageError(QStringLiteral("Cannot write %1: the file is read-only").arg(path));

    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly))
        throw LanguageError(QStringLiteral("Cannot write %1: %2").arg(path, m_file->errorString()));
}

AtomicFileWriter::~AtomicFileWriter() = default;

void AtomicFileWriter::write(QByteArrayView bytes)
{
    errno = 0;
    if (m_file->write(bytes.data(), bytes.size()) != bytes.size())
        fail();
}

void AtomicFileWriter::fail()
{
    // A write cut short leaves Qt without a reason; errno still holds it.
    const int systemError = errno;
    const QString reason
        = systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError)) : m_file->errorString();
    m_file->cancelWriting();
    throw LanguageError(QStringLiteral("Cannot write %1: %2").arg(m_path, reason));
}

void AtomicFileWriter::commit()
{
    // QSaveFile::commit() does not see a failure of its final flush (a full
    // disk) and would put the cut-off file in place: flush and check first.
    errno = 0;
    if (!m_file->flush())
        fail();
    if (!m_file->commit())
        throw LanguageError(QStringLiteral("Cannot write %1: %2").arg(m_path, m_file->errorString()));
}

void writeFileAtomically(const QString &path, QByteArrayView bytes, Progress *progress)
{
    AtomicFileWriter file(path);
    // Large files go out in pieces, so that the progress can follow them.
    constexpr qsizetype kPiece = 4 << 20;
    for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
        reportProgress(progress, at, bytes.size());
        file.write(bytes.sliced(at, std::min(kPiece, bytes.size() - at)));
    }
    file.commit();
}

} // namespace orva
