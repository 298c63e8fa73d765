/*
 * Implements the graph editor's undo records. Create maps a type number to a new record of that
 * kind. Each record reaches the board through its owner when it runs and looks up boxes and plugs
 * by id at that moment. Box records rebuild boxes from saved JSON through LoadBoxesWhole, which
 * also runs every link pass. The expand, move, link and selection records apply one of two stored
 * arrays or flags. Most records return false when there is no board or a lookup fails.
 */
#include "editors/graph/SGraphUndo.h"

#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "editors/graph/SGraphBoard.h"
#include "editors/graph/SGraphBox.h"
#include "editors/graph/SGraphOwner.h"
#include "editors/graph/SGraphPlug.h"

SGraphUndo* SGraphUndo::Create(SGraphOwner* owner, int type)
{
    switch (type)
    {
        case GRAPH_UNDO_ADDPLUG: return new SGraphUndo_AddPlug(owner);
        case GRAPH_UNDO_CREATEBOX: return new SGraphUndo_CreateBox(owner);
        case GRAPH_UNDO_DESTROYBOX: return new SGraphUndo_DestroyBox(owner);
        case GRAPH_UNDO_EXPAND: return new SGraphUndo_Expand(owner);
        case GRAPH_UNDO_LINK: return new SGraphUndo_Link(owner);
        case GRAPH_UNDO_MOVEBOX: return new SGraphUndo_MoveBox(owner);
        case GRAPH_UNDO_REMOVEPLUG: return new SGraphUndo_RemovePlug(owner);
        case GRAPH_UNDO_SELECTBOX: return new SGraphUndo_SelectBox(owner);
        default: return nullptr;
    }
}

SGraphBoard* SGraphUndo::Board() const
{
    return owner ? owner->GetBoard() : nullptr;
}

bool SGraphUndo::ResolveAll() const
{
    SGraphBoard* board = Board();
    // Passes run in ascending order, and the first failing pass stops the rest.
    for (int pass = 0; pass < owner->GetLinkPasses(); pass++)
    {
        if (!board->ResolveLinks(pass))
            return false;
    }
    return true;
}

bool SGraphUndo::LoadBoxesWhole(SJsonArray* saved, SArray<SGraphBox*>* loaded) const
{
    SGraphBoard* board = Board();
    if (board->LoadBoxes(saved, nullptr, loaded) && ResolveAll())
        return true;
    // RemoveBoxes runs when either step fails, including when every box loaded but a link pass
    // failed afterwards.
    board->RemoveBoxes(*loaded);
    return false;
}

void SGraphUndo::SetSelection(const SArray<SGraphBox*>& list, SGraphBox* focusBox) const
{
    Board()->ApplySelection(list, focusBox);
}

// --- Plugs ---------------------------------------------------------------------

SGraphUndo_AddPlug::SGraphUndo_AddPlug(SGraphOwner* graphOwner) : SGraphUndo(graphOwner), plug(new SJsonObj())
{
}

SGraphUndo_AddPlug::~SGraphUndo_AddPlug()
{
    delete plug;
}

bool SGraphUndo_AddPlug::TakeOut()
{
    SGraphBoard* board = Board();
    SGraphBox* box = board ? board->FindBoxById(boxId) : nullptr;
    if (!box || plugId == 0)
        return false;
    // The up plug is held apart from the plugs list, so it is matched on its own before the list
    // is searched.
    if (box->upPlug && box->upPlug->id == plugId)
        return box->RemovePlug(box->upPlug);
    for (SGraphPlug* candidate : box->plugs)
    {
        if (candidate->id == plugId)
            return box->RemovePlug(candidate);
    }
    return false;
}

bool SGraphUndo_AddPlug::PutBack()
{
    SGraphBoard* board = Board();
    SGraphBox* box = board ? board->FindBoxById(boxId) : nullptr;
    if (!box)
        return false;
    SGraphPlug* made = new SGraphPlug(box);
    // The plug is rebuilt from its saved JSON and then given the owner's link passes one by one;
    // any failed step skips the rest.
    bool done = made->Load(plug);
    for (int pass = 0; done && pass < owner->GetLinkPasses(); pass++)
        done = made->ResolveLinks(pass);
    if (!done)
    {
        // Links a pass made before failing go with the plug: nothing may keep
        // pointing at it.
        made->DetachAll();
        delete made;
        return false;
    }
    // A negative index or one past the end appends. Example: with 3 plugs, index 3 goes through
    // InsertAt at the end, while index 5 goes through Add.
    if (plugIndex < 0 || plugIndex > box->plugs.GetCount())
        box->plugs.Add(made);
    else
        box->plugs.InsertAt(made, plugIndex);
    // The box is resized to fit its new plug list.
    box->UpdateSize();
    return true;
}

// --- Boxes ---------------------------------------------------------------------

SGraphUndo_CreateBox::SGraphUndo_CreateBox(SGraphOwner* graphOwner) : SGraphUndo(graphOwner), boxes(new SJsonArray())
{
}

SGraphUndo_CreateBox::~SGraphUndo_CreateBox()
{
    delete boxes;
}

bool SGraphUndo_CreateBox::Undo()
{
    SGraphBoard* board = Board();
    if (!board)
        return false;
    SArray<SGraphBox*> found;
    // Removes the pasted boxes named by the ids recorded at paste time, then restores the
    // selection and focus from before the paste.
    board->FindBoxesByIds(created, &found);
    board->RemoveBoxes(found);
    SArray<SGraphBox*> previous;
    board->FindBoxesByIds(previousSelection, &previous);
    SetSelection(previous, board->FindBoxById(previousFocusId));
    return true;
}

bool SGraphUndo_CreateBox::Redo()
{
    SGraphBoard* board = Board();
    if (!board)
        return false;
    SArray<SGraphBox*> loaded;
    if (!LoadBoxesWhole(boxes, &loaded))
        return false;
    // The rebuilt boxes become the selection, with no focus box given.
    SetSelection(loaded, nullptr);
    return true;
}

SGraphUndo_DestroyBox::SGraphUndo_DestroyBox(SGraphOwner* graphOwner) : SGraphUndo(graphOwner), boxes(new SJsonArray())
{
}

SGraphUndo_DestroyBox::~SGraphUndo_DestroyBox()
{
    delete boxes;
}

bool SGraphUndo_DestroyBox::Undo()
{
    SGraphBoard* board = Board();
    if (!board)
        return false;
    SArray<SGraphBox*> loaded;
    if (!LoadBoxesWhole(boxes, &loaded))
        return false;
    SetSelection(loaded, nullptr);
    if (!loaded.IsEmpty())
        board->AutoArrange(loaded[0], false, false);
    return true;
}

bool SGraphUndo_DestroyBox::Redo()
{
    SGraphBoard* board = Board();
    if (!board)
        return false;
    SArray<SGraphBox*> found;
    board->FindBoxesByIds(ids, &found);
    board->RemoveBoxes(found);
    // After the removal the layout is rearranged with no starting box.
    board->AutoArrange(nullptr, false, false);
    if (!found.IsEmpty())
    {
        SArray<SGraphBox*> none;
        SetSelection(none, nullptr);
    }
    return true;
}

// --- States, links, positions, selection ---------------------------------------------

bool SGraphUndo_Expand::Apply(const SArray<bool>& states)
{
    SGraphBoard* board = Board();
    SArray<SGraphBox*> found;
    // States pair with found boxes by position. There must be at least as many states as boxes
    // found; fewer refuses the whole step before any box changes.
    if (!board || !board->FindBoxesByIds(ids, &found) || states.GetCount() < found.GetCount())
        return false;
    for (int i = 0; i < found.GetCount(); i++)
    {
        found[i]->expanded = states[i];
        found[i]->UpdateSize();
    }
    board->AutoArrange(nullptr, false, false);
    return true;
}

bool SGraphUndo_Link::Apply(bool present)
{
    SGraphBoard* board = Board();
    if (!board)
        return false;
    // Pairs are walked up to the shorter of the two arrays. A pair whose plug is not found is
    // skipped, and the step still reports success.
    for (int i = 0; i < sources.GetCount() && i < targets.GetCount(); i++)
    {
        SGraphPlug* a = board->FindPlugById(sources[i]);
        SGraphPlug* b = board->FindPlugById(targets[i]);
        if (!a || !b)
            continue;
        const bool linked = a->targets.Find(b) >= 0;
        if (present && !linked)
            a->Link(b, false);  // refuses a pair the kinds forbid
        else if (!present && linked)
            a->RemoveLinkTo(b);
    }
    return true;
}

bool SGraphUndo_MoveBox::Apply(const SArray<VEC2>& positions)
{
    SGraphBoard* board = Board();
    SArray<SGraphBox*> found;
    // Positions pair with found boxes by index under the same count rule as the expand record.
    // They are written as stored, without grid snapping, and each box is resized afterwards.
    if (!board || !board->FindBoxesByIds(ids, &found) || positions.GetCount() < found.GetCount())
        return false;
    for (int i = 0; i < found.GetCount(); i++)
    {
        found[i]->x = positions[i].x;
        found[i]->y = positions[i].y;
        found[i]->UpdateSize();
    }
    return true;
}

bool SGraphUndo_SelectBox::Apply(const SArray<int>& ids, int focusId)
{
    SGraphBoard* board = Board();
    SArray<SGraphBox*> found;
    // A failed lookup leaves the selection as it was. The focus id may name a box outside the
    // list.
    if (!board || !board->FindBoxesByIds(ids, &found))
        return false;
    SetSelection(found, board->FindBoxById(focusId));
    return true;
}
