/*
 * Loads, saves, links and unlinks the connectors of graph boxes. A load keeps link identifiers in
 * pending lists, and later passes turn them into pointers through the board's FindPlugById. Every
 * link is made by AddLink, which keeps targets, colours and the target's sources in step. Link and
 * UnlinkAll add the board's hooks and undo records, which CollectLinks fills with identifier
 * pairs, while ClearTargets and DetachAll change only the lists. The anchor, culling and colour
 * helpers serve link drawing.
 */
#include "editors/graph/SGraphPlug.h"

#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SJsonValue.h"
#include "editors/graph/SGraphBoard.h"
#include "editors/graph/SGraphBox.h"
#include "editors/graph/SGraphUndo.h"

namespace
{
// Only centre, right and bottom-out plugs may start a link; every other kind, unknown values
// included, counts as input.
bool IsSourceKind(int kind)
{
    return kind == GRAPH_PLUG_CENTER || kind == GRAPH_PLUG_RIGHT || kind == GRAPH_PLUG_BOTTOM_OUT;
}

// The integer of an integer element, the "id" of an object element; 0 (which
// names nothing) for anything else.
int ReadLinkId(const SJsonItem* item)
{
    if (item->kind == JSON_KIND_VALUE)
    {
        const SJsonValue* value = static_cast<const SJsonValue*>(item);
        // The 64-bit integer keeps only its low 32 bits, so 0x100000005 reads as 5; any other
        // value type gives 0.
        return value->type == JSON_TYPE_INT ? static_cast<int>(static_cast<uint32_t>(value->integer)) : 0;
    }
    if (item->kind == JSON_KIND_OBJECT)
        return static_cast<int>(static_cast<uint32_t>(static_cast<const SJsonObj*>(item)->ReadInt("id")));
    return 0;
}

// The list is cleared first, so a key that yields no array leaves it empty; elements that are
// neither integers nor objects add a 0.
void ReadLinkIds(const SJsonObj* object, const char* key, SArray<int>* out)
{
    out->SetCount(0);
    const SJsonArray* array = object->ReadArray(key);
    if (!array)
        return;
    for (const SJsonItem* item : array->items)
        out->Add(ReadLinkId(item));
}
}  // namespace

SGraphPlug::SGraphPlug(SGraphBox* ownerBox)
    : owner(ownerBox->owner), board(ownerBox->board), box(ownerBox), id(0), kind(0), rect{0, 0, 0, 0}
{
}

SGraphPlug::~SGraphPlug() = default;

bool SGraphPlug::Load(const SJsonObj* object)
{
    // Identifier and kind keep the low 32 bits of the stored integers; links stay identifiers
    // until ResolveLinks.
    id = static_cast<int>(static_cast<uint32_t>(object->ReadInt("id")));
    data = object->ReadString("data");
    kind = static_cast<int>(static_cast<uint32_t>(object->ReadInt("type")));
    name = object->ReadString("name");
    ReadLinkIds(object, "trgs", &pendingTargets);
    ReadLinkIds(object, "srcs", &pendingSources);
    return true;
}

bool SGraphPlug::ResolveLinks(int pass)
{
    // Other pass numbers succeed doing nothing, so a load may run more link passes than a plug
    // uses.
    if (pass != 0 && pass != 1)
        return true;
    SArray<int>& pending = pass == 0 ? pendingTargets : pendingSources;
    for (int linkId : pending)
    {
        // The first unknown identifier ends the pass with false; links already made stay, and the
        // pending list is kept.
        SGraphPlug* other = board ? board->FindPlugById(linkId) : nullptr;
        if (!other)
            return false;
        // A pair the kinds forbid is skipped: the document stays loadable.
        if (pass == 0)
            AddLink(other);
        else
            other->AddLink(this);
    }
    // Cleared only after success, so a resolved list is not linked again.
    pending.SetCount(0);
    return true;
}

bool SGraphPlug::Save(SJsonObj* object, const SArray<SGraphBox*>& set, bool full) const
{
    object->SetInt("id", id);
    if (!data.IsEmpty())
        object->SetString("data", data);
    object->SetInt("type", kind);
    if (!name.IsEmpty() && !(owner && (owner->GetGraphOptions() & GRAPH_OPTION_NOPLUGNAMES)))
        object->SetString("name", name);
    if (!targets.IsEmpty())
    {
        SJsonArray* array = object->SetArray("trgs");
        for (const SGraphPlug* target : targets)
        {
            // With set {A}, a link to a plug of box B is dropped in a partial save, yet "trgs" is
            // still written, possibly empty.
            if (full || set.Find(target->box) >= 0)
                array->items.Add(new SJsonValue(static_cast<int64_t>(target->id)));
        }
    }
    // Sources can be left out because loading the targets alone rebuilds them: AddLink fills each
    // target's sources.
    if (full && !sources.IsEmpty())
    {
        SJsonArray* array = object->SetArray("srcs");
        for (const SGraphPlug* source : sources)
            array->items.Add(new SJsonValue(static_cast<int64_t>(source->id)));
    }
    return true;
}

bool SGraphPlug::CanLinkKinds(int sourceKind, int targetKind)
{
    // CENTER to CENTER, LEFT or BOTTOM_IN passes, as does a source kind to an unknown kind; LEFT
    // or BOTTOM_IN as source always fails.
    return IsSourceKind(sourceKind) && targetKind != GRAPH_PLUG_RIGHT && targetKind != GRAPH_PLUG_BOTTOM_OUT;
}

bool SGraphPlug::IsInput() const
{
    return !IsSourceKind(kind);
}

bool SGraphPlug::AddLink(SGraphPlug* target)
{
    // The Find check keeps each link unique per plug; the colour added below keeps linkColors
    // index for index with targets.
    if (!target || !CanLinkKinds(kind, target->kind) || targets.Find(target) >= 0)
        return false;
    targets.Add(target);
    linkColors.Add(GRAPH_LINK_DEFAULT_COLOR);
    target->sources.Add(this);
    return true;
}

bool SGraphPlug::Link(SGraphPlug* target, bool record)
{
    if (!AddLink(target))
        return false;
    if (!record || !board)
        return true;
    board->OnLink(this, target);
    bool pushed = false;
    if (owner && (owner->GetGraphOptions() & GRAPH_OPTION_UNDO))
    {
        // The record holds the single pair (this id, target id); a null record leaves pushed
        // false.
        if (SGraphUndo_Link* r = static_cast<SGraphUndo_Link*>(owner->CreateUndo(GRAPH_UNDO_LINK)))
        {
            r->sources.Add(id);
            r->targets.Add(target->id);
            owner->AddUndo(r);
            board->OnUndoRecord(r);
            pushed = true;
        }
    }
    // pushed tells AutoArrange whether there is a record to join the layout to; the tree is
    // arranged either way.
    if (board->IsTreeMode())
        board->AutoArrange(box, pushed, true);
    return true;
}

void SGraphPlug::RemoveLinkTo(SGraphPlug* target)
{
    const int index = targets.Find(target);
    if (index < 0)
        return;
    targets.RemoveAt(index);
    linkColors.RemoveAt(index);
    target->sources.RemoveValue(this);
}

void SGraphPlug::ClearTargets()
{
    while (!targets.IsEmpty())
        RemoveLinkTo(targets[targets.GetCount() - 1]);
}

void SGraphPlug::UnlinkAll(bool record)
{
    // Indexes rather than iterators: a hook may change the links it hears of.
    if (board)
    {
        // One refused link cancels the whole call before anything changes.
        for (int i = 0; i < targets.GetCount(); i++)
        {
            if (!board->CanUnlink(this, targets[i]))
                return;
        }
    }
    SGraphUndo_Link* r = nullptr;
    if (record && board && owner && (owner->GetGraphOptions() & GRAPH_OPTION_UNDO))
        r = static_cast<SGraphUndo_Link*>(owner->CreateUndo(GRAPH_UNDO_LINK));
    if (r)
    {
        r->unlinked = true;
        // Pairs are gathered before any link goes: every outgoing link plus those other boxes'
        // plugs hold to this one.
        CollectLinks(&r->targets, &r->sources, true, 0);
    }
    if (board)
    {
        // Only outgoing links are announced; the incoming ones removed below pass no hook.
        for (int i = 0; i < targets.GetCount(); i++)
            board->OnUnlink(this, targets[i]);
    }
    ClearTargets();
    if (board)
    {
        for (int b = 0; b < board->boxes.GetCount(); b++)
        {
            SGraphBox* other = board->boxes[b];
            if (other == box)
                continue;
            if (other->upPlug)
                other->upPlug->RemoveLinkTo(this);
            for (SGraphPlug* plug : other->plugs)
                plug->RemoveLinkTo(this);
        }
    }
    // Every pair adds to both lists, so no sources means nothing was linked and the record is
    // dropped.
    if (r && r->sources.IsEmpty())
    {
        delete r;
        r = nullptr;
    }
    if (r)
    {
        owner->AddUndo(r);
        board->OnUndoRecord(r);
    }
}

void SGraphPlug::DetachAll()
{
    ClearTargets();
    // The sources list names every plug that links here, its own box's
    // included; each removal takes that plug out of the list.
    while (!sources.IsEmpty())
        sources[sources.GetCount() - 1]->RemoveLinkTo(this);
}

// Incoming links are found by asking each other box's plugs for links to this id, with incoming
// false so it goes one level deep. Plug 7 linked to 9, with plug 3 of another box linked to 7,
// gives targets {9, 7}, sources {7, 3} and returns 2.
int SGraphPlug::CollectLinks(SArray<int>* targetIds, SArray<int>* sourceIds, bool incoming, int only) const
{
    int count = 0;
    for (const SGraphPlug* target : targets)
    {
        if (only != 0 && target->id != only)
            continue;
        targetIds->Add(target->id);
        if (sourceIds)
            sourceIds->Add(id);
        count++;
    }
    if (!incoming || only != 0 || !board)
        return count;
    for (const SGraphBox* other : board->boxes)
    {
        if (other == box)
            continue;
        if (other->upPlug)
            count += other->upPlug->CollectLinks(targetIds, sourceIds, false, id);
        for (const SGraphPlug* plug : other->plugs)
            count += plug->CollectLinks(targetIds, sourceIds, false, id);
    }
    return count;
}

// For rect {10, 4, 8, 6} on a body at (100, 50), a right plug anchors at (118, 57) and a left one
// at (110, 57).
VEC2 SGraphPlug::GetAnchor() const
{
    const int left = box->body.x + rect.x;
    const int top = box->body.y + rect.y;
    switch (kind)
    {
    case GRAPH_PLUG_CENTER:
        return {left + rect.w / 2, top + rect.h / 2};
    case GRAPH_PLUG_LEFT:
        return {left, top + rect.h / 2};
    case GRAPH_PLUG_RIGHT:
        return {left + rect.w, top + rect.h / 2};
    case GRAPH_PLUG_BOTTOM_IN:
    case GRAPH_PLUG_BOTTOM_OUT:
        return {left + rect.w / 2, top + rect.h};
    default:
        return {0, 0};
    }
}

bool SGraphPlug::IsLinkCulled(VEC2 from, VEC2 to, const REC2& area)
{
    const int right = area.x + area.w;
    const int bottom = area.y + area.h;
    // A link that crosses a corner outside the area is still drawn. With the area at x 0 to 100,
    // ends at x -5 and -20 are culled; ends at -5 and 50 are not.
    return (from.x < area.x && to.x < area.x) || (from.x > right && to.x > right) ||
           (from.y < area.y && to.y < area.y) || (from.y > bottom && to.y > bottom);
}

uint32_t SGraphPlug::GetLinkDrawColor(int index) const
{
    const SGraphPlug* target = targets[index];
    // Selection overrides a link's own colour, and focus on either end wins over selection.
    if (box->IsSelected() || target->box->IsSelected())
    {
        const bool focused = box->IsFocused() || target->box->IsFocused();
        return focused ? owner->GetFocusColor() : owner->GetSelectionColor();
    }
    // A link stored with the default value follows the owner's current link colour; any other
    // value is used as stored.
    return linkColors[index] == GRAPH_LINK_DEFAULT_COLOR ? owner->GetLinkColor() : linkColors[index];
}
