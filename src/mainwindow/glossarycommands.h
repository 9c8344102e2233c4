#pragma once

#include <QObject>

#include <memory>

class QMenu;

namespace orva {

class GlossaryDialog;
class ORVATEXT;

// The glossary of the open file's language (its memory language), kept with
// the translation memories: Tools > Glossary... and the checks term and
// forbidden-term, which the overview holds for the grid, the status bar and
// the Warnings panel, and the edit dialog for its findings line and marks.
// The glossary is read after each load where a memory database exists, and
// again after every change in the dialog.
class GlossaryCommands : public QObject {
    Q_OBJECT

public:
    GlossaryCommands(ORVATEXT &window, QMenu *mnuTools);

    // The Glossary dialog for the memory language, wired to the window.
    std::unique_ptr<GlossaryDialog> makeGlossaryDialog();
    // Reads the language's glossary and hands it to the checks.
    void applyGlossary();

    void mnuGlossary_Click();

private:
    ORVATEXT &m_window;
};

} // namespace orva
