#include "orvatext.h"

namespace orva {

// File > Save Text: not written yet, the item does nothing so far.
void ORVATEXT::mnuSave_Click() { }

} // namespace orva
