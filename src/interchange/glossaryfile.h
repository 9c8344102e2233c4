#pragma once

#include "checks/glossary.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace orva {

// A language's glossary as a file, for exchange with other tools and other
// translators. Reading a file that is broken or hostile ends in a
// LanguageError whose message starts "line N: " where a line is at fault.

// CSV (RFC 4180, UTF-8): a header naming the columns english, translation,
// status and note (any order, case aside; english and translation needed,
// other columns passed over), then one term a row. An empty status is
// preferred.
QList<GlossaryTerm> readGlossaryCsv(QByteArrayView bytes);
// The header "english,translation,status,note" and a row a term, CR LF
// after each; a field with a comma, quote, line break or blank at either
// end is quoted.
QByteArray writeGlossaryCsv(const QList<GlossaryTerm> &terms);

// TBX-Basic, as translate-toolkit's csv2tbx writes it: a <termEntry> a term,
// a <langSet> of the English (the one of the file's xml:lang, else the
// first) and one of the translation, each <tig><term>. A forbidden term has
// <termNote type="administrativeStatus">deprecatedTerm-admn-sts</termNote>
// (supersededTerm too); a term not to translate the usage note "do not
// translate"; a <note> is the term's note. Several terms in the
// translation's langSet give one term each. Read within the bounds of
// xmlbounds.h.
QList<GlossaryTerm> readGlossaryTbx(QByteArrayView bytes);
// language: the tag of the translation's langSet ("de").
QByteArray writeGlossaryTbx(const QList<GlossaryTerm> &terms, const QString &language);

// By the file's name: .tbx is TBX, anything else CSV.
bool isTbxName(const QString &path);

// The terms of a glossary file, read whole (a regular file within the XML
// readers' size bound), as its name says; a LanguageError names the file and
// what is wrong.
QList<GlossaryTerm> readGlossaryFile(const QString &path);
// Writes the terms as the name says, whole before it replaces a file there
// (atomicfile.h); a LanguageError says what failed.
void writeGlossaryFile(const QString &path, const QList<GlossaryTerm> &terms, const QString &language);

} // namespace orva
