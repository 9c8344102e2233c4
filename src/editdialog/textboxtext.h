#pragma once

#include <QString>
#include <QStringView>

class QPlainTextEdit;

namespace orva {

// Texts hold their line breaks as CR LF; a text box holds one block per line.
// A CR or LF standing alone is no line break in the texts: the box shows it as
// the control-picture symbol (U+240D, U+240A) and hands it back as it was.
// Characters such as the no-break space pass unchanged.
QString textForBox(QStringView text);
QString textFromBox(const QPlainTextEdit &box);
// The box's text character for character at the box's positions, each as the
// text holds it: a line break as LF, the symbol of a lone CR or LF as that
// character. What stands where in the box, for marking it there.
QString textAtBoxPositions(const QPlainTextEdit &box);
void setBoxText(QPlainTextEdit &box, QStringView text);

// The room a strip inside the box's frame takes from its text area at the
// top or the bottom; the other edge keeps the room given it.
void setBoxStripRoom(QPlainTextEdit &box, bool top, int room);

} // namespace orva
