/*
 * Runs the modal section dialog and centres its diagram before it shows. SEditSection puts the
 * name and text into the dialog's first two items and loads the given diagram into the diagram
 * item. It runs the modal loop with SCenterSectionDiagram as its callback, then reads every item
 * back. Comparing them with the inputs tells whether anything changed.
 */
#include "editors/graph/SGraphSectionDialog.h"

#include <cstring>

#include "core/SJsonObj.h"
#include "editors/diagram/SGuiDiagram.h"
#include "gui/dialogs/SGuiBox.h"
#include "gui/text/SGuiText.h"

namespace
{
constexpr int ITEM_DIAGRAM = 3;

SGuiDiagram* DialogDiagram(SGuiBox* box)
{
    // The diagram editor is the dialog's fourth item; any other control in that slot gives null.
    return box ? dynamic_cast<SGuiDiagram*>(box->m_items[ITEM_DIAGRAM]) : nullptr;
}

SString SavedText(SGuiDiagram* diagram)
{
    SJsonObj saved;
    if (!diagram || !diagram->SaveJson(&saved))
        return SString();
    return saved.GetCompactText();
}
}  // namespace

void SCenterSectionDiagram(SGui* dialog, int64_t, int64_t)
{
    SGuiDiagram* diagram = DialogDiagram(dynamic_cast<SGuiBox*>(dialog));
    if (!diagram || !diagram->m_board || diagram->m_board->m_boxes.IsEmpty())
        return;
    const REC2 bounds = SDiagramBoard::GetBounds(diagram->m_board->m_boxes);
    const REC2 inner = diagram->GetInnerRect();
    const int w = inner.w > 0 ? inner.w : 0;
    const int h = inner.h > 0 ? inner.h : 0;
    // Example: inner width 400 and boxes spanning x 20 to 120 (w 100) give scrollX 200 - 50 - 20 =
    // 130, which places the boxes from 150 to 250, centred.
    diagram->m_board->m_scrollX = w / 2 - bounds.w / 2 - bounds.x;
    diagram->m_board->m_scrollY = h / 2 - bounds.h / 2 - bounds.y;
}

bool SEditSection(SString* nameOut, SString* textOut, SJsonObj* diagramOut, SGui* parent, const char* name,
                  const char* text, SJsonObj* diagram, const char* placement)
{
    SGuiBox box;
    if (!box.Create(BOX_TYPE_SECTION, "Section", parent))
        return false;
    box.SetItemText(name, 0);
    box.SetItemText(text, 1);
    SGuiDiagram* editor = DialogDiagram(&box);
    // A diagram the control cannot load and the user leaves alone is given
    // back as it came, not replaced by an empty one.
    bool keepGiven = false;
    SString untouched;
    if (editor && diagram && !editor->LoadDocument(diagram))
    {
        if (editor->NewDocument())
            editor->Repaint();
        keepGiven = !diagram->IsEmpty(false);
        // The empty document's saved text is kept so that, after the loop, an editor the user left
        // alone can be told apart from one they edited.
        untouched = SavedText(editor);
    }
    auto* nameText = dynamic_cast<SGuiText*>(box.m_items[0]);
    if (nameText)
    {
        const int line = nameText->GetLineCount() - 1;
        const int column = line >= 0 ? nameText->GetLineColumns(line, true) : 0;
        // Puts the caret at the end of the name's last line.
        nameText->SetSelection(line, column, line, column, 0, false);
    }
    const ID focus = box.m_items[0] ? box.m_items[0]->m_id : 0;
    box.DoModal(focus, placement, SCenterSectionDiagram);
    // Read however the loop ended: closing by the frame keeps the edits.
    *nameOut = box.GetItemText(0);
    *textOut = box.GetItemText(1);
    editor = DialogDiagram(&box);
    if (diagramOut)
    {
        // Starting from an empty object means a missing editor yields an empty diagram.
        diagramOut->Parse("{}");
        // The given diagram comes back only when the control failed to load it, it was not empty,
        // and the editor still saves exactly the empty document recorded before the loop.
        if (keepGiven && SavedText(editor) == untouched.GetText())
            diagramOut->CopyFrom(diagram);
        else if (editor)
            editor->SaveJson(diagramOut);
    }
    bool changed = std::strcmp(nameOut->GetText(), name ? name : "") != 0 ||
                   std::strcmp(textOut->GetText(), text ? text : "") != 0;
    if (diagramOut && diagram && diagramOut->GetCompactText() != diagram->GetCompactText().GetText())
        changed = true;
    return changed;
}
