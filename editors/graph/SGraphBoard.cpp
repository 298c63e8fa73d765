/*
 * Implements the graph board's columns, extent, identifier look-ups, loading, saving and
 * scrolling. Loading runs in a fixed order: Load reads the counter, data, scroll offset, sections
 * and boxes; ResolveLinks then runs once per pass, each pass building and dropping a temporary
 * index of plugs by identifier; FinishLoad runs last. In document mode (GRAPH_OPTION_DOCUMENT) the
 * board's vertical scroll is the owner's scroll position, negated, instead of scrollY. Clear and
 * DeleteBoxes share deletionHold and heldBoxes, so that boxes cleared while a deletion runs are
 * only detached and are deleted later.
 */
#include "editors/graph/SGraphBoard.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "editors/SIdentifiers.h"
#include "editors/graph/SGraphBox.h"
#include "editors/graph/SGraphPlug.h"
#include "editors/graph/SGraphSection.h"

namespace
{
// Links within this distance outside the visible area are still drawn.
constexpr int LINK_CULL_MARGIN = 10;

int ReadInt32(const SJsonObj* object, const char* key)
{
    // Keeps the low 32 bits of what ReadInt returns and reads them as signed, so a stored
    // 0xFFFFFFFF loads as -1.
    return static_cast<int>(static_cast<uint32_t>(object->ReadInt(key)));
}

int LimitPosition(int v)
{
    // Bounds a loaded scroll offset to ±GRAPH_MAX_POSITION (2^28).
    return std::clamp(v, -GRAPH_MAX_POSITION, GRAPH_MAX_POSITION);
}
}  // namespace

SGraphBoard::SGraphBoard(SGraphOwner* graphOwner)
    : owner(graphOwner), nextId(1), modified(false), focus(nullptr), grid(8), scrollX(0), scrollY(0)
{
    // Inside a constructor this reaches SGraphBoard::Clear even for a derived board, so the grid
    // and extent are set from the owner.
    Clear();
}

SGraphBoard::~SGraphBoard()
{
    // Clear is virtual: a derived board is already gone here, so this runs
    // the board's own.
    SGraphBoard::Clear();
}

void SGraphBoard::Clear()
{
    sections.DeleteAll();
    focus = nullptr;
    selection.SetCount(0);
    if (deletionHold > 0)
    {
        // Cleared from a hook of DeleteBoxes: it deletes them when it ends.
        for (SGraphBox* box : boxes)
        {
            // The held box is unhooked from the board, so it no longer counts itself as part of
            // it.
            box->board = nullptr;
            heldBoxes.Add(box);
        }
        boxes.SetCount(0);
    }
    else
    {
        boxes.DeleteAll();
    }
    nextId = 1;
    data = "";
    modified = false;
    // Without an owner the grid falls back to 8.
    grid = owner ? owner->GetGrid() : 8;
    scrollX = 0;
    scrollY = 0;
    UpdateExtent();
}

bool SGraphBoard::IsTreeMode() const
{
    return owner && (owner->GetGraphOptions() & GRAPH_OPTION_TREE);
}

int SGraphBoard::Snap(int v) const
{
    // C++ % keeps the sign of v, so negative values move toward zero: with grid 8, 13 gives 8 and
    // -13 gives -8.
    return v - v % std::max(grid, 1);
}

// --- Columns -----------------------------------------------------------------

int SGraphBoard::GetSectionX(int index) const
{
    // Sums width plus gap of each column before index; an index past the count stops at the count.
    // With widths 100 and 200, index 2 gives 300 plus two gaps.
    int left = 0;
    for (int i = 0; i < index && i < sections.GetCount(); i++)
        left += sections[i]->width + GRAPH_SECTION_GAP;
    return left;
}

int SGraphBoard::GetSectionsWidth() const
{
    return GetSectionX(sections.GetCount());
}

int SGraphBoard::GetSectionAt(int x) const
{
    if (x < 0)
        return -1;
    // A point in a column's trailing gap fails the test there and passes it at the next column,
    // since that column starts at the gap's end.
    int left = 0;
    for (int i = 0; i < sections.GetCount(); i++)
    {
        if (x < left + sections[i]->width)
            return i;
        left += sections[i]->width + GRAPH_SECTION_GAP;
    }
    return -1;
}

SGraphSection* SGraphBoard::InsertSection(SGraphSection* after)
{
    SGraphSection* section = new SGraphSection();
    section->owner = owner;
    section->board = this;
    const int column = after ? sections.Find(after) : -1;
    int edge;
    if (column >= 0)
    {
        sections.InsertAt(section, column + 1);
        // After InsertAt, column + 1 is the new section's own index, so this is its left edge.
        edge = GetSectionX(column + 1);
    }
    else
    {
        sections.Add(section);
        edge = GetSectionsWidth();
    }
    for (SGraphBox* box : boxes)
    {
        if (box->x >= edge)
        {
            // Boxes shift by the new column's full width and gap; UpdateSize then recomputes their
            // rectangles from the new x.
            box->x += section->width + GRAPH_SECTION_GAP;
            box->UpdateSize();
        }
    }
    OnSectionsChanged();
    return section;
}

void SGraphBoard::DeleteSection(SGraphSection* section)
{
    const int index = section ? sections.Find(section) : -1;
    if (index < 0)
        return;
    const int deletedWidth = section->width;
    sections.RemoveAt(index);
    delete section;
    // Deleting the last column widens nothing. Otherwise, deleting a width of 100 next to a width
    // of 200 gives 300 plus one gap before LimitWidth. No box moves.
    if (index < sections.GetCount())
    {
        SGraphSection* next = sections[index];
        next->width = SGraphSection::LimitWidth(next->width + GRAPH_SECTION_GAP + deletedWidth, grid);
    }
    OnSectionsChanged();
}

// --- Extent ------------------------------------------------------------------

REC2 SGraphBoard::GetBounds(const SArray<SGraphBox*>& list)
{
    if (list.IsEmpty())
        return {0, 0, 0, 0};
    // Starts at the opposite extremes so that the first box sets all four edges.
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    for (const SGraphBox* box : list)
    {
        left = std::min(left, box->outer.x);
        top = std::min(top, box->outer.y);
        right = std::max(right, box->outer.x + box->outer.w);
        bottom = std::max(bottom, box->outer.y + box->outer.h);
    }
    return {left, top, right - left, bottom - top};
}

REC2 SGraphBoard::GetExtent() const
{
    REC2 extent = GetBounds(boxes);
    // Columns stretch the extent from 0 to their total width. With no boxes, the zero bounds
    // become 0..total.
    if (!sections.IsEmpty())
    {
        const int total = GetSectionsWidth();
        int left = extent.x;
        int right = extent.x + extent.w;
        if (left > 0)
            left = 0;
        if (right < total)
            right = total;
        extent.x = left;
        extent.w = right - left;
    }
    return extent;
}

void SGraphBoard::UpdateExtent()
{
    if (!owner || !(owner->GetGraphOptions() & GRAPH_OPTION_DOCUMENT))
        return;
    const int top = sections.IsEmpty() ? GRAPH_DOCUMENT_TOP_BARE : GRAPH_DOCUMENT_TOP;
    REC2 extent = GetExtent();
    // If any box lies above the top margin, all boxes move down together by the shortfall and snap
    // to the grid. With top 48 and extent.y 20, a box at y 20 moves to Snap(48) = 48 when the grid
    // is 8.
    if (extent.y < top)
    {
        const int down = top - extent.y;
        for (SGraphBox* box : boxes)
        {
            box->x = Snap(box->x);
            box->y = Snap(box->y + down);
            box->UpdateSize();
        }
        extent.y = top;
    }
    // Only the content height changes; the width stays the owner's.
    owner->SetContentSize({owner->GetContentSize().x, extent.y + extent.h});
}

// --- Look-ups ----------------------------------------------------------------

SGraphBox* SGraphBoard::FindBoxById(int id) const
{
    // Identifier 0 means none and never matches a box.
    if (id == 0)
        return nullptr;
    for (SGraphBox* box : boxes)
    {
        if (box->id == id)
            return box;
    }
    return nullptr;
}

bool SGraphBoard::FindBoxesByIds(const SArray<int>& ids, SArray<SGraphBox*>* out) const
{
    // A few identifiers: a scan each. Many (the records of a whole-board
    // edit): one index of the board, keeping the first box of an identifier
    // as the scan would.
    constexpr int SCAN_LIMIT = 8;
    if (ids.GetCount() <= SCAN_LIMIT)
    {
        for (int id : ids)
        {
            SGraphBox* box = FindBoxById(id);
            if (!box)
                return false;
            out->Add(box);
        }
        return true;
    }
    // (identifier, place on the board), sorted: the first entry of an
    // identifier is its first box.
    std::vector<std::pair<int, int>> byId;
    byId.reserve(static_cast<size_t>(boxes.GetCount()));
    for (int i = 0; i < boxes.GetCount(); i++)
        byId.emplace_back(boxes[i]->id, i);
    // Pairs order by identifier, then by board place, so equal identifiers keep board order.
    std::sort(byId.begin(), byId.end());
    for (int id : ids)
    {
        // (id, INT_MIN) sorts before every entry of id, so lower_bound finds its first box.
        const auto found = std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, INT_MIN));
        // Id 0 fails here as FindBoxById's null would fail the scan path; boxes found before the
        // failure stay appended.
        if (id == 0 || found == byId.end() || found->first != id)
            return false;
        out->Add(boxes[found->second]);
    }
    return true;
}

SGraphPlug* SGraphBoard::FindPlugById(int id) const
{
    if (id == 0)
        return nullptr;
    if (plugIndexed)
    {
        // A plug a hook added during the pass is not indexed: the scan below
        // still finds it.
        const auto found = plugIndex.find(id);
        // An identifier missing from the index falls through to the full scan.
        if (found != plugIndex.end())
            return found->second;
    }
    for (SGraphBox* box : boxes)
    {
        if (box->upPlug && box->upPlug->id == id)
            return box->upPlug;
        for (SGraphPlug* plug : box->plugs)
        {
            if (plug->id == id)
                return plug;
        }
    }
    return nullptr;
}

// --- Loading and saving ------------------------------------------------------

bool SGraphBoard::Load(SJsonObj* object, const VEC2* offset)
{
    nextId = ReadInt32(object, "nextid");
    data = object->ReadString("data");
    scrollX = LimitPosition(ReadInt32(object, "x"));
    scrollY = LimitPosition(ReadInt32(object, "y"));
    // The sections array is optional; a stored document without a boxes array fails to load.
    if (SJsonArray* array = object->ReadArray("sections"))
    {
        if (!LoadSections(array, offset))
            return false;
    }
    SJsonArray* array = object->ReadArray("boxes");
    // On failure, sections and boxes already added stay on the board.
    return array && LoadBoxes(array, offset, nullptr);
}

bool SGraphBoard::NumberIdentifiers(bool renumberRepeats)
{
    // The identifier fields in board order: each box, its up-plug, its plugs.
    SArray<int*> fields;
    for (SGraphBox* box : boxes)
    {
        fields.Add(&box->id);
        if (box->upPlug)
            fields.Add(&box->upPlug->id);
        for (SGraphPlug* plug : box->plugs)
            fields.Add(&plug->id);
    }
    // A negative result is failure; a positive one is how many fields got new identifiers.
    const int renumbered = SNumberIdentifiers(fields, renumberRepeats, &nextId);
    if (renumbered < 0)
        return false;
    if (renumbered > 0)
        modified = true;
    return true;
}

bool SGraphBoard::LoadSections(SJsonArray* array, const VEC2* offset)
{
    for (SJsonItem* item : array->items)
    {
        // A non-object entry fails the load; sections added before it stay.
        if (item->kind != JSON_KIND_OBJECT)
            return false;
        SGraphSection* section = new SGraphSection();
        section->owner = owner;
        section->board = this;
        if (!section->Load(static_cast<SJsonObj*>(item)))
        {
            delete section;
            return false;
        }
        sections.Add(section);
    }
    return true;
}

bool SGraphBoard::LoadBoxes(SJsonArray* array, const VEC2* offset, SArray<SGraphBox*>* out)
{
    for (SJsonItem* item : array->items)
    {
        if (item->kind != JSON_KIND_OBJECT)
            return false;
        const SJsonObj* object = static_cast<const SJsonObj*>(item);
        // The owner builds the box from its stored type code; without an owner, or for a type it
        // does not create, loading fails.
        SGraphBox* box = owner ? owner->CreateBox(ReadInt32(object, "type")) : nullptr;
        if (!box)
            return false;
        // Board and owner are set before Load and UpdateSize, which does nothing without an owner.
        box->board = this;
        box->owner = owner;
        if (!box->Load(object, offset))
        {
            delete box;
            return false;
        }
        box->UpdateSize();
        boxes.Add(box);
        if (out)
            out->Add(box);
    }
    return true;
}

bool SGraphBoard::ResolveLinks(int pass)
{
    // Drops any index left from an earlier pass before building this one.
    ForgetPlugIndex();
    for (SGraphBox* box : boxes)
    {
        // emplace leaves an existing key alone, so each identifier keeps its first holder in the
        // order FindPlugById scans: box by box, the up-plug before the plugs.
        if (box->upPlug && box->upPlug->id != 0)
            plugIndex.emplace(box->upPlug->id, box->upPlug);
        for (SGraphPlug* plug : box->plugs)
        {
            if (plug->id != 0)
                plugIndex.emplace(plug->id, plug);
        }
    }
    plugIndexed = true;
    bool resolved = true;
    // Sections resolve before boxes; the first failure stops the pass.
    for (int i = 0; resolved && i < sections.GetCount(); i++)
        resolved = sections[i]->ResolveLinks(pass);
    for (int i = 0; resolved && i < boxes.GetCount(); i++)
        resolved = boxes[i]->ResolveLinks(pass);
    // The index lives only during the pass; FindPlugById scans again afterwards.
    ForgetPlugIndex();
    return resolved;
}

void SGraphBoard::ForgetPlugIndex()
{
    // Nothing to drop: the common case, since every plug that dies calls this.
    if (!plugIndexed && plugIndex.empty())
        return;
    // Swapped out rather than cleared: clearing walks every bucket, which a
    // large document's deletion would pay once per plug, and the buckets
    // would stay allocated.
    std::unordered_map<int, SGraphPlug*>().swap(plugIndex);
    plugIndexed = false;
}

bool SGraphBoard::FinishLoad()
{
    // The links were resolved by the identifiers as stored, each naming the
    // first plug that holds it; new identifiers now change none of them.
    if (!NumberIdentifiers(true))
        return false;
    for (SGraphSection* section : sections)
    {
        if (!section->FinishLoad())
            return false;
    }
    for (SGraphBox* box : boxes)
    {
        if (!box->FinishLoad())
            return false;
    }
    return true;
}

bool SGraphBoard::Save(SJsonObj* object) const
{
    object->SetInt("nextid", nextId);
    object->SetString("data", data);
    object->SetInt("x", scrollX);
    object->SetInt("y", scrollY);
    // The sections array is written even when empty.
    SJsonArray* sectionArray = object->SetArray("sections");
    for (const SGraphSection* section : sections)
    {
        if (!section->Save(sectionArray->AddObject()))
            return false;
    }
    SJsonArray* boxArray = object->SetArray("boxes");
    for (const SGraphBox* box : boxes)
    {
        // Each box gets the board's whole box list as its set.
        if (!box->Save(boxArray->AddObject(), boxes, false))
            return false;
    }
    return true;
}

// --- View --------------------------------------------------------------------

VEC2 SGraphBoard::GetViewOffset() const
{
    if (owner && (owner->GetGraphOptions() & GRAPH_OPTION_DOCUMENT))
        return {scrollX, -owner->GetScrollPos().y};
    return {scrollX, scrollY};
}

REC2 SGraphBoard::GetVisibleArea() const
{
    if (!owner)
        return {0, 0, 0, 0};
    const REC2 cell = owner->GetCellRect();
    const float zoom = owner->GetZoom();
    const VEC2 view = GetViewOffset();
    // Cell coordinates are divided by the zoom, then the view offset is subtracted. A cell at x
    // 200 with zoom 2 and view.x 30 gives board x 70.
    return {static_cast<int>(cell.x / zoom) - view.x, static_cast<int>(cell.y / zoom) - view.y,
            static_cast<int>(cell.w / zoom), static_cast<int>(cell.h / zoom)};
}

REC2 SGraphBoard::GetLinkCullArea() const
{
    if (!owner)
        return {0, 0, 0, 0};
    const REC2 inner = owner->GetInnerRect();
    int left = inner.x - LINK_CULL_MARGIN;
    int top = inner.y - LINK_CULL_MARGIN;
    int right = inner.x + inner.w + LINK_CULL_MARGIN;
    int bottom = inner.y + inner.h + LINK_CULL_MARGIN;
    // In document mode the area stays unscaled.
    if (!(owner->GetGraphOptions() & GRAPH_OPTION_DOCUMENT))
    {
        const float zoom = owner->GetZoom();
        left = static_cast<int>(left / zoom);
        top = static_cast<int>(top / zoom);
        right = static_cast<int>(right / zoom);
        bottom = static_cast<int>(bottom / zoom);
    }
    return {left, top, right - left, bottom - top};
}

void SGraphBoard::SetOwnerScroll(int64_t y)
{
    // Needs an owner; ScrollTo and ScrollBy only call it after checking one.
    const VEC2 content = owner->GetContentSize();
    const VEC2 view = owner->GetViewSize();
    const VEC2 position = owner->GetScrollPos();
    const int64_t maxY = static_cast<int64_t>(content.y) - view.y;
    const int64_t maxX = static_cast<int64_t>(content.x) - view.x;
    // 64-bit sums avoid overflow. y is limited to 0..content − view, and is 0 when the content is
    // shorter than the view. With content 1000 and view 400, y 700 becomes 600.
    const int64_t newY = std::max<int64_t>(std::min(y, maxY), 0);
    const int64_t newX = std::max<int64_t>(std::min<int64_t>(position.x, maxX), 0);
    owner->SetScrollPos({static_cast<int>(newX), static_cast<int>(newY)});
}

void SGraphBoard::ScrollTo(int y)
{
    if (owner && (owner->GetGraphOptions() & GRAPH_OPTION_DOCUMENT))
        SetOwnerScroll(-static_cast<int64_t>(y));
    else
        scrollY = y;
}

void SGraphBoard::ScrollBy(int dy)
{
    if (owner && (owner->GetGraphOptions() & GRAPH_OPTION_DOCUMENT))
        SetOwnerScroll(static_cast<int64_t>(owner->GetScrollPos().y) - dy);
    else
        scrollY += dy;
}
