// Editing the graph document: deletion, selection, tree layout, clipboard.

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SJsonValue.h"
#include "editors/graph/SGraphBoard.h"
#include "editors/graph/SGraphBox.h"
#include "editors/graph/SGraphPlug.h"
#include "editors/graph/SGraphUndo.h"

namespace
{
// Each layer of a tree lies this far right of its parent, and siblings this
// far below each other.
constexpr int TREE_COLUMN_GAP = 60;
constexpr int TREE_ROW_GAP = 10;

// Keeps the owner's content size while a scratch board lives: a board sets
// it when it is made and cleared, and a scratch board is not what the owner
// shows.
class ContentSizeKeeper
{
public:
    // Reads the owner's content size when made and writes it back when destroyed; the owner must
    // not be null.
    explicit ContentSizeKeeper(SGraphOwner* owner) : m_owner(owner), m_size(owner->GetContentSize()) {}
    ~ContentSizeKeeper() { m_owner->SetContentSize(m_size); }
    ContentSizeKeeper(const ContentSizeKeeper&) = delete;
    ContentSizeKeeper& operator=(const ContentSizeKeeper&) = delete;

private:
    SGraphOwner* m_owner;
    VEC2 m_size;
};

// Saturates a 64-bit value to the int range: 3,000,000,000 becomes INT_MAX, and values inside the
// range pass unchanged.
int ClampToInt(int64_t v)
{
    return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
}
}  // namespace

// --- Deletion -------------------------------------------------------------------

void SGraphBoard::DetachBox(SGraphBox* box)
{
    // Every link has both ends' lists, so the box's own plugs name every
    // link that touches it: no other box needs to be searched.
    if (box->upPlug)
        box->upPlug->DetachAll();
    for (SGraphPlug* plug : box->plugs)
        plug->DetachAll();
}

// Entries not on the board are ignored, and an entry named twice counts once, since the board pass
// meets each box only once.
void SGraphBoard::RemoveBoxes(const SArray<SGraphBox*>& list)
{
    if (list.IsEmpty())
        return;
    // One pass over the board whatever the list's size: deleting thousands
    // of boxes must not search the board for each of them. A sorted copy of
    // the list answers "is it leaving" without an allocation per box.
    std::vector<SGraphBox*> leaving(list.begin(), list.end());
    std::sort(leaving.begin(), leaving.end());
    auto isLeaving = [&](SGraphBox* box) { return std::binary_search(leaving.begin(), leaving.end(), box); };
    SArray<SGraphBox*> removed;
    // Kept boxes are moved down in place, so the board keeps its order: with boxes A, B, C and B
    // leaving, the board becomes A, C.
    int kept = 0;
    for (int i = 0; i < boxes.GetCount(); i++)
    {
        SGraphBox* box = boxes[i];
        if (isLeaving(box))
        {
            DetachBox(box);
            removed.Add(box);
        }
        else
            boxes[kept++] = box;
    }
    // When nothing of the list is on the board, selection, focus and memory stay untouched.
    if (removed.IsEmpty())
        return;
    boxes.SetCount(kept);
    kept = 0;
    for (int i = 0; i < selection.GetCount(); i++)
    {
        if (!isLeaving(selection[i]))
            selection[kept++] = selection[i];
    }
    selection.SetCount(kept);
    if (focus && isLeaving(focus))
        focus = nullptr;
    for (SGraphBox* box : removed)
    {
        // A null board marks a box as gone; DeleteBoxes checks it to skip boxes a hook removed.
        box->board = nullptr;
        // While a DeleteBoxes call is under way the boxes are parked, not freed, so pointers in
        // its list stay valid.
        if (deletionHold > 0)
            heldBoxes.Add(box);
        else
            delete box;
    }
}

// False for null or a box not on the board. With ask, the board may refuse and is told before the
// box goes; without it no hook runs. No undo record is made and the tree is not laid out again.
bool SGraphBoard::DeleteBox(SGraphBox* box, bool ask)
{
    if (!box || boxes.Find(box) < 0)
        return false;
    if (ask)
    {
        if (!CanDeleteBox(box))
            return false;
        OnDeleteBox(box);
    }
    SArray<SGraphBox*> one;
    one.Add(box);
    RemoveBoxes(one);
    return true;
}

int SGraphBoard::DeleteBoxes(const SArray<SGraphBox*>& list)
{
    // The board may refuse the whole list; then nothing is asked, recorded or deleted.
    if (!CanDeleteBoxes(list))
        return 0;
    // Only the boxes the board lets go are recorded: undo must not bring back
    // a second copy of a box that stayed.
    // A box named twice is asked and deleted once.
    std::vector<SGraphBox*> onBoard(boxes.begin(), boxes.end());
    std::sort(onBoard.begin(), onBoard.end());
    // taken marks board slots already met, so a duplicate in the list or a box not on the board is
    // dropped before CanDeleteBox is asked.
    std::vector<bool> taken(onBoard.size(), false);
    SArray<SGraphBox*> allowed;
    for (SGraphBox* box : list)
    {
        const auto at = std::lower_bound(onBoard.begin(), onBoard.end(), box);
        if (at == onBoard.end() || *at != box || taken[static_cast<size_t>(at - onBoard.begin())])
            continue;
        taken[static_cast<size_t>(at - onBoard.begin())] = true;
        if (CanDeleteBox(box))
            allowed.Add(box);
    }
    // Each allowed box is saved in full against the allowed set; if any save fails the record is
    // dropped and nothing is deleted, so the call returns 0.
    if (owner && (owner->GetGraphOptions() & GRAPH_OPTION_UNDO) && !allowed.IsEmpty())
    {
        SGraphUndo_DestroyBox* record = static_cast<SGraphUndo_DestroyBox*>(owner->CreateUndo(GRAPH_UNDO_DESTROYBOX));
        if (record)
        {
            for (SGraphBox* box : allowed)
            {
                if (!box->Save(record->boxes->AddObject(), allowed, true))
                {
                    delete record;
                    return 0;
                }
            }
            for (SGraphBox* box : allowed)
                record->ids.Add(box->id);
            owner->AddUndo(record);
            OnUndoRecord(record);
        }
    }
    // Each box is told of and unlinked in the list's order; all leave the
    // board in one pass afterwards, so a hook still finds the earlier ones
    // listed, without links, and never a deleted box. A box that a hook
    // took off the board meanwhile is skipped.
    int count = 0;
    // The hold makes RemoveBoxes park boxes, and a nested call from a hook parks them too; only
    // when the hold drops back to zero are they freed. Example: the outer call raises it to 1, a
    // nested call to 2 and back to 1, so nothing is freed until the outer call ends.
    deletionHold++;
    for (SGraphBox* box : allowed)
    {
        if (box->board != this)
            continue;
        OnDeleteBox(box);
        if (box->board != this)
            continue;
        DetachBox(box);
        // The count takes in only boxes still on the board after their hook and unlinked here.
        count++;
    }
    RemoveBoxes(allowed);
    if (--deletionHold == 0)
    {
        for (SGraphBox* box : heldBoxes)
            delete box;
        heldBoxes.SetCount(0);
    }
    // Without a box the tree is laid out from the first root, with no record; outside tree mode
    // this does nothing.
    AutoArrange(nullptr, false, false);
    OnBoxesDeleted();
    return count;
}

void SGraphBoard::DeleteSelected()
{
    if (selection.IsEmpty())
        return;
    SArray<SGraphBox*> list;
    // A copy is passed because RemoveBoxes edits the selection while the list is read.
    list.Copy(selection);
    DeleteBoxes(list);
    // Selection and focus are cleared even when the board kept some of the boxes.
    selection.SetCount(0);
    focus = nullptr;
    OnFocusChanged(nullptr);
}

// --- Selection ------------------------------------------------------------------

void SGraphBoard::GetSelectedIds(SArray<int>* out) const
{
    // Ids are appended; out is not cleared first.
    for (const SGraphBox* box : selection)
        out->Add(box->id);
}

SGraphUndo_SelectBox* SGraphBoard::CreateSelectUndo(bool record)
{
    // Null when not recording, without an owner or with undo off; otherwise the record holds the
    // selection and the focus id, 0 for none, from before the change, and CommitSelectUndo must
    // follow once the change is made.
    if (!record || !owner || !(owner->GetGraphOptions() & GRAPH_OPTION_UNDO))
        return nullptr;
    SGraphUndo_SelectBox* r = static_cast<SGraphUndo_SelectBox*>(owner->CreateUndo(GRAPH_UNDO_SELECTBOX));
    if (!r)
        return nullptr;
    GetSelectedIds(&r->oldSelection);
    r->oldFocusId = focus ? focus->id : 0;
    return r;
}

bool SGraphBoard::CommitSelectUndo(SGraphUndo_SelectBox* record)
{
    if (!record)
        return false;
    // A non-null record means CreateSelectUndo found an owner; the finished record passes to it.
    GetSelectedIds(&record->newSelection);
    record->newFocusId = focus ? focus->id : 0;
    owner->AddUndo(record);
    OnUndoRecord(record);
    return true;
}

// Records no undo. A focus box not in the list gives way to the list's first box.
void SGraphBoard::ApplySelection(const SArray<SGraphBox*>& list, SGraphBox* focusBox)
{
    if (list.IsEmpty())
    {
        selection.SetCount(0);
        focus = nullptr;
    }
    else
    {
        // The list may be the selection itself; copying it onto itself is skipped.
        if (&list != &selection)
            selection.Copy(list);
        focus = selection.Find(focusBox) >= 0 ? focusBox : selection[0];
    }
    OnFocusChanged(focus);
}

void SGraphBoard::ClearSelection(bool record)
{
    // An empty selection returns at once: no record and no focus hook.
    if (selection.IsEmpty())
        return;
    SGraphUndo_SelectBox* r = CreateSelectUndo(record);
    selection.SetCount(0);
    focus = nullptr;
    if (r)
        CommitSelectUndo(r);
    OnFocusChanged(nullptr);
}

void SGraphBoard::SetSelection(const SArray<SGraphBox*>& list, SGraphBox* focusBox, bool record)
{
    SGraphUndo_SelectBox* r = CreateSelectUndo(record);
    // The list is copied first, so the selection itself may be passed.
    SArray<SGraphBox*> copy;
    copy.Copy(list);
    if (copy.IsEmpty())
    {
        selection.SetCount(0);
        focus = nullptr;
    }
    else
    {
        selection.Copy(copy);
        focus = selection.Find(focusBox) >= 0 ? focusBox : selection[0];
    }
    if (r)
        CommitSelectUndo(r);
    OnFocusChanged(focus);
}

void SGraphBoard::ToggleSelect(SGraphBox* box)
{
    if (!box)
        return;
    // Removing a box records no undo; when it had the focus, the focus moves to the first box
    // left, or to none.
    if (selection.Find(box) >= 0)
    {
        selection.RemoveValue(box);
        if (focus == box)
            focus = selection.IsEmpty() ? nullptr : selection[0];
        OnFocusChanged(focus);
        return;
    }
    // Adding records undo and gives the new box the focus.
    SGraphUndo_SelectBox* r = CreateSelectUndo(true);
    selection.Add(box);
    focus = box;
    if (r)
        CommitSelectUndo(r);
    OnFocusChanged(focus);
}

void SGraphBoard::SelectFromX(int x, bool before)
{
    SArray<SGraphBox*> collected;
    for (SGraphBox* box : boxes)
    {
        // With before, boxes whose left edge lies left of x are taken, otherwise those at or right
        // of it; they join the current selection without duplicates, and the first in board order
        // takes the focus.
        if (before ? box->x < x : box->x >= x)
            collected.Add(box);
    }
    // No box on that side: no record and no hook.
    if (collected.IsEmpty())
        return;
    SGraphUndo_SelectBox* r = CreateSelectUndo(true);
    for (SGraphBox* box : collected)
    {
        if (selection.Find(box) < 0)
            selection.Add(box);
    }
    focus = collected[0];
    if (r)
        CommitSelectUndo(r);
    OnFocusChanged(focus);
}

SGraphUndo_MoveBox* SGraphBoard::CreateMoveUndo(bool record, const SArray<SGraphBox*>* list)
{
    // Old positions are taken for the listed boxes; with a null list the record starts empty, for
    // a layout pass to fill as it moves boxes.
    if (!record || !owner || !(owner->GetGraphOptions() & GRAPH_OPTION_UNDO))
        return nullptr;
    SGraphUndo_MoveBox* r = static_cast<SGraphUndo_MoveBox*>(owner->CreateUndo(GRAPH_UNDO_MOVEBOX));
    if (!r || !list)
        return r;
    for (const SGraphBox* box : *list)
    {
        r->ids.Add(box->id);
        r->oldPositions.Add({box->x, box->y});
    }
    return r;
}

// --- Tree layout ----------------------------------------------------------------

bool SGraphBoard::AutoArrange(SGraphBox* box, bool record, bool chained)
{
    // False outside tree mode or on an empty board.
    if (!IsTreeMode() || boxes.IsEmpty())
        return false;
    SGraphBox* root = nullptr;
    if (box)
    {
        // Parent links may form a cycle: the walk ends at the first box it
        // has passed before, and the last box reached is the root.
        SArray<SGraphBox*> passed;
        root = box;
        passed.Add(root);
        // Example: with A's parent B and B's parent A, a walk from A passes B, finds A already
        // passed and takes B as the root.
        for (SGraphBox* parent = root->GetParent(); parent && passed.Find(parent) < 0; parent = root->GetParent())
        {
            root = parent;
            passed.Add(root);
        }
    }
    else
    {
        // Without a box, the first box in board order that has no parent is the root; when every
        // box has one, as in a cycle, nothing is arranged.
        for (SGraphBox* candidate : boxes)
        {
            if (!candidate->GetParent())
            {
                root = candidate;
                break;
            }
        }
        if (!root)
            return false;
    }
    SGraphUndo_MoveBox* r = nullptr;
    if (record && (owner->GetGraphOptions() & GRAPH_OPTION_UNDO))
        r = static_cast<SGraphUndo_MoveBox*>(owner->CreateUndo(GRAPH_UNDO_MOVEBOX));
    // A collapsed root moves nothing, yet the call still returns true; an expanded root's children
    // are laid out from the root's own y down.
    if (root->expanded)
    {
        int runningY = root->y;
        root->ArrangeChildren(&runningY, r);
    }
    // A record with no moves is dropped, so undo gets no empty step.
    if (r && r->ids.IsEmpty())
    {
        delete r;
        r = nullptr;
    }
    if (r)
    {
        owner->AddUndo(r);
        OnUndoRecord(r);
        // With chained the owner is asked to chain this record to the one before it.
        if (chained)
            owner->ChainLastUndo();
    }
    return true;
}

// --- Clipboard ------------------------------------------------------------------

bool SGraphBoard::Copy()
{
    // The text is compact JSON with the owner's signature and one object per selected box, saved
    // against the selection as its set and not in full; a failed save returns false before the
    // clipboard is touched.
    SJsonObj clip;
    clip.SetString("signature", owner->GetClipboardSignature());
    SJsonArray* array = clip.SetArray("boxes");
    for (const SGraphBox* box : selection)
    {
        if (!box->Save(array->AddObject(), selection, false))
            return false;
    }
    return owner->SetClipboardText(clip.GetCompactText().GetText());
}

bool SGraphBoard::Cut()
{
    // The selection is deleted only once it is on the clipboard.
    if (!Copy())
        return false;
    DeleteSelected();
    return true;
}

bool SGraphBoard::Paste(const VEC2* point, const char* text)
{
    const SString source = text ? SString(text) : owner->GetClipboardText();
    // Text not starting with a brace is turned down before parsing; the signature must be a string
    // equal to the owner's, so text of any other kind is refused.
    if (source.IsEmpty() || source.GetText()[0] != '{')
        return false;
    SJsonObj clip;
    if (!clip.Parse(source.GetText()))
        return false;
    const SJsonItem* signature = clip.Get("signature");
    if (!signature || signature->kind != JSON_KIND_VALUE ||
        static_cast<const SJsonValue*>(signature)->type != JSON_TYPE_STRING ||
        std::strcmp(clip.ReadString("signature"), owner->GetClipboardSignature()) != 0)
        return false;
    SJsonArray* array = clip.ReadArray("boxes");
    if (!array)
        return false;

    // The boxes load on a scratch board first: only a text that loads and
    // links whole reaches this board.
    SArray<SGraphBox*> made;
    SJsonArray numbered;
    VEC2 offset;
    {
        // The keeper is declared before the scratch board, so the scratch board is destroyed first
        // and the keeper then restores the size it may have changed.
        ContentSizeKeeper keeper(owner);
        SGraphBoard scratch(owner);
        if (!scratch.LoadBoxes(array, nullptr, &made) || !scratch.NumberIdentifiers(false))
            return false;
        // Links resolve over as many passes as the owner asks for; any failing pass ends the paste
        // with nothing added here.
        for (int pass = 0; pass < owner->GetLinkPasses(); pass++)
        {
            if (!scratch.ResolveLinks(pass))
                return false;
        }
        // Every box, its up-plug and each plug get a fresh id from this board's counter, so pasted
        // ids cannot clash with ids already here; a counter at zero or below, or at INT_MAX,
        // refuses and ends the paste.
        auto take = [this](int* id) {
            if (nextId <= 0 || nextId == INT_MAX)
                return false;
            *id = nextId++;
            return true;
        };
        for (SGraphBox* box : made)
        {
            if (!take(&box->id) || (box->upPlug && !take(&box->upPlug->id)))
                return false;
            for (SGraphPlug* plug : box->plugs)
            {
                if (!take(&plug->id))
                    return false;
            }
        }
        // The renumbered boxes are saved against each other, and this text, not the scratch board,
        // is what loads onto this board.
        for (SGraphBox* box : made)
        {
            if (!box->Save(numbered.AddObject(), made, false))
                return false;
        }
        const REC2 group = GetBounds(made);
        int64_t dx = 0, dy = 0;
        // A given point puts the group's top-left on it. Example: point (500, 300) with the group
        // at (100, 80) gives an offset of (400, 220).
        if (point)
        {
            dx = int64_t(point->x) - group.x;
            dy = int64_t(point->y) - group.y;
        }
        else if (focus)
        {
            // With a focus, the group goes one step right of and below the selection's top-left.
            // The modulo binds first: grid 16 gives 16 - 4 + 20 = 32, grid 10 gives 30, and grid 0
            // gives 20.
            const int step = grid - 20 % std::max(grid, 1) + 20;
            const REC2 selected = GetBounds(selection);
            dx = int64_t(selected.x) - group.x + step;
            dy = int64_t(selected.y) - group.y + step;
        }
        else
        {
            // Otherwise the boxes are shifted by the view's centre in board units, with zoom
            // floored at 0.1. Example: view x 0 and width 800, zoom 2 and scrollX -100 give dx =
            // 400 / 2 + 100 = 300.
            const REC2 view = owner->GetInnerRect();
            const float zoom = owner->GetZoom() < 0.1f ? 0.1f : owner->GetZoom();
            const VEC2 shift = GetViewOffset();
            dx = int64_t((view.x + view.w / 2) / zoom) - scrollX;
            dy = int64_t((view.y + view.h / 2) / zoom) - shift.y;
        }
        // made lists boxes loaded on the scratch board; it is emptied before that board goes out
        // of scope.
        made.SetCount(0);
        // Each offset is clamped to the int range.
        offset = {ClampToInt(dx), ClampToInt(dy)};
    }

    // From here on a failure takes back every box this paste added.
    SArray<SGraphBox*> pasted;
    // Loading and linking take the same passes as on the scratch board; if either fails, every box
    // loaded so far is removed.
    bool done = LoadBoxes(&numbered, &offset, &pasted);
    for (int pass = 0; done && pass < owner->GetLinkPasses(); pass++)
        done = ResolveLinks(pass);
    if (!done)
    {
        RemoveBoxes(pasted);
        return false;
    }
    // Each box the board refuses is removed at once; i advances only past kept boxes, since
    // RemoveAt moves the next one into slot i.
    for (int i = 0; i < pasted.GetCount();)
    {
        if (CanPasteBox(pasted[i]))
        {
            i++;
            continue;
        }
        SArray<SGraphBox*> one;
        one.Add(pasted[i]);
        RemoveBoxes(one);
        pasted.RemoveAt(i);
    }
    // When no box is left the paste reports failure.
    if (pasted.IsEmpty())
        return false;
    OnPaste(pasted);
    // OnPaste runs before the record is made; a box it took off the board, or a failed save, drops
    // the record and removes every pasted box, so the paste fails with nothing left.
    if (owner->GetGraphOptions() & GRAPH_OPTION_UNDO)
    {
        SGraphUndo_CreateBox* record = static_cast<SGraphUndo_CreateBox*>(owner->CreateUndo(GRAPH_UNDO_CREATEBOX));
        if (record)
        {
            for (SGraphBox* box : pasted)
            {
                if (boxes.Find(box) < 0 || !box->Save(record->boxes->AddObject(), pasted, true))
                {
                    delete record;
                    RemoveBoxes(pasted);
                    return false;
                }
            }
            // The previous focus and selection are captured here, before the pasted boxes replace
            // them.
            record->previousFocusId = focus ? focus->id : 0;
            GetSelectedIds(&record->previousSelection);
            for (SGraphBox* box : pasted)
                record->created.Add(box->id);
            owner->AddUndo(record);
            OnUndoRecord(record);
        }
    }
    // The pasted boxes become the whole selection, the first one focused.
    selection.Copy(pasted);
    focus = pasted[0];
    OnFocusChanged(focus);
    return true;
}
