#include "document/documenthistory.h"
#include "orvatext.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace orva {

// Edit > Undo and Redo, over every change of a text: each text the edit
// dialog writes back and each Replace All is one step. The items name the
// step ("Undo Edit Messages 29").
void ORVATEXT::createEditMenu()
{
    QMenu *mnuEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    QAction *undo = m_history->stack().createUndoAction(mnuEdit);
    undo->setObjectName(QStringLiteral("mnuUndo"));
    undo->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_Z) });
    QAction *redo = m_history->stack().createRedoAction(mnuEdit);
    redo->setObjectName(QStringLiteral("mnuRedo"));
    redo->setShortcuts({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) });
    mnuEdit->addAction(undo);
    mnuEdit->addAction(redo);
}

} // namespace orva
