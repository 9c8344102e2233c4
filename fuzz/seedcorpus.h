#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace orva::fuzz {

// A start for the fuzzer, made by the language core itself: the bytes of a
// file, the code page to read it in, and whether it is a language file.
struct Seed
{
    QString name;
    int codePage;
    QByteArray file;
    bool readable;
};

QList<Seed> seedCorpus();

} // namespace orva::fuzz
