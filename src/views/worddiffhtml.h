#pragma once

#include "language/worddiff.h"

#include <QList>
#include <QString>

namespace orva {

// A word diff as rich text: words taken out struck through in red, words put
// in underlined in green, both readable without the colours (on a selection's
// colour, plain: the lines through and under the words tell them apart).
// Line breaks show as a mark, so that a text wraps only where its room ends.
QString wordDiffHtml(const QList<WordDiffPiece> &pieces, bool plain = false);

// A text as the word diff shows it, with nothing removed or added.
QString lineBreaksMarked(QString text);

} // namespace orva
