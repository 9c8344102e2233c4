#pragma once

#include "language/languagerecord.h"

#include <QByteArrayView>
#include <QString>

namespace orva::fuzz {

// A fuzz input is one selector byte, which picks the code page
// (allNumbers()[byte % count], double-byte pages included), followed by the
// bytes of a file.
QByteArray makeInput(int codePageNumber, QByteArrayView file);

// Builds the tables of every code page, which are kept for the whole run.
void prepareCodePages();

// The built-in record, built once for the whole run.
const LanguageRecord &builtInRecord();

// Reads the file part of the input as a language record and checks what
// must hold for any bytes at all: a refused file is a LanguageError with a
// message; a record read holds no more characters and entries than the
// bytes can carry; it writes back without loss to exactly the bytes it was
// read from (a prefix of the file) and reads back to the same record; once
// upgraded by the merge it still writes and reads back unchanged. The start
// of the file, taken as UTF-16 text as if typed, writes in the code page so
// that it reads back with "?" exactly where the guard marks characters. The
// code page detector takes a small file without fault.
// Returns an empty string when all of this holds, else what went wrong.
QString checkLanguageInput(QByteArrayView input);

} // namespace orva::fuzz
