#include "toolfiles.h"

#include "language/languageerror.h"
#include "language/languagefile.h"

#include <QFile>
#include <QFileInfo>

namespace orva {

void fail(const QString &message)
{
    throw LanguageError(message);
}

void failOn(const QString &path, const QString &problem)
{
    fail(QStringLiteral("%1: %2").arg(path, problem));
}

QByteArray readWholeFile(const QString &path)
{
    if (QFileInfo(path).isDir())
        failOn(path, QStringLiteral("is a folder, not a file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failOn(path, QStringLiteral("cannot read: %1").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        failOn(path, QStringLiteral("cannot read: %1").arg(file.errorString()));
    return bytes;
}

LanguageRecord readRecordFile(const QString &path, const CodePage &codePage)
{
    const QByteArray bytes = readWholeFile(path);
    try {
        return readLanguageRecord(bytes, codePage);
    } catch (const LanguageError &error) {
        failOn(path, QStringLiteral("not a language file: %1").arg(error.message()));
    }
}

} // namespace orva
