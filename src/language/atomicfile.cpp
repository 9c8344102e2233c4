#include "atomicfile.h"

#include "languageerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orva {

void writeFileAtomically(const QString &path, QByteArrayView bytes, Progress *progress)
{
    // The C library would cut the name at a NUL and write another file.
    if (path.contains(QChar(0)))
        throw LanguageError(QStringLiteral("Cannot write %1: a file name cannot hold a NUL character")
                                .arg(QString(path).replace(QChar(0), QStringLiteral("\\0"))));
    const QFileInfo target(path);
    if (target.isDir())
        throw LanguageError(QStringLiteral("Cannot write %1: it is a folder").arg(path));
    // Replacing a file goes through a rename, which would succeed even on a
    // read-only file; such a file is refused as a direct write would be.
    if (target.exists() && !(QFile::permissions(path) & QFileDevice::WriteOwner))
        throw LanguageError(QStringLiteral("Cannot write %1: the file is read-only").arg(path));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw LanguageError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    // QSaveFile::commit() does not see a failure of its final flush (a full
    // disk) and would put the cut-off file in place: flush and check first.
    // A write cut short leaves Qt without a reason; errno still holds it.
    errno = 0;
    // Large files go out in pieces, so that the progress can follow them.
    constexpr qsizetype kPiece = 4 << 20;
    bool written = true;
    for (qsizetype at = 0; written && at < bytes.size(); at += kPiece) {
        try {
            reportProgress(progress, at, bytes.size());
        } catch (const OperationCancelled &) {
            file.cancelWriting();
            throw;
        }
        const qsizetype piece = std::min(kPiece, bytes.size() - at);
        written = file.write(bytes.data() + at, piece) == piece;
    }
    if (!written || !file.flush()) {
        const int systemError = errno;
        const QString reason
            = systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError)) : file.errorString();
        file.cancelWriting();
        throw LanguageError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
    }
    if (!file.commit())
        throw LanguageError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace orva
