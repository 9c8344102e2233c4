#include "orvatext.h"

namespace orva {

// Tools > Search for Text: not written yet, the item does nothing so far.
void ORVATEXT::mnuSearch_Click() { }

// Tools > Search Next (F3): not written yet, the item does nothing so far.
void ORVATEXT::mnuSeachNext_Click() { }

} // namespace orva
