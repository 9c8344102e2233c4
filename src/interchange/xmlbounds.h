#pragma once

#include <QByteArrayView>
#include <QtGlobal>

class QXmlStreamReader;

namespace orva {

// What the XML readers (XLIFF, TMX) take at most, so that a hostile or
// broken file costs time and memory in proportion to its size, and within
// reach of a desktop.

// The largest XML file read. A language file holds a few thousand texts; an
// XLIFF of one, or a TMX of every text of the application in dozens of
// languages, comes to a few megabytes. Reading takes a few times the file's
// size in memory, so 128 MB leaves room for memories far larger than any
// real one while keeping a reading within a desktop's memory.
inline constexpr qint64 kXmlFileLimit = qint64(128) << 20;

// The most attributes one element may carry, and the most default values a
// document type may declare for attributes. An element of XLIFF or TMX has
// a dozen at most; the XML reader compares each attribute with every other
// of its element, so that thousands on one element would take minutes.
inline constexpr int kXmlAttributeLimit = 256;
// The same bound holds for the namespace declarations in scope at once
// (declared by an element and those around it): the reader looks each
// prefix up among them all.

// The longest text read: no text of a language file can hold more than
// 65,535 bytes, and every character takes at least one.
inline constexpr qsizetype kXmlTextLimit = 65535;

// Checks the bytes of an XML file before they are read as XML, in one pass:
// their size, the attributes of each element, the namespaces in scope, and
// the document type, whose external entities (SYSTEM or PUBLIC: a file or
// an address elsewhere) are never read, so that a text using one would lose
// it unseen. A file past a
// bound, or declaring an external entity, is a LanguageError whose message
// starts "line N: " (but for the size) and names the bound.
void checkXmlBounds(QByteArrayView bytes);

// A file of the size, refused when larger than kXmlFileLimit: a reader of
// a file may ask before reading it whole.
void checkXmlFileSize(qint64 size);

// A reference to an entity the file does not define (one of an external
// document type): its text would be lost, so it is refused with its line.
[[noreturn]] void refuseUndefinedEntity(const QXmlStreamReader &xml);

// A text of the length, read from the line on, refused when longer than
// kXmlTextLimit.
void checkTextLength(qsizetype length, qint64 line);

} // namespace orva
