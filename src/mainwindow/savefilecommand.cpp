#include "orvatext.h"

#include "document/languagedocument.h"

namespace orva {

// File > Save: writes the texts back to the file being edited, without a
// dialog, with Save Text's checks, messages and question about a text typed
// in the edit dialog. A document that has no file yet is saved as Save Text
// saves it.
void ORVATEXT::mnuSaveFile_Click()
{
    if (m_document->path().isEmpty()) {
        mnuSave_Click();
        return;
    }
    if (hasTextsToSave() && settleTypedText() && mayWriteLossy() && mayWriteConflicts())
        saveTo(m_document->path());
}

} // namespace orva
