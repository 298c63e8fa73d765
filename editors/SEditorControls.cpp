/*
 * Registers three editor control types with the control factory, each with its constructor; the
 * diagram and graph also get a key function, the layout editor none.
 */
#include "editors/SEditorControls.h"

#include "editors/diagram/SGuiDiagram.h"
#include "editors/layout/SGuiEditor.h"
#include "editors/graph/SGuiGraph.h"
#include "gui/SGuiFactory.h"

namespace
{
SGuiBase* ConstructEditor()
{
    return new SGuiEditor;
}
}  // namespace

void SRegisterEditorControls()
{
    SRegisterCtrlType({CTRL_TYPE_DIA, SConstructDiagram, SApplyDiagramKeys});
    SRegisterCtrlType({CTRL_TYPE_EDT, ConstructEditor, nullptr});
    SRegisterCtrlType({CTRL_TYPE_GRP, SConstructGraph, SApplyGraphKeys});
}
