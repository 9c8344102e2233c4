// Writes the fuzzers' seed corpora into the folder given, one folder per
// target (FOLDER/<target>/), one file per seed, named after it.

#include "fuzztarget.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    using namespace orva::fuzz;
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const FuzzTarget *target : { &languageRecordTarget(), &poTarget(), &xliffTarget(), &tmxTarget(),
             &tmxReadTarget(), &glossaryCsvTarget(), &glossaryTbxTarget(), &notesTarget(), &recoveryTarget(), &settingsTarget() }) {
        const QDir folder(root.filePath(QString::fromLatin1(target->name)));
        if (!folder.mkpath(QStringLiteral("."))) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
            return 1;
        }
        const QList<SeedInput> seeds = target->seeds();
        for (const SeedInput &seed : seeds) {
            QFile file(folder.filePath(seed.name));
            if (!file.open(QIODevice::WriteOnly) || file.write(seed.bytes) != seed.bytes.size() || !file.flush()) {
                std::fprintf(
                    stderr, "cannot write %s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
                return 1;
            }
        }
        std::printf("%s: %lld seeds\n", target->name, static_cast<long long>(seeds.size()));
    }
    return 0;
}
