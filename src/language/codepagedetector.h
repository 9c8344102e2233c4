#pragma once

#include "codepage.h"
#include "languagerecord.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace orva {

// Which code page a file's texts were written in, guessed from the bytes
// above 127 alone: each page reads them, and a reading that gives symbols
// inside words, undefined bytes, words that mix scripts or change case in
// the middle, Latin words made only of accented letters, or characters a
// page's own language seldom uses looks wrong. Returns a page only when the
// current page's reading looks wrong and that page reads the bytes clearly
// better; nullopt otherwise, and always for texts without such bytes (plain
// English). A suggestion, never an action: nothing is changed. Of a file of
// many megabytes, the first megabyte or so of such texts is read.
std::optional<CodePage> suggestCodePage(const QList<QByteArray> &texts, const CodePage &current);
// The same for a record that was read in the current page: its texts are
// written back to the bytes they came from first.
std::optional<CodePage> suggestCodePage(const LanguageRecord &record, const CodePage &current);

} // namespace orva
