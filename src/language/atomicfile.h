#pragma once

#include "progress.h"

#include <QByteArrayView>
#include <QString>

namespace orva {

// Writes the bytes to the named file, replacing it only once they are all
// written and flushed; on failure the earlier file is untouched and the
// LanguageError names the file and the reason. The same rules as the
// language file writer: no NUL in the name, no folder, no read-only file.
// A progress that stops the write (OperationCancelled) leaves the earlier
// file untouched too.
void writeFileAtomically(const QString &path, QByteArrayView bytes, Progress *progress = nullptr);

} // namespace orva
