#pragma once

#include "language/languagerecord.h"
#include "language/standardtext.h"

#include <QByteArray>

namespace orva::fixtures {

// The record of the format's worked example: version "1.50", Main holding
// "Ab" and an empty text, every other section one empty entry.
inline LanguageRecord workedExampleRecord()
{
    LanguageRecord record;
    record.setVersion(QStringLiteral("1.50"));
    for (Section section : recordOrder())
        record.createSection(section, 0);
    record.resizeSection(Section::Main, 1);
    record.setEntry(Section::Main, 0, QStringLiteral("Ab"));
    return record;
}

// The same record in its stored form, 214 bytes, spelled out by hand.
inline QByteArray workedExampleBytes()
{
    QByteArray bytes = QByteArray::fromHex("0400" "312e3530"                 // version "1.50"
                                           "0100" "02000000" "00000000"      // Main: 1 dimension, 2 entries, from 0
                                           "0200" "4162" "0000");            // "Ab", ""
    const QByteArray oneEmptyEntry = QByteArray::fromHex("0100" "01000000" "00000000" "0000");
    for (int i = 0; i < 16; ++i) // Customers to Spare
        bytes += oneEmptyEntry;
    return bytes;
}

// The built-in record with some sections cut short, as an older release
// would have written it.
inline LanguageRecord shortSectionsRecord()
{
    LanguageRecord record = standardRecord();
    record.setVersion(QStringLiteral("1.40"));
    record.resizeSection(Section::Messages, 49);
    record.resizeSection(Section::Common, 21);
    return record;
}

} // namespace orva::fixtures
