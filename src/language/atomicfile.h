#pragma once

#include "progress.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

class QSaveFile;

namespace orva {

// Writes the bytes to the named file, replacing it only once they are all
// written and flushed; on failure the earlier file is untouched and the
// LanguageError names the file and the reason. The same rules as the
// language file writer: no NUL in the name, no folder, no read-only file.
// A progress that stops the write (OperationCancelled) leaves the earlier
// file untouched too.
void writeFileAtomically(const QString &path, QByteArrayView bytes, Progress *progress = nullptr);

// The same for a file written piece by piece: the named file is replaced at
// commit(), once every piece is written and flushed. A writer destroyed
// without a commit (a failure, a cancel) leaves the earlier file untouched.
class AtomicFileWriter {
public:
    // Refuses what writeFileAtomically refuses, with the same errors.
    explicit AtomicFileWriter(const QString &path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    void write(QByteArrayView bytes);
    void commit();

private:
    [[noreturn]] void fail();

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
};

} // namespace orva
