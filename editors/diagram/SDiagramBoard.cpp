/*
 * Holds a diagram's boxes, the links between them, the selection and the focus, and loads, saves,
 * copies and pastes them as JSON, asking the owner to make boxes and undo records. m_boxes owns
 * the boxes, which DestroyBox and Clear delete; m_links keys each link by its two boxes, lower
 * identifier first, and keeps the sides its line leaves from. Load renumbers identifiers before
 * adding links, since link keys sort by identifier. Edits record undo records when the owner's
 * DIAGRAM_OPTION_UNDO is set, and hooks such as OnDeleteBox, OnUnlink and OnPaste run around the
 * changes.
 */
#include "editors/diagram/SDiagramBoard.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SJsonParse.h"
#include "editors/SIdentifiers.h"
#include "editors/diagram/SDiagramOwner.h"
#include "editors/diagram/SDiagramUndo.h"

// Orders links by the identifier of a, then of b, and only for equal identifiers by box address,
// so distinct boxes that share an identifier still give distinct keys.
bool SMapCmp<DIAGRAMCTRL_LINK>::operator()(const DIAGRAMCTRL_LINK& first, const DIAGRAMCTRL_LINK& second) const
{
    if (first.a->m_id != second.a->m_id)
        return first.a->m_id < second.a->m_id;
    if (first.b->m_id != second.b->m_id)
        return first.b->m_id < second.b->m_id;
    if (first.a != second.a)
        return std::less<SDiagramBox*>()(first.a, second.a);
    return std::less<SDiagramBox*>()(first.b, second.b);
}

// Side 1 is the middle of the left edge, 2 of the right edge and 3 of the bottom edge; any other
// side, 0 included, is the top middle. For {10, 20, 40, 30}, side 2 gives {50, 35}.
VEC2 SDiagramAnchor(const REC2& rect, int side)
{
    switch (side)
    {
    case 1:
        return {rect.x, rect.y + rect.h / 2};
    case 2:
        return {rect.x + rect.w, rect.y + rect.h / 2};
    case 3:
        return {rect.x + rect.w / 2, rect.y + rect.h};
    default:
        return {rect.x + rect.w / 2, rect.y};
    }
}

namespace
{
// A record of the owner's factory, as the class the type stands for; one of
// another class is not used.
template <class T>
T* MakeRecord(SDiagramOwner* owner, int type)
{
    // A null from the factory gives a null record, and callers then skip recording.
    SDiagramUndo* made = owner->CreateUndo(type);
    T* record = dynamic_cast<T*>(made);
    if (!record)
        delete made;
    return record;
}

int ReadInt32(const SJsonObj* json, const char* name)
{
    // Keeps only the low 32 bits of the read value, as a signed int, so a stored value too large
    // for int wraps instead of failing the conversion.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(json->ReadInt(name))));
}

// The key of a link between two boxes: a the lower identifier, the second
// box given when both are equal.
DIAGRAMCTRL_LINK MakeKey(SDiagramBox* x, SDiagramBox* y)
{
    if (x->m_id < y->m_id)
        return {x, y, 0, 0, 0};
    return {y, x, 0, 0, 0};
}
}  // namespace

SDiagramBoard::SDiagramBoard(SDiagramOwner* owner) : m_owner(owner)
{
    Clear();
}

SDiagramBoard::~SDiagramBoard()
{
    Clear();
}

void SDiagramBoard::Clear()
{
    m_focus = nullptr;
    // Focus and selection point into m_boxes, so they are emptied before those boxes are deleted.
    m_selection.SetCount(0);
    m_links.RemoveAll();
    for (int i = 0; i < m_boxes.GetCount(); i++)
    {
        // The owner is told while the box still exists. This is the only place here that allows a
        // null owner.
        if (m_owner)
            m_owner->ForgetBox(m_boxes[i]);
        delete m_boxes[i];
    }
    m_boxes.SetCount(0);
    // Identifiers start again from 1, the lowest one SNumberIdentifiers hands out.
    m_nextId = 1;
    m_modified = false;
    m_data = "";
    m_grid = 1;
    m_scrollX = 0;
    m_scrollY = 0;
}

// ---- Loading and saving -----------------------------------------------------

bool SDiagramBoard::MakeBoxes(SJsonArray* array, const DIAGRAM_LOAD_OFFSET* offset, SArray<SDiagramBox*>& made)
{
    // Stops at the first element that is not an object, has a type the owner cannot make or fails
    // to load. Boxes made before it stay both in m_boxes and in made.
    for (int i = 0; i < array->items.GetCount(); i++)
    {
        SJsonItem* element = array->items[i];
        if (!element || element->kind != JSON_KIND_OBJECT)
            return false;
        SDiagramBox* box = m_owner->CreateBox(ReadInt32(static_cast<SJsonObj*>(element), "type"));
        // A type without a class fails as a box that cannot load.
        if (!box)
            return false;
        // Board and owner are set before Load, so they are in place while the box loads.
        box->m_board = this;
        box->m_owner = m_owner;
        if (!box->Load(static_cast<SJsonObj*>(element), offset))
        {
            delete box;
            return false;
        }
        box->UpdateSize();
        m_boxes.Add(box);
        made.Add(box);
    }
    return true;
}

// Even on failure, out receives the boxes made before it, which lets Paste destroy exactly those.
bool SDiagramBoard::LoadBoxes(SJsonArray* array, const DIAGRAM_LOAD_OFFSET* offset, SArray<SDiagramBox*>* out)
{
    if (!array)
        return false;
    SArray<SDiagramBox*> made;
    const bool loaded = MakeBoxes(array, offset, made);
    if (out)
    {
        for (int i = 0; i < made.GetCount(); i++)
            out->Add(made[i]);
    }
    return loaded;
}

// Each box resolves its links for the given pass, in board order, stopping at the first that
// refuses. Paste runs passes 0 to m_linkPasses - 1 in turn.
bool SDiagramBoard::ResolveLinks(int pass)
{
    for (int i = 0; i < m_boxes.GetCount(); i++)
    {
        if (!m_boxes[i]->ResolveLinks(pass))
            return false;
    }
    return true;
}

// Same walk as ResolveLinks, stopping at the first box whose FinishLoad fails.
bool SDiagramBoard::FinishLoad()
{
    for (int i = 0; i < m_boxes.GetCount(); i++)
    {
        if (!m_boxes[i]->FinishLoad())
            return false;
    }
    return true;
}

bool SDiagramBoard::Load(SJsonObj* json, const DIAGRAM_LOAD_OFFSET* offset)
{
    // Read first but applied only in NumberBoxes, after the boxes exist.
    const int storedNext = ReadInt32(json, "nextid");
    m_data = json->ReadString("data");
    m_scrollX = SDiagramClampCoord(ReadInt32(json, "x"));
    m_scrollY = SDiagramClampCoord(ReadInt32(json, "y"));
    // A failure here leaves the boxes loaded so far on the board.
    if (!LoadBoxes(json->ReadArray("boxes"), offset, nullptr))
        return false;

    // Links name boxes by their stored identifiers: each names the first box
    // that holds it, and 0 names none.
    std::unordered_map<int, SDiagramBox*> byId;
    for (int i = 0; i < m_boxes.GetCount(); i++)
    {
        if (m_boxes[i]->m_id != 0)
            byId.emplace(m_boxes[i]->m_id, m_boxes[i]);
    }
    auto named = [&byId](const SJsonObj* link, const char* end) -> SDiagramBox* {
        const auto found = byId.find(ReadInt32(link, end));
        return found == byId.end() ? nullptr : found->second;
    };
    m_links.RemoveAll();
    SJsonArray* links = json->ReadArray("links");
    // A missing array is created in json itself, so the loop below walks an empty list.
    if (!links)
        links = json->SetArray("links");
    std::vector<std::pair<SDiagramBox*, SDiagramBox*>> ends;
    for (int i = 0; i < links->items.GetCount(); i++)
    {
        SJsonItem* element = links->items[i];
        if (!element || element->kind != JSON_KIND_OBJECT)
            continue;
        SDiagramBox* a = named(static_cast<SJsonObj*>(element), "a");
        SDiagramBox* b = named(static_cast<SJsonObj*>(element), "b");
        // A link needs two boxes of the board; anything else is skipped.
        if (a && b && a != b)
            ends.emplace_back(a, b);
    }
    // The links are keyed by the identifiers of their ends: they join the
    // board once every box has its own.
    if (!NumberBoxes(storedNext))
        return false;
    // AddLink drops a pair that is already linked in either order, so a link stored twice gives
    // one link.
    for (const auto& end : ends)
        AddLink(end.first, end.second);
    return true;
}

// Lets SNumberIdentifiers give new identifiers to boxes holding 0 and to later holders of a
// repeated one; the first holder keeps it. For example, ids 0, 5, 5 with storedNext 3 become 6, 5,
// 7 and m_nextId 8. Links already resolved by identifier stay on the first holder.
bool SDiagramBoard::NumberBoxes(int storedNext)
{
    SArray<int*> fields;
    for (SDiagramBox* box : m_boxes)
        fields.Add(&box->m_id);
    int next = storedNext;
    const int renumbered = SNumberIdentifiers(fields, true, &next);
    if (renumbered < 0)
        return false;
    m_nextId = next;
    // Renumbered identifiers differ from the stored ones, so the document counts as modified.
    if (renumbered > 0)
        m_modified = true;
    return true;
}

bool SDiagramBoard::Save(SJsonObj* json)
{
    json->SetInt("nextid", m_nextId);
    json->SetString("data", m_data);
    json->SetInt("x", m_scrollX);
    json->SetInt("y", m_scrollY);
    SJsonArray* boxes = json->SetArray("boxes");
    if (!boxes)
        return false;
    for (int i = 0; i < m_boxes.GetCount(); i++)
    {
        if (!m_boxes[i]->Save(boxes->AddObject(), m_boxes, false))
            return false;
    }
    SJsonArray* links = json->SetArray("links");
    if (!links)
        return false;
    // Links are written as their ends' identifiers and p. Their sides are not written; AddLink
    // chooses them again on load.
    for (const auto& entry : m_links)
    {
        SJsonObj* link = links->AddObject();
        link->SetInt("a", entry.first.a->m_id);
        link->SetInt("b", entry.first.b->m_id);
        link->SetInt("p", entry.first.p);
    }
    return true;
}

// ---- Boxes ------------------------------------------------------------------

void SDiagramBoard::GetBoxIds(const SArray<SDiagramBox*>& set, SArray<int>& out) const
{
    for (int i = 0; i < set.GetCount(); i++)
        out.Add(set[i]->m_id);
}

void SDiagramBoard::GetSelectedIds(SArray<int>& out) const
{
    GetBoxIds(m_selection, out);
}

// Identifier 0 never matches; otherwise returns the first box in board order that holds the id.
SDiagramBox* SDiagramBoard::FindBox(int id) const
{
    if (id == 0)
        return nullptr;
    for (int i = 0; i < m_boxes.GetCount(); i++)
    {
        if (m_boxes[i]->m_id == id)
            return m_boxes[i];
    }
    return nullptr;
}

// Returns false at the first unknown id, but boxes found before it stay appended to out.
bool SDiagramBoard::FindBoxesByIds(const SArray<int>& ids, SArray<SDiagramBox*>& out) const
{
    for (int i = 0; i < ids.GetCount(); i++)
    {
        SDiagramBox* box = FindBox(ids[i]);
        if (!box)
            return false;
        out.Add(box);
    }
    return true;
}

bool SDiagramBoard::HasBox(const SDiagramBox* box) const
{
    if (!box)
        return false;
    for (int i = 0; i < m_boxes.GetCount(); i++)
    {
        if (m_boxes[i] == box)
            return true;
    }
    return false;
}

// The anchors of the moved boxes' links are chosen once, after every box
// has its new rectangle: the same sides as re-anchoring after each box, in
// one walk over the links.
void SDiagramBoard::MoveBoxes(const SArray<SDiagramBox*>& set, int dx, int dy)
{
    // While this is set, UpdateLinkAnchorsOf does nothing, so no anchors are chosen during the
    // moves below.
    m_deferAnchors = true;
    for (int i = 0; i < set.GetCount(); i++)
    {
        SDiagramBox* box = set[i];
        // The sum is formed in 64 bits and then clamped, so a large dx cannot wrap the int
        // coordinate.
        box->m_x = SDiagramClampCoord(int64_t(box->m_x) + dx);
        box->m_y = SDiagramClampCoord(int64_t(box->m_y) + dy);
        box->UpdateSize();
    }
    m_deferAnchors = false;
    std::unordered_set<const SDiagramBox*> moved;
    for (int i = 0; i < set.GetCount(); i++)
        moved.insert(set[i]);
    for (auto& entry : m_links)
    {
        // The sides can change in place because the key's order uses only a, b and their
        // identifiers, so m_links stays ordered.
        if (moved.count(entry.first.a) || moved.count(entry.first.b))
            ChooseAnchors(const_cast<DIAGRAMCTRL_LINK&>(entry.first));
    }
}

// Union of the boxes' m_rect, computed in 64 bits, with width and height never negative.
// {0,0,10,10} and {20,5,5,5} give {0,0,25,10}; an empty set gives all zeros.
REC2 SDiagramBoard::GetBounds(const SArray<SDiagramBox*>& set)
{
    if (set.IsEmpty())
        return {0, 0, 0, 0};
    int64_t left = set[0]->m_rect.x, top = set[0]->m_rect.y;
    int64_t right = left + set[0]->m_rect.w, bottom = top + set[0]->m_rect.h;
    for (int i = 1; i < set.GetCount(); i++)
    {
        const REC2& r = set[i]->m_rect;
        left = std::min<int64_t>(left, r.x);
        top = std::min<int64_t>(top, r.y);
        right = std::max<int64_t>(right, int64_t(r.x) + r.w);
        bottom = std::max<int64_t>(bottom, int64_t(r.y) + r.h);
    }
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::max<int64_t>(0, right - left)),
            static_cast<int>(std::max<int64_t>(0, bottom - top))};
}

// The record saves the box alone and the selection and focus before the add. The box is then
// selected without a selection record of its own.
SDiagramBox* SDiagramBoard::AddBox(SDiagramBox* box)
{
    if (!box)
        return nullptr;
    if (m_owner->m_options & DIAGRAM_OPTION_UNDO)
    {
        auto* record = MakeRecord<SDiagramUndo_CreateBox>(m_owner, DIAGRAM_UNDO_CREATEBOX);
        if (record)
        {
            SArray<SDiagramBox*> set;
            set.Add(box);
            if (!box->Save(record->m_boxes->AddObject(), set, true))
            {
                // A box that cannot save is neither added nor deleted; the caller still holds it.
                delete record;
                return nullptr;
            }
            record->m_focusId = m_focus ? m_focus->m_id : 0;
            GetSelectedIds(record->m_previousSelection);
            record->m_created.Add(box->m_id);
            m_owner->AddUndo(record);
            OnUndoRecord(record);
        }
    }
    m_boxes.Add(box);
    Select(box, false);
    return box;
}

void SDiagramBoard::DestroyBox(SDiagramBox* box)
{
    // Links are collected first, because removing them while walking m_links would disturb the
    // walk.
    std::vector<DIAGRAMCTRL_LINK> links;
    GetLinksOf(box, links);
    for (int i = 0; i < static_cast<int>(links.size()); i++)
        m_links.Remove(links[i]);
    m_boxes.RemoveValue(box);
    m_selection.RemoveValue(box);
    if (m_focus == box)
        m_focus = nullptr;
    m_owner->ForgetBox(box);
    delete box;
}

int SDiagramBoard::DeleteBoxes(const SArray<SDiagramBox*>& set)
{
    if (!CanDeleteBoxes(set))
        return 0;
    // The boxes that go: those of this board that neither the box's nor any
    // of its links' veto keeps.
    SArray<SDiagramBox*> doomed;
    for (int i = 0; i < set.GetCount(); i++)
    {
        SDiagramBox* box = set[i];
        // Skips boxes of another board and repeats within set, so each box goes at most once.
        if (!HasBox(box) || doomed.Find(box) >= 0 || !CanDeleteBox(box))
            continue;
        std::vector<DIAGRAMCTRL_LINK> links;
        GetLinksOf(box, links);
        bool unlinkable = true;
        for (int j = 0; j < static_cast<int>(links.size()) && unlinkable; j++)
            unlinkable = CanUnlink(links[j].a, links[j].b);
        if (unlinkable)
            doomed.Add(box);
    }

    if (!doomed.IsEmpty() && (m_owner->m_options & DIAGRAM_OPTION_UNDO))
    {
        auto* record = MakeRecord<SDiagramUndo_DestroyBox>(m_owner, DIAGRAM_UNDO_DESTROYBOX);
        if (record)
        {
            for (int i = 0; i < doomed.GetCount(); i++)
            {
                // Each doomed box is saved with the whole doomed set as context. The record also
                // keeps every link with a doomed end as an identifier pair.
                if (!doomed[i]->Save(record->m_boxes->AddObject(), doomed, true))
                {
                    delete record;
                    // If any box fails to save, nothing is deleted and 0 is returned.
                    return 0;
                }
            }
            GetBoxIds(doomed, record->m_ids);
            for (const auto& entry : m_links)
            {
                if (doomed.Find(entry.first.a) >= 0 || doomed.Find(entry.first.b) >= 0)
                {
                    record->m_linkA.Add(entry.first.a->m_id);
                    record->m_linkB.Add(entry.first.b->m_id);
                }
            }
            m_owner->AddUndo(record);
            OnUndoRecord(record);
        }
    }

    for (int i = 0; i < doomed.GetCount(); i++)
    {
        SDiagramBox* box = doomed[i];
        OnDeleteBox(box);
        // A hook may have deleted the box through the board already.
        if (!HasBox(box))
            continue;
        // Links are looked up again after the hook, which may have changed them. OnUnlink runs for
        // each before DestroyBox removes them.
        std::vector<DIAGRAMCTRL_LINK> links;
        GetLinksOf(box, links);
        for (int j = 0; j < static_cast<int>(links.size()); j++)
            OnUnlink(links[j].a, links[j].b);
        // Checked again, since an OnUnlink hook may have removed the box too.
        if (HasBox(box))
            DestroyBox(box);
    }
    // Runs once even when no box went, though not when CanDeleteBoxes refused the set.
    OnBoxesDeleted();
    return doomed.GetCount();
}

// ---- Selection ----------------------------------------------------------------

bool SDiagramBoard::IsSelected(const SDiagramBox* box) const
{
    for (int i = 0; i < m_selection.GetCount(); i++)
    {
        if (m_selection[i] == box)
            return true;
    }
    return false;
}

// Snapshots selection and focus before a change. Returns null when not recording, when undo is off
// or when the owner gives no record of this class.
SDiagramUndo_SelectBox* SDiagramBoard::CreateSelectUndo(bool record)
{
    if (!record || !(m_owner->m_options & DIAGRAM_OPTION_UNDO))
        return nullptr;
    auto* undo = MakeRecord<SDiagramUndo_SelectBox>(m_owner, DIAGRAM_UNDO_SELECTBOX);
    if (!undo)
        return nullptr;
    GetSelectedIds(undo->m_oldSelection);
    undo->m_oldFocus = m_focus ? m_focus->m_id : 0;
    return undo;
}

// Adds the state after the change and hands the record to the owner. A null record is ignored, so
// callers pass CreateSelectUndo's result unchecked.
bool SDiagramBoard::CommitSelectUndo(SDiagramUndo_SelectBox* record)
{
    if (!record)
        return false;
    GetSelectedIds(record->m_newSelection);
    record->m_newFocus = m_focus ? m_focus->m_id : 0;
    m_owner->AddUndo(record);
    OnUndoRecord(record);
    return true;
}

void SDiagramBoard::ClearSelection(bool record)
{
    // An empty selection leaves the focus as it is and calls no hook.
    if (m_selection.IsEmpty())
        return;
    SDiagramUndo_SelectBox* undo = CreateSelectUndo(record);
    m_selection.SetCount(0);
    m_focus = nullptr;
    CommitSelectUndo(undo);
    OnFocusChanged(m_focus);
}

// A null box empties selection and focus. A record is made even when nothing changes.
void SDiagramBoard::Select(SDiagramBox* box, bool record)
{
    SDiagramUndo_SelectBox* undo = CreateSelectUndo(record);
    m_selection.SetCount(0);
    if (box)
        m_selection.Add(box);
    m_focus = box;
    CommitSelectUndo(undo);
    OnFocusChanged(m_focus);
}

// Makes no undo record and calls no focus hook. The focus is kept only if it is in list, otherwise
// it is the first entry.
void SDiagramBoard::RestoreSelection(const SArray<SDiagramBox*>& list, SDiagramBox* focus)
{
    m_selection.SetCount(0);
    for (int i = 0; i < list.GetCount(); i++)
        m_selection.Add(list[i]);
    if (list.IsEmpty())
        m_focus = nullptr;
    else
        m_focus = list.Find(focus) >= 0 ? focus : list[0];
}

void SDiagramBoard::SetSelection(const SArray<SDiagramBox*>& set, SDiagramBox* focus, bool record)
{
    SDiagramUndo_SelectBox* undo = CreateSelectUndo(record);
    RestoreSelection(set, focus);
    CommitSelectUndo(undo);
    OnFocusChanged(m_focus);
}

// Adds the boxes not yet selected and focuses set[0], whether or not it was already selected.
void SDiagramBoard::AddToSelection(const SArray<SDiagramBox*>& set)
{
    if (set.IsEmpty())
        return;
    SDiagramUndo_SelectBox* undo = CreateSelectUndo(true);
    for (int i = 0; i < set.GetCount(); i++)
    {
        if (!IsSelected(set[i]))
            m_selection.Add(set[i]);
    }
    m_focus = set[0];
    CommitSelectUndo(undo);
    OnFocusChanged(m_focus);
}

void SDiagramBoard::ToggleSelect(SDiagramBox* box)
{
    if (!box)
        return;
    // Deselecting makes no undo record, while selecting does. A deselected focus passes to the
    // first remaining selected box.
    if (IsSelected(box))
    {
        m_selection.RemoveValue(box);
        if (m_focus == box)
            m_focus = m_selection.IsEmpty() ? nullptr : m_selection[0];
        OnFocusChanged(m_focus);
        return;
    }
    SDiagramUndo_SelectBox* undo = CreateSelectUndo(true);
    m_selection.Add(box);
    m_focus = box;
    CommitSelectUndo(undo);
    OnFocusChanged(m_focus);
}

// before picks boxes whose m_x lies left of x, otherwise those at or right of it, so a box exactly
// at x falls in the second group.
void SDiagramBoard::SelectFromX(int x, bool before)
{
    SArray<SDiagramBox*> found;
    for (int i = 0; i < m_boxes.GetCount(); i++)
    {
        if (before ? m_boxes[i]->m_x < x : m_boxes[i]->m_x >= x)
            found.Add(m_boxes[i]);
    }
    AddToSelection(found);
    m_owner->Repaint();
}

// ---- Links ----------------------------------------------------------------------

void SDiagramBoard::ChooseAnchors(DIAGRAMCTRL_LINK& link)
{
    float best = 16777215.0f;
    link.sideA = 0;
    link.sideB = 0;
    // Tries all 16 side pairs and keeps the first with the smallest squared distance between
    // anchors, so ties go to the lower side of a, then of b. Boxes {0,0,10,10} and {20,0,10,10}
    // get sides 2 and 1, at distance 100.
    for (int i = 0; i < 4; i++)
    {
        const VEC2 from = SDiagramAnchor(link.a->m_rect, i);
        for (int j = 0; j < 4; j++)
        {
            const VEC2 to = SDiagramAnchor(link.b->m_rect, j);
            // 64 bits: boxes far apart would overflow a 32-bit square.
            const int64_t dx = int64_t(to.x) - from.x;
            const int64_t dy = int64_t(to.y) - from.y;
            const float distance = static_cast<float>(dx * dx + dy * dy);
            if (distance < best)
            {
                best = distance;
                link.sideA = static_cast<uint8_t>(i);
                link.sideB = static_cast<uint8_t>(j);
            }
        }
    }
}

// Ignores null ends, a box linked to itself and pairs already linked in either order. The key gets
// its sides before insertion.
void SDiagramBoard::AddLink(SDiagramBox* x, SDiagramBox* y)
{
    if (!x || !y || x == y)
        return;
    if (FindLink(x, y))
        return;
    DIAGRAMCTRL_LINK key = MakeKey(x, y);
    ChooseAnchors(key);
    m_links.Add(key, false);
}

bool SDiagramBoard::FindLink(SDiagramBox* x, SDiagramBox* y) const
{
    if (!x || !y)
        return false;
    // Both orders are tried because boxes sharing one identifier give different keys depending on
    // argument order.
    return m_links.Contains(MakeKey(x, y)) || m_links.Contains(MakeKey(y, x));
}

void SDiagramBoard::EraseLink(SDiagramBox* x, SDiagramBox* y)
{
    if (!x || !y)
        return;
    // The reverse order is tried only when the first key is not present.
    if (!m_links.Remove(MakeKey(x, y)))
        m_links.Remove(MakeKey(y, x));
}

void SDiagramBoard::GetLinksOf(const SDiagramBox* box, std::vector<DIAGRAMCTRL_LINK>& out) const
{
    for (const auto& entry : m_links)
    {
        if (entry.first.a == box || entry.first.b == box)
            out.push_back(entry.first);
    }
}

// All or nothing: if CanUnlink refuses any link, none is removed. OnUnlink runs for every link
// before any leaves m_links. The record lists the links as identifier pairs and is dropped when
// the box had no links.
void SDiagramBoard::RemoveLinksOf(SDiagramBox* box)
{
    if (!box)
        return;
    std::vector<DIAGRAMCTRL_LINK> links;
    GetLinksOf(box, links);
    for (int i = 0; i < static_cast<int>(links.size()); i++)
    {
        if (!CanUnlink(links[i].a, links[i].b))
            return;
    }
    SDiagramUndo_Link* record = nullptr;
    if (m_owner->m_options & DIAGRAM_OPTION_UNDO)
        record = MakeRecord<SDiagramUndo_Link>(m_owner, DIAGRAM_UNDO_LINK);
    for (int i = 0; i < static_cast<int>(links.size()); i++)
        OnUnlink(links[i].a, links[i].b);
    for (int i = 0; i < static_cast<int>(links.size()); i++)
        m_links.Remove(links[i]);
    if (!record)
        return;
    for (int i = 0; i < static_cast<int>(links.size()); i++)
    {
        record->m_from.Add(links[i].a->m_id);
        record->m_to.Add(links[i].b->m_id);
    }
    if (record->m_from.IsEmpty())
    {
        delete record;
        return;
    }
    m_owner->AddUndo(record);
    OnUndoRecord(record);
}

void SDiagramBoard::UpdateLinkAnchors()
{
    // Every link gets its sides chosen again, even while m_deferAnchors is set.
    for (auto& entry : m_links)
        ChooseAnchors(const_cast<DIAGRAMCTRL_LINK&>(entry.first));
}

void SDiagramBoard::UpdateLinkAnchorsOf(const SDiagramBox* box)
{
    // Skipped during MoveBoxes, which chooses anchors once after all the moves.
    if (m_deferAnchors)
        return;
    for (auto& entry : m_links)
    {
        if (entry.first.a == box || entry.first.b == box)
            ChooseAnchors(const_cast<DIAGRAMCTRL_LINK&>(entry.first));
    }
}

// ---- Clipboard ------------------------------------------------------------------

bool SDiagramBoard::Copy()
{
    // Writes the owner's signature and the selected boxes, each saved with the whole selection as
    // context, as compact JSON. An empty selection still copies a clip with no boxes.
    SJsonObj clip;
    clip.SetString("signature", m_owner->m_signature);
    SJsonArray* boxes = clip.SetArray("boxes");
    for (int i = 0; i < m_selection.GetCount(); i++)
    {
        if (!m_selection[i]->Save(boxes->AddObject(), m_selection, false))
            return false;
    }
    return m_owner->SetClipboardText(clip.GetCompactText());
}

bool SDiagramBoard::Cut()
{
    if (!Copy())
        return false;
    if (!m_selection.IsEmpty())
    {
        SArray<SDiagramBox*> selection;
        // A copy is passed because DestroyBox changes m_selection while DeleteBoxes walks it.
        // Boxes a veto kept stay selected until ClearSelection, which makes no undo record.
        selection.Copy(m_selection);
        DeleteBoxes(selection);
        ClearSelection(false);
    }
    return true;
}

bool SDiagramBoard::Paste(const VEC2* point, const char* text)
{
    const SString source = text ? SString(text) : m_owner->GetClipboardText();
    // The leading brace is checked here, and parsing starts after it.
    if (source.IsEmpty() || source.GetText()[0] != '{')
        return false;
    SJsonObj clip;
    if (!SJsonParseObject(source.GetText() + 1, &clip))
        return false;
    // A clip carrying another owner's signature is refused.
    if (std::strcmp(clip.ReadString("signature"), m_owner->m_signature.GetText()) != 0)
        return false;
    SJsonArray* boxes = clip.ReadArray("boxes");
    if (!boxes)
        return false;

    // The boxes are made on a scratch board first, numbered, and saved again:
    // only boxes that load whole reach this board.
    SDiagramBoard scratch(m_owner);
    SArray<SDiagramBox*> made;
    if (!scratch.MakeBoxes(boxes, nullptr, made))
        return false;
    // Link passes run on the scratch boxes, so a failure refuses the paste before this board
    // changes.
    for (int pass = 0; pass < m_owner->m_linkPasses; pass++)
    {
        for (int i = 0; i < made.GetCount(); i++)
        {
            if (!made[i]->ResolveLinks(pass))
                return false;
        }
    }
    // New identifiers run from m_nextId in clip order, and the paste is refused if any would reach
    // INT32_MAX. m_nextId 7 and three boxes give 7, 8, 9 and next 10. m_nextId itself advances
    // only later.
    int64_t next = m_nextId;
    for (int i = 0; i < made.GetCount(); i++)
    {
        if (next >= INT32_MAX)
            return false;
        made[i]->m_id = static_cast<int>(next++);
    }
    // Resaved with the new identifiers; the scratch board deletes its own boxes on return.
    SJsonArray numbered;
    for (int i = 0; i < made.GetCount(); i++)
    {
        if (!made[i]->Save(numbered.AddObject(), made, false))
            return false;
    }

    // The clip moves so its top-left lands on point, else on the left-drag point, else four grid
    // steps right of and below the selection's top-left when something has focus; otherwise it
    // keeps its place. If SDiagramGrid gives 10, a selection at {100,50} and a clip at {0,0} give
    // offset {140,90}.
    const REC2 bounds = GetBounds(made);
    VEC2 drag;
    int64_t dx = 0, dy = 0;
    if (point)
    {
        dx = int64_t(point->x) - bounds.x;
        dy = int64_t(point->y) - bounds.y;
    }
    else if (m_owner->GetLeftDragPoint(&drag))
    {
        dx = int64_t(drag.x) - bounds.x;
        dy = int64_t(drag.y) - bounds.y;
    }
    else if (m_focus)
    {
        const REC2 selected = GetBounds(m_selection);
        dx = int64_t(selected.x) + 4 * int64_t(SDiagramGrid(m_grid)) - bounds.x;
        dy = int64_t(selected.y) + 4 * int64_t(SDiagramGrid(m_grid)) - bounds.y;
    }
    const DIAGRAM_LOAD_OFFSET offset = {SDiagramClampCoord(dx), SDiagramClampCoord(dy), true};

    // From here on a failure takes back every box this paste added.
    SArray<SDiagramBox*> pasted;
    SDiagramUndo_CreateBox* record = nullptr;
    // LoadBoxes appends to m_boxes, so ResolveLinks then walks every box on the board, not only
    // the pasted ones.
    bool done = LoadBoxes(&numbered, &offset, &pasted);
    for (int pass = 0; done && pass < m_owner->m_linkPasses; pass++)
        done = ResolveLinks(pass);
    if (done)
    {
        m_nextId = static_cast<int>(next);
        OnPaste(pasted);
        if (m_owner->m_options & DIAGRAM_OPTION_UNDO)
        {
            record = MakeRecord<SDiagramUndo_CreateBox>(m_owner, DIAGRAM_UNDO_CREATEBOX);
            // OnPaste may remove pasted boxes. A record counts as complete only if every pasted
            // box is still here and saves; otherwise the whole paste is taken back.
            for (int i = 0; record && done && i < pasted.GetCount(); i++)
                done = HasBox(pasted[i]) && pasted[i]->Save(record->m_boxes->AddObject(), pasted, true);
        }
    }
    if (!done)
    {
        // Pasted boxes still here are destroyed without hooks. m_nextId keeps its new value when
        // the failure came from the undo record.
        delete record;
        for (int i = 0; i < pasted.GetCount(); i++)
        {
            if (HasBox(pasted[i]))
                DestroyBox(pasted[i]);
        }
        return false;
    }
    if (record)
    {
        // The selection and focus are still those from before the paste, because RestoreSelection
        // has not run yet.
        record->m_focusId = m_focus ? m_focus->m_id : 0;
        GetSelectedIds(record->m_previousSelection);
        GetBoxIds(pasted, record->m_created);
        m_owner->AddUndo(record);
        OnUndoRecord(record);
    }
    // The pasted boxes become the selection, the first one focused, with no selection undo record.
    RestoreSelection(pasted, nullptr);
    OnFocusChanged(m_focus);
    return true;
}
