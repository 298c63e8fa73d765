#include "editors/SEditorControls.h"

#include "gui/SGuiFactory.h"

void SRegisterEditorControls()
{
}
