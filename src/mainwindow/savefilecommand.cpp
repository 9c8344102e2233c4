#include "orvatext.h"

#include "document/languagedocument.h"

namespace orva {

// File > Save: writes the texts back to the file being edited, without a
// dialog, with Save Text's checks and messages. A document that has no file
// yet is saved as Save Text saves it.
void ORVATEXT::mnuSaveFile_Click()
{
    if (m_document->path().isEmpty()) {
        mnuSave_Click();
        return;
    }
    if (hasTextsToSave() && mayWriteLossy())
        saveTo(m_document->path());
}

} // namespace orva
