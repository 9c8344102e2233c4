#pragma once

#include "progress.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <functional>

class QFile;

namespace orva {

// What a name stands for, as far as reading it goes. Only a regular file
// has a size known before it is read and an end that comes.
enum class InputKind { Missing, RegularFile, Folder, Pipe, Device, Socket };

// Follows links: a link to a device is a device.
InputKind inputKindOf(const QString &path);
// "a folder", "a pipe", "a device", "a socket", for messages.
QString inputKindName(InputKind kind);

// At most this much is read from a pipe: what comes through one has no size
// to check before it is read, and may never end.
inline constexpr qint64 kPipeLimit = qint64(256) << 20;

// Hears of every piece as it arrives: all the bytes so far, and the size the
// whole input will have (the file's size, or the pipe's limit). It may stop
// the reading by throwing.
using PieceWatch = std::function<void(QByteArrayView soFar, qint64 size)>;
// Asked when a pipe has sent nothing for a while: whether the bytes so far
// are a whole input, so that the reading may end without the pipe's end.
using WholeTest = std::function<bool(QByteArrayView soFar)>;

// A pipe's end need never come: no writer may open it, or one may hold it
// open without sending more. How long each is waited for:
// - for a writer to open the pipe;
inline constexpr std::chrono::milliseconds kPipeWriterWait { 5000 };
// - for more bytes once what came is a whole input (the bytes a file may
//   have after its record are read while they come);
inline constexpr std::chrono::milliseconds kPipeWaitAfterWhole { 5000 };
// - for more bytes before the input is whole. A writer still in the middle
//   of its input is given longer: it may be slow, not gone.
inline constexpr std::chrono::milliseconds kPipeStallWait { 30000 };

struct PipeWaits {
    std::chrono::milliseconds writer = kPipeWriterWait;
    std::chrono::milliseconds afterWhole = kPipeWaitAfterWhole;
    std::chrono::milliseconds stalled = kPipeStallWait;
};
// The waits pipes are read with; only the tests shorten them.
PipeWaits pipeWaits();
void setPipeWaits(const PipeWaits &waits);
// "5 s", "200 ms", for messages.
QString waitText(std::chrono::milliseconds wait);

enum class PieceReadEnd {
    Complete, // the end of the input came
    Failed, // the system refused a read: the file's errorString() says why
    OverLimit, // a pipe sent more than kPipeLimit
    Stalled, // a pipe sent nothing for the stall wait, and was not closed
};

// Reads the opened file to its end, piece by piece, into bytes. A file of a
// known size goes into one buffer sized for it, once its first piece is
// through the watch; a file that grows meanwhile is read to its new end.
// A progress hears of the bytes read and may stop the reading.
// A pipe is read while bytes come (see PipeWaits): once isWhole says the
// bytes so far are whole and nothing more came for the wait after a whole
// input, the reading ends there as at the pipe's end.
PieceReadEnd readInPieces(QFile &file, QByteArray &bytes, const PieceWatch &watch = {}, Progress *progress = nullptr,
    const WholeTest &isWhole = {});

// Why a file could not be read whole; each caller words it for its readers.
struct InputFailure {
    enum class Reason {
        Folder,
        NotAFile, // a device, a socket, or a pipe where pipes are refused
        CannotOpen, // missing, or the system refused to open it
        ReadFailed,
        OverLimit, // a pipe sent more than kPipeLimit
        NoWriter, // a pipe that nothing opened to write to in the writer wait
        Stalled, // a pipe that sent nothing for the stall wait, not closed
    };
    Reason reason;
    InputKind kind;
    QString systemText; // the system's own wording ("Permission denied")
};
// Must not return: it throws the caller's error.
using InputFailed = std::function<void(const InputFailure &)>;

enum class Pipes { Refused, Read };

// The whole of a regular file, or of a pipe up to kPipeLimit when pipes are
// read; anything else, and any error on the way, goes to failed. A pipe is
// waited for as PipeWaits says, isWhole telling when its input is whole.
QByteArray readWholeFile(const QString &path, Pipes pipes, const InputFailed &failed, const PieceWatch &watch = {},
    Progress *progress = nullptr, const WholeTest &isWhole = {});

} // namespace orva
