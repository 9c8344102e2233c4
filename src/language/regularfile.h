#pragma once

#include "fileinput.h"

#include <QByteArray>
#include <QString>

namespace orva {

// A file of this kind that is open for reading, not waiting for a writer,
// and whose size is known before a byte is read.
struct OpenFile {
    int fd = -1;
    qint64 size = 0;
    // What the name stood for when it was not a regular file, or when it
    // could not be opened (a socket cannot be), for the reason's words.
    InputKind kind = InputKind::Missing;
    int error = 0; // the system's reason when it could not be opened
    OpenFile() = default;
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    ~OpenFile();
};

enum class Opened { Yes, Missing, NotAFile, TooLarge };

// Opens without waiting (a FIFO has no writer to wait for; a name that is a
// FIFO when looked at is not opened at all) and follows
// links, then looks at what was opened, not at the name, which may have
// been changed meanwhile: only a regular file of at most largest bytes is
// left open. A device, a FIFO or a folder is NotAFile; a socket, which
// cannot be opened, is Missing with its kind.
Opened openRegularFile(const QString &path, qint64 largest, OpenFile &file);

// Reads the opened file to its end, each piece through the watch as
// readInPieces does, never past largest bytes: OverLimit for a file that
// grew past them while it was read.
PieceReadEnd readOpenFile(const OpenFile &file, qint64 largest, QByteArray &bytes, const PieceWatch &watch = {});

} // namespace orva
