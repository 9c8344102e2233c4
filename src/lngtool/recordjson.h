#pragma once

#include "jsonwriter.h"

#include "language/languagerecord.h"

#include <QByteArray>

namespace orva {

// The record as JSON text (UTF-8), keys in this order:
//   {"version": "...", "sections": [{"name": "Main", "entries": ["...", ...]}, ...]}
// with the sections in record order, Spare last. Same record, same text.
QByteArray recordToJson(const LanguageRecord &record);
// The same text, handed to output a buffer of bufferSize bytes at a time as
// the record is walked; each text is asked of the record as it is written,
// so neither the whole text nor the record's texts are held here.
void writeRecordJson(const LanguageRecord &record, const JsonWriter::Output &output,
    qsizetype bufferSize = JsonWriter::kDefaultBufferSize);

// The record that JSON in the shape above describes. Sections may come in
// any order, but each of the seventeen exactly once. Anything else (broken
// JSON, a missing or unknown key, a value of the wrong kind) is a
// LanguageError that says where.
LanguageRecord recordFromJson(const QByteArray &json);
// Whether the bytes are a whole JSON document, for a pipe held open.
bool isWholeJson(QByteArrayView bytes);

} // namespace orva
