// What a start costs for the kept edits it finds: a recovery file of 5,000
// kept texts read whole, beside files it must not read (a file over the size
// bound, a link to /dev/zero, a pipe nobody writes to), whose cost stays that
// of a look at the file, whatever their size. The language file named is
// hashed a piece at a time: the memory it takes (peak resident growth, in
// the counters) stays the same for a file of 1 MB and of 256 MB.

#include "document/recoveryfile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orva;

namespace {

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString keptEdits()
{
    static const QString path = [] {
        RecoveryData data;
        data.languagePath = QStringLiteral("/home/translator/de.lng");
        data.size = 4 << 20;
        data.sha256 = QByteArray(64, 'a');
        data.codePage = 1252;
        data.time = QDateTime::currentDateTimeUtc();
        data.processId = 4242;
        for (int i = 0; i < 5000; ++i)
            data.edits.append({ Section::Messages, i, QStringLiteral("Kept text %1 !*! with &access key\r\n").arg(i) });
        const QString file = scratch().filePath(QStringLiteral("kept.json"));
        writeRecoveryFile(file, data);
        return file;
    }();
    return path;
}

QString sparseFile(const QString &name, qint64 size)
{
    const QString path = scratch().filePath(name);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        (void)!::ftruncate(fd, off_t(size));
        ::close(fd);
    }
    return path;
}

long peakResidentKb()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_ReadKeptEdits(benchmark::State &state)
{
    const QString path = keptEdits();
    for (auto _ : state)
        benchmark::DoNotOptimize(readRecoveryFile(path));
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_ReadKeptEdits)->Unit(benchmark::kMillisecond);

// Refused by size alone: the time is the same for 3.8 GB as for 129 MB.
void BM_RefuseOversized(benchmark::State &state)
{
    const QString path = sparseFile(QStringLiteral("huge-%1.json").arg(state.range(0)), state.range(0) << 20);
    for (auto _ : state) {
        QString problem;
        benchmark::DoNotOptimize(readRecoveryFile(path, &problem));
    }
}
BENCHMARK(BM_RefuseOversized)->Arg(129)->Arg(3891)->Unit(benchmark::kMicrosecond);

void BM_RefuseDevicesAndPipes(benchmark::State &state)
{
    const QString path
        = scratch().filePath(state.range(0) == 0 ? QStringLiteral("zero.json") : QStringLiteral("fifo.json"));
    if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path)) {
        if (state.range(0) == 0)
            (void)!::symlink("/dev/zero", QFile::encodeName(path).constData());
        else
            ::mkfifo(QFile::encodeName(path).constData(), 0600);
    }
    state.SetLabel(state.range(0) == 0 ? "a link to /dev/zero" : "a pipe");
    for (auto _ : state) {
        QString problem;
        benchmark::DoNotOptimize(readRecoveryFile(path, &problem));
    }
}
BENCHMARK(BM_RefuseDevicesAndPipes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The language file kept edits name, of the size they say, hashed to see
// whether it is still the one they were made on.
void BM_FitsLanguageFile(benchmark::State &state)
{
    RecoveryData data;
    data.size = state.range(0) << 20;
    data.languagePath = sparseFile(QStringLiteral("de-%1.lng").arg(state.range(0)), data.size);
    data.sha256 = QByteArray(64, 'a');
    const long before = peakResidentKb();
    for (auto _ : state)
        benchmark::DoNotOptimize(fitsLanguageFile(data));
    state.SetBytesProcessed(state.iterations() * data.size);
    state.counters["peak growth KB"] = double(peakResidentKb() - before);
}
BENCHMARK(BM_FitsLanguageFile)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
