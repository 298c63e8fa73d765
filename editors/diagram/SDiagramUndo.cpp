/*
 * Undo and redo of diagram edits; each record reaches the board through its owner and names boxes
 * only by identifier, so a record still works after its boxes are destroyed and made again. Create
 * and destroy records rebuild boxes from stored JSON copies with the board's loader and link
 * passes, and delete boxes by looking their identifiers up again. Link, move and select records
 * find their boxes again and then set links, positions or the selection. Steps that change the
 * selection report the board's focus through OnFocusChanged afterwards. Any record returns false
 * when its owner has no board.
 */
#include "editors/diagram/SDiagramUndo.h"

#include "core/SJsonArray.h"
#include "editors/diagram/SDiagramBoard.h"
#include "editors/diagram/SDiagramOwner.h"

namespace
{
// Makes the boxes of the JSON copies again, with their stored identifiers,
// and runs the link passes; a failure takes back every box it made.
bool Remake(SDiagramBoard* board, SJsonArray* boxes, SArray<SDiagramBox*>& made)
{
    bool done = board->LoadBoxes(boxes, nullptr, &made);
    // A pass runs only while the load and every earlier pass succeeded; the count comes from the
    // owner, so 2 gives passes 0 and 1.
    for (int pass = 0; done && pass < board->m_owner->m_linkPasses; pass++)
        done = board->ResolveLinks(pass);
    if (done)
        return true;
    for (int i = 0; i < made.GetCount(); i++)
    {
        // Only boxes still on the board are destroyed, so an entry that is already gone is not
        // destroyed a second time.
        if (board->HasBox(made[i]))
            board->DestroyBox(made[i]);
    }
    // Emptied so that a caller sees no made boxes after a failure.
    made.SetCount(0);
    return false;
}

// Deletes the boxes of the identifiers that are still on the board; the
// result of the search is not looked at. True when any box went.
bool DestroyFound(SDiagramBoard* board, const SArray<int>& ids)
{
    SArray<SDiagramBox*> found;
    board->FindBoxesByIds(ids, found);
    bool any = false;
    for (int i = 0; i < found.GetCount(); i++)
    {
        // Each found entry is checked again before it is destroyed; only an actual deletion sets
        // the result.
        if (board->HasBox(found[i]))
        {
            board->DestroyBox(found[i]);
            any = true;
        }
    }
    return any;
}
}  // namespace

SDiagramBoard* SDiagramUndo::Board() const
{
    // A record without an owner gets a null board, and each Undo and Redo treats that as failure.
    return m_owner ? m_owner->m_board : nullptr;
}

// ---- CreateBox -------------------------------------------------------------

SDiagramUndo_CreateBox::SDiagramUndo_CreateBox(SDiagramOwner* owner) : SDiagramUndo(owner), m_boxes(new SJsonArray)
{
}

SDiagramUndo_CreateBox::~SDiagramUndo_CreateBox()
{
    delete m_boxes;
}

bool SDiagramUndo_CreateBox::Undo()
{
    SDiagramBoard* board = Board();
    if (!board)
        return false;
    // The created boxes go first; the selection from before the creation is then found again by
    // identifier, together with its focus box.
    DestroyFound(board, m_created);
    SArray<SDiagramBox*> previous;
    board->FindBoxesByIds(m_previousSelection, previous);
    board->RestoreSelection(previous, board->FindBox(m_focusId));
    board->OnFocusChanged(board->m_focus);
    return true;
}

bool SDiagramUndo_CreateBox::Redo()
{
    SDiagramBoard* board = Board();
    SArray<SDiagramBox*> made;
    if (!board || !Remake(board, m_boxes, made))
        return false;
    // Redo selects every remade box and sets no focus box.
    board->RestoreSelection(made, nullptr);
    board->OnFocusChanged(board->m_focus);
    return true;
}

// ---- DestroyBox ------------------------------------------------------------

SDiagramUndo_DestroyBox::SDiagramUndo_DestroyBox(SDiagramOwner* owner) : SDiagramUndo(owner), m_boxes(new SJsonArray)
{
}

SDiagramUndo_DestroyBox::~SDiagramUndo_DestroyBox()
{
    delete m_boxes;
}

bool SDiagramUndo_DestroyBox::Undo()
{
    SDiagramBoard* board = Board();
    SArray<SDiagramBox*> made;
    if (!board || !Remake(board, m_boxes, made))
        return false;
    // Pairs are taken up to the shorter list. A link is added back only when both ends exist and
    // differ, so links to boxes that were never deleted come back as well.
    for (int i = 0; i < m_linkA.GetCount() && i < m_linkB.GetCount(); i++)
    {
        SDiagramBox* a = board->FindBox(m_linkA[i]);
        SDiagramBox* b = board->FindBox(m_linkB[i]);
        if (a && b && a != b)
            board->AddLink(a, b);
    }
    board->RestoreSelection(made, nullptr);
    board->OnFocusChanged(board->m_focus);
    return true;
}

bool SDiagramUndo_DestroyBox::Redo()
{
    SDiagramBoard* board = Board();
    if (!board)
        return false;
    // The selection is cleared and a null focus reported only when at least one box was actually
    // deleted; otherwise the board is left as it was.
    if (DestroyFound(board, m_ids))
    {
        board->RestoreSelection(SArray<SDiagramBox*>(), nullptr);
        board->OnFocusChanged(nullptr);
    }
    return true;
}

// ---- Link ------------------------------------------------------------------

void SDiagramUndo_Link::Apply(bool present)
{
    // The board is not checked here: Undo and Redo check it before calling.
    SDiagramBoard* board = Board();
    for (int i = 0; i < m_from.GetCount() && i < m_to.GetCount(); i++)
    {
        SDiagramBox* a = board->FindBox(m_from[i]);
        SDiagramBox* b = board->FindBox(m_to[i]);
        if (!a || !b || a == b || board->FindLink(a, b) == present)
            continue;
        if (present)
            board->AddLink(a, b);
        else
            board->EraseLink(a, b);
    }
}

bool SDiagramUndo_Link::Undo()
{
    if (!Board())
        return false;
    Apply(true);
    return true;
}

bool SDiagramUndo_Link::Redo()
{
    if (!Board())
        return false;
    Apply(false);
    return true;
}

// ---- MoveBox ---------------------------------------------------------------

bool SDiagramUndo_MoveBox::Place(const SArray<VEC2>& positions)
{
    SDiagramBoard* board = Board();
    SArray<SDiagramBox*> boxes;
    // The number of positions must equal the number of identifiers and the lookup must succeed;
    // otherwise nothing moves.
    if (!board || positions.GetCount() != m_ids.GetCount() || !board->FindBoxesByIds(m_ids, boxes))
        return false;
    for (int i = 0; i < boxes.GetCount(); i++)
    {
        // Stored positions are clamped to the coordinate limit. The size is updated after each
        // placement.
        boxes[i]->m_x = SDiagramClampCoord(positions[i].x);
        boxes[i]->m_y = SDiagramClampCoord(positions[i].y);
        boxes[i]->UpdateSize();
    }
    return true;
}

bool SDiagramUndo_MoveBox::Undo()
{
    return Place(m_old);
}

bool SDiagramUndo_MoveBox::Redo()
{
    return Place(m_new);
}

// ---- SelectBox ---------------------------------------------------------------

bool SDiagramUndo_SelectBox::Restore(const SArray<int>& ids, int focusId)
{
    SDiagramBoard* board = Board();
    SArray<SDiagramBox*> boxes;
    if (!board || !board->FindBoxesByIds(ids, boxes))
        return false;
    // The focus identifier is looked up on its own, apart from the selection list.
    board->RestoreSelection(boxes, board->FindBox(focusId));
    board->OnFocusChanged(board->m_focus);
    return true;
}

bool SDiagramUndo_SelectBox::Undo()
{
    return Restore(m_oldSelection, m_oldFocus);
}

bool SDiagramUndo_SelectBox::Redo()
{
    return Restore(m_newSelection, m_newFocus);
}
