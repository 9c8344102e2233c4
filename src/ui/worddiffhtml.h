#pragma once

#include "language/worddiff.h"

#include <QString>

namespace orva {

// A text on one line: its line breaks shown as a mark, so that it wraps
// only where its room ends.
QString lineBreaksMarked(QString text);

// A word diff as rich text: words taken out struck through in red, words put
// in underlined in green, both readable without the colours (on a
// selection's colour, where red and green would not read, without them).
QString wordDiffHtml(const QList<WordDiffPiece> &pieces, bool selected = false);

} // namespace orva
