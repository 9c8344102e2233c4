#pragma once

#include "language/codepage.h"
#include "language/entrynotes.h"
#include "language/languagerecord.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orva {

// One file of a folder of languages, read for comparing with the others. The
// record is read as it is in the file: nothing is added or dropped, as lngtool
// check reads it.
struct SetMember {
    QString path;
    std::optional<LanguageRecord> record; // none when the file does not read
    CodePage codePage; // the page it was read in
    QString error; // why it does not read, in a person's words
    // The notes file beside it, where the folder reads it (LanguageFolder):
    // its notes, or why they are left out (it does not read, or does not fit
    // the file).
    LanguageNotes notes {};
    QString notesProblem {};
};

// The largest file read as a language file of a folder: a language file is
// a few hundred KB, so a file far larger is something else (a disk image
// named *.lng, a file of zeros) and is listed unread rather than held whole.
inline constexpr qint64 kLargestSetMember = qint64(32) << 20;

// Reads the file in the given code page; without one, in the code page its
// bytes suggest (suggestCodePage against fallback), else in fallback. A
// folder, a pipe, a device, a socket, a file larger than kLargestSetMember or
// a file that is no language file gives a member without a record whose
// error says why; nothing waits for a pipe's writer. Never throws.
SetMember readSetMember(const QString &path, const std::optional<CodePage> &codePage,
    const CodePage &fallback = CodePage::forSystemLocale());
// The same from bytes already read; path only names the member.
SetMember readSetMemberBytes(const QString &path, const QByteArray &bytes, const std::optional<CodePage> &codePage,
    const CodePage &fallback = CodePage::forSystemLocale());

} // namespace orva
