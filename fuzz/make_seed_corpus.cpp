// Writes the fuzzer's seed corpus into the folder given: one fuzz input
// (code page selector byte, then the file) per seed, named after it.

#include "lngcheck.h"
#include "seedcorpus.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const QList<orva::fuzz::Seed> seeds = orva::fuzz::seedCorpus();
    for (const orva::fuzz::Seed &seed : seeds) {
        QFile file(folder.filePath(seed.name));
        const QByteArray input = orva::fuzz::makeInput(seed.codePage, seed.file);
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size() || !file.flush()) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
            return 1;
        }
    }
    std::printf("%lld seeds in %s\n", static_cast<long long>(seeds.size()), argv[1]);
    return 0;
}
