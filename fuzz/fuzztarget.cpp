/*
 * Creates one scratch folder on first use and returns its path on every call.
 */
#include "fuzztarget.h"

#include <QDir>
#include <QTemporaryDir>

namespace orva::fuzz {

QString scratchFolder()
{
    // Qt fills XXXXXX at random, so parallel fuzzers get separate folders.
    static const QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
            ? QStringLiteral("/dev/shm/orvatext-fuzz-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/orvatext-fuzz-XXXXXX"));
    return folder.path();
}

} // namespace orva::fuzz
