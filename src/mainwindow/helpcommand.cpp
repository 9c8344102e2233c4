#include "orvatext.h"

namespace orva {

// Help > ORVA Text Editor Help: not written yet, the item does nothing so far.
void ORVATEXT::mnuTextHelp_Click() { }

} // namespace orva
