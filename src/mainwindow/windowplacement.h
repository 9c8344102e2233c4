#pragma once

#include <QString>

class QMainWindow;
class QWidget;

namespace orva {

// Gives the window the place and size it had when it was last hidden, in this
// run or an earlier one, and keeps them under key in the editor's settings
// each time it is hidden. A place off every screen of now is not restored.
void rememberPlacement(QWidget &window, const QString &key);

// Keeps where the window's docks stand (side, size, floating) under key each
// time the window is hidden, and hands it back to the docks made after this
// call: see QMainWindow::restoreDockWidget().
void rememberDockLayout(QMainWindow &window, const QString &key);

} // namespace orva
