#include "setmember.h"

#include "language/codepagedetector.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/regularfile.h"

#include <cerrno>
#include <cstring>

#include <new>

namespace orva {

namespace {

SetMember failed(const QString &path, const CodePage &codePage, QString error)
{
    return { path, std::nullopt, codePage, std::move(error) };
}

QString notAFile(InputKind kind)
{
    return QStringLiteral("It is %1, not a file.").arg(inputKindName(kind));
}

QString tooLarge()
{
    return QStringLiteral("It is larger than %1 MB, and a language file is a few hundred KB: it is not read.")
        .arg(kLargestSetMember >> 20);
}

} // namespace

SetMember readSetMember(const QString &path, const std::optional<CodePage> &codePage, const CodePage &fallback)
{
    const CodePage page = codePage.value_or(fallback);
    // Only a regular file of a language file's size is read, as it was
    // opened: a name swapped for a pipe meanwhile is not waited on.
    OpenFile file;
    switch (openRegularFile(path, kLargestSetMember, file)) {
    case Opened::Yes:
        break;
    case Opened::Missing:
        if (file.kind != InputKind::Missing && file.kind != InputKind::RegularFile)
            return failed(path, page, notAFile(file.kind));
        return failed(path, page,
            file.error == ENOENT ? QStringLiteral("The file does not exist.")
                                 : QString::fromLocal8Bit(std::strerror(file.error)) + u'.');
    case Opened::NotAFile:
        return failed(path, page, notAFile(file.kind));
    case Opened::TooLarge:
        return failed(path, page, tooLarge());
    }
    QByteArray bytes;
    try {
        // A file that cannot be a language file is refused at its first
        // impossible length, before the rest is read.
        StructureWalk walk;
        switch (readOpenFile(file, kLargestSetMember, bytes,
            [&walk](QByteArrayView soFar, qint64 size) { walk.advance(soFar, size); })) {
        case PieceReadEnd::Complete:
            break;
        case PieceReadEnd::OverLimit:
            return failed(path, page, tooLarge());
        case PieceReadEnd::Failed:
            return failed(path, page, QStringLiteral("The system refused to read it to its end."));
        }
    } catch (const LanguageError &error) {
        return failed(path, codePage.value_or(fallback), error.cause());
    } catch (const std::bad_alloc &) {
        return failed(path, codePage.value_or(fallback), QStringLiteral("There is not enough memory to read it."));
    }
    return readSetMemberBytes(path, bytes, codePage, fallback);
}

SetMember readSetMemberBytes(
    const QString &path, const QByteArray &bytes, const std::optional<CodePage> &codePage, const CodePage &fallback)
{
    CodePage page = codePage.value_or(fallback);
    try {
        LanguageRecord record = readLanguageRecord(bytes, page);
        if (!codePage) {
            // The record reads its texts from the bytes when asked, so
            // reading it again in the page the texts suggest costs little.
            if (const std::optional<CodePage> suggested = suggestCodePage(record, page)) {
                page = *suggested;
                record = readLanguageRecord(bytes, page);
            }
        }
        return { path, std::move(record), page, QString() };
    } catch (const LanguageError &error) {
        return failed(path, page, error.cause());
    } catch (const std::bad_alloc &) {
        return failed(path, page, QStringLiteral("There is not enough memory to read it."));
    }
}

} // namespace orva
