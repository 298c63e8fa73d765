/*
 * Decides the toolbar's product buttons and install tooltip from the current tile's state.
 */
#include "app/PToolbar.h"

PTOOLBAR_STATE PDecideToolbar(bool hasCurrent, bool installed, bool upToDate, bool hasExe)
{
    if (!hasCurrent)
        return PTOOLBAR_STATE{false, false, false, false, APP_TIP_INSTALL};
    if (installed)
        return PTOOLBAR_STATE{hasExe, true, !upToDate, true, APP_TIP_UPDATE};
    // Not installed: hasExe and upToDate are ignored here.
    return PTOOLBAR_STATE{false, true, true, false, APP_TIP_INSTALL};
}
