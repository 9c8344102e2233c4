#include "orvatext.h"

namespace orva {

// File > Load Text File: not written yet, the item does nothing so far.
void ORVATEXT::mnuOpen_Click() { }

} // namespace orva
