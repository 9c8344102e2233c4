#include "orvatext.h"

#include "dialogs/helpwindow.h"

namespace orva {

// Help > ORVA Text Editor Help: the help opens beside the editor, which goes on at once.
void ORVATEXT::mnuTextHelp_Click()
{
    ShowHelp(this);
}

} // namespace orva
