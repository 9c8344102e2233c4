#include "setmember.h"

#include "language/codepagedetector.h"
#include "language/languageerror.h"
#include "language/languagefile.h"

#include <new>

namespace orva {

namespace {

SetMember failed(const QString &path, const CodePage &codePage, QString error)
{
    return { path, std::nullopt, codePage, std::move(error) };
}

} // namespace

SetMember readSetMember(const QString &path, const std::optional<CodePage> &codePage, const CodePage &fallback)
{
    QByteArray bytes;
    try {
        // The editor's reader: a pipe or a folder is refused with its reason,
        // a file that cannot be a language file at its first impossible length.
        bytes = readLanguageFileBytes(path);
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
