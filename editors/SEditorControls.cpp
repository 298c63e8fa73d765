#include "editors/SEditorControls.h"

#include "editors/SGuiDiagram.h"
#include "gui/SGuiFactory.h"

void SRegisterEditorControls()
{
    SRegisterCtrlType({CTRL_TYPE_DIA, SConstructDiagram, SApplyDiagramKeys});
}
