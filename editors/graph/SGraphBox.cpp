/*
 * Implements a box of the graph editor: it sizes itself and places its plugs, answers tree
 * questions, expands, collapses and arranges subtrees with undo records, removes links, hit tests,
 * and loads and saves itself as JSON. A tree is formed by links: a right plug's targets are a
 * box's children, and the first source of its first left plug with one is its parent. UpdateSize
 * needs the owner to measure text and must run again after x, y, the plugs, the text or the
 * expanded state change. The box owns its plugs and up-plug and deletes them. Recursive walks
 * carry the path from their start and skip any box already on it, so link cycles end.
 */
#include "editors/graph/SGraphBox.h"

#include <algorithm>

#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "editors/graph/SGraphBoard.h"
#include "editors/graph/SGraphPlug.h"
#include "editors/graph/SGraphUndo.h"

namespace
{
constexpr int HEADER_HEIGHT = 16;
constexpr int PLUG_SIZE = 10;
constexpr int PLUG_MARGIN = 10;
// How far around its square a plug is hit.
constexpr int PLUG_HIT_SLACK = 5;
constexpr int GRIP_SIZE = 11;
constexpr int EXPAND_MARKER_WIDTH = 16;

int ReadInt32(const SJsonObj* object, const char* key)
{
    // Keeps the low 32 bits of what ReadInt returns and reads them as signed.
    return static_cast<int>(static_cast<uint32_t>(object->ReadInt(key)));
}

int LimitPosition(int64_t v)
{
    // Takes 64 bits so that a stored position plus a load offset cannot overflow before the clamp
    // to ±2^28.
    return static_cast<int>(std::clamp<int64_t>(v, -GRAPH_MAX_POSITION, GRAPH_MAX_POSITION));
}

bool Contains(const REC2& r, int px, int py)
{
    // Half-open: the right and bottom edges are outside.
    return px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
}
}  // namespace

SGraphBox::SGraphBox()
    : owner(nullptr), board(nullptr), id(0), x(0), y(0), expanded(true), resizable(false), width(0), height(0),
      frameColor(0x573127), fillColor(0x804939), textColor(0xE0E0E0), outer{0, 0, 0, 0}, body{0, 0, 0, 0},
      upPlug(nullptr)
{
}

SGraphBox::~SGraphBox()
{
    // Cleared after deletion so nothing later in destruction sees the freed up-plug.
    delete upPlug;
    upPlug = nullptr;
    plugs.DeleteAll();
}

bool SGraphBox::IsTreeMode() const
{
    return owner && (owner->GetGraphOptions() & GRAPH_OPTION_TREE);
}

void SGraphBox::UpdateSize()
{
    if (!owner)
        return;
    // Starts from a 50 × 46 box whose body begins below a 16-high header, all relative to the
    // origin; the shift to x, y comes at the end.
    outer = {0, 0, 50, 46};
    body = {0, HEADER_HEIGHT, 50, 30};

    // A text wider than the box pushes both right edges out.
    auto widenTo = [this](int right) {
        if (right > outer.x + outer.w)
        {
            outer.w = right - outer.x;
            body.w = right - body.x;
        }
    };
    // A name 70 wide widens both rectangles to 78; the value needs 16 of room instead of 8.
    widenTo(owner->MeasureText(name).x + 8);
    if (!value.IsEmpty())
        widenTo(owner->MeasureText(value).x + 16);

    int leftY = 4;
    int rightY = 4;
    int bottomX = 4;
    int widestLeft = 0;
    int widestRight = 0;
    int tallestBottom = 0;
    bool hasLeft = false;
    bool hasRight = false;
    bool hasBottom = false;
    for (SGraphPlug* plug : plugs)
    {
        switch (plug->kind)
        {
        case GRAPH_PLUG_LEFT:
        case GRAPH_PLUG_RIGHT: {
            // Each side stacks its plugs from the top, a name taller than
            // the square taking its own height.
            const bool left = plug->kind == GRAPH_PLUG_LEFT;
            const VEC2 size = owner->MeasureText(plug->name);
            // Each stacked plug takes the taller of its text height and the square, plus 4. Two
            // left plugs with text 14 high sit at 4 and 22, leaving leftY at 40.
            const int h = std::max(size.y, PLUG_SIZE);
            int& column = left ? leftY : rightY;
            int& widest = left ? widestLeft : widestRight;
            // Left squares stand 10 outside the body's left edge; right squares get their x after
            // the body width is final.
            plug->rect = {left ? -PLUG_MARGIN : 0, column, PLUG_SIZE, PLUG_SIZE};
            column += h + 4;
            widest = std::max(widest, size.x);
            if (left)
                hasLeft = true;
            else
                hasRight = true;
            break;
        }
        case GRAPH_PLUG_BOTTOM_IN:
        case GRAPH_PLUG_BOTTOM_OUT: {
            // An empty name measures as zero, so its square is centred on a zero-width slot.
            const REC2 m = plug->name.IsEmpty() ? REC2{0, 0, 0, 0} : owner->MeasureWrapped(plug->name);
            const int r = m.x + m.w;
            // Bottom plugs run left to right, each centred on its wrapped text: with bottomX 4 and
            // text 30 wide, the square is at 14 and bottomX becomes 38.
            plug->rect = {bottomX + r / 2 - PLUG_SIZE / 2, 0, PLUG_SIZE, PLUG_SIZE};
            bottomX += r + 4;
            tallestBottom = std::max(tallestBottom, m.y + m.h);
            hasBottom = true;
            break;
        }
        default:
            break;
        }
    }

    // The width must fit the row of bottom plugs, or 8 plus each occupied side's widest name and
    // 4.
    const int needWidth = std::max(bottomX, 8 + (hasLeft ? widestLeft + 4 : 0) + (hasRight ? widestRight + 4 : 0));
    if (needWidth > body.w)
    {
        body.w = needWidth;
        outer.w = body.x + body.w - outer.x;
    }
    const int needHeight = std::max(leftY, rightY) + (hasBottom ? tallestBottom + 8 : 0);
    if (needHeight > body.h)
    {
        body.h = needHeight;
        outer.h = body.y + body.h - outer.y;
    }

    // Side and bottom plugs add their margin to the outer rectangle only; a left plug moves
    // outer.x to -10.
    if (hasLeft)
    {
        outer.x -= PLUG_MARGIN;
        outer.w += PLUG_MARGIN;
    }
    if (hasRight)
        outer.w += PLUG_MARGIN;
    if (hasBottom)
        outer.h += PLUG_MARGIN;

    VEC2 measured = {0, 0};
    // A box type may report its own body size; the outer rectangle keeps the same border around
    // it.
    if (OnMeasure(&measured))
    {
        outer.w += measured.x - body.w;
        outer.h += measured.y - body.h;
        body.w = measured.x;
        body.h = measured.y;
    }

    // Moves outer's corner to x, y; with left plugs the body then starts at x + 10.
    const int dx = x - outer.x;
    const int dy = y - outer.y;
    outer.x += dx;
    outer.y += dy;
    body.x += dx;
    body.y += dy;
    for (SGraphPlug* plug : plugs)
    {
        if (plug->kind == GRAPH_PLUG_RIGHT)
        {
            // Plug rectangles are relative to the body, so these follow the final body size.
            plug->rect.x = body.w;
            plug->rect.w = PLUG_SIZE;
        }
        else if (plug->kind == GRAPH_PLUG_BOTTOM_IN || plug->kind == GRAPH_PLUG_BOTTOM_OUT)
        {
            plug->rect.y = body.h;
            plug->rect.h = PLUG_SIZE;
        }
    }

    // The user size replaces the body size; the plugs keep their places.
    if (resizable)
    {
        outer.w += width - body.w;
        outer.h += height - body.h;
        body.w = width;
        body.h = height;
    }
}

bool SGraphBox::HasChildren() const
{
    for (const SGraphPlug* plug : plugs)
    {
        // Any right plug with a target gives the box a child.
        if (plug->kind == GRAPH_PLUG_RIGHT && !plug->targets.IsEmpty())
            return true;
    }
    return false;
}

SGraphBox* SGraphBox::GetParent() const
{
    for (const SGraphPlug* plug : plugs)
    {
        if (plug->kind == GRAPH_PLUG_LEFT && !plug->sources.IsEmpty())
        {
            SGraphBox* parent = plug->sources[0]->box;
            // A box linked to itself has no parent.
            return parent == this ? nullptr : parent;
        }
    }
    return nullptr;
}

bool SGraphBox::IsHidden() const
{
    // Every box of the board that a walk meets once lies within the board's
    // count; a walk longer than that, or back at this box, has gone round a
    // cycle and met every ancestor it can.
    const int limit = board ? board->boxes.GetCount() : 0;
    int steps = 0;
    for (const SGraphBox* parent = GetParent(); parent && parent != this && steps < limit; parent = parent->GetParent())
    {
        if (!parent->expanded)
            return true;
        steps++;
    }
    return false;
}

bool SGraphBox::IsHiddenInTree() const
{
    return IsTreeMode() && IsHidden();
}

bool SGraphBox::HidesRightPlugs() const
{
    // A collapsed tree box with children hides its right plugs, and HitTest skips them.
    return IsTreeMode() && !expanded && HasChildren();
}

bool SGraphBox::RemovePlug(SGraphPlug* plug)
{
    const int index = plug ? plugs.Find(plug) : -1;
    // Only plugs in the plug list are removed; the up-plug and foreign plugs give false.
    if (index < 0)
        return false;
    // Without asking the board: a refusal or a link from a sibling plug would
    // leave a link to the deleted plug behind.
    plug->DetachAll();
    plugs.RemoveAt(index);
    delete plug;
    UpdateSize();
    return true;
}

void SGraphBox::UnlinkAll()
{
    // The box's own plugs are gathered once, up-plug first, before anything changes.
    SArray<SGraphPlug*> own;
    if (upPlug)
        own.Add(upPlug);
    for (SGraphPlug* plug : plugs)
        own.Add(plug);
    // Indexes rather than iterators: a hook may change the links it hears of.
    if (board)
    {
        for (SGraphPlug* plug : own)
        {
            for (int i = 0; i < plug->targets.GetCount(); i++)
            {
                // Every outgoing link is asked first, and one veto ends the call with nothing
                // changed. Links from other boxes are removed below without asking.
                if (!board->CanUnlink(plug, plug->targets[i]))
                    return;
            }
        }
    }
    SGraphUndo_Link* r = nullptr;
    if (board && owner && (owner->GetGraphOptions() & GRAPH_OPTION_UNDO))
        r = static_cast<SGraphUndo_Link*>(owner->CreateUndo(GRAPH_UNDO_LINK));
    if (r)
    {
        r->unlinked = true;
        for (SGraphPlug* plug : own)
            plug->CollectLinks(&r->targets, &r->sources, true, 0);
    }
    if (board)
    {
        for (SGraphPlug* plug : own)
        {
            for (int i = 0; i < plug->targets.GetCount(); i++)
                board->OnUnlink(plug, plug->targets[i]);
        }
    }
    for (SGraphPlug* plug : own)
        plug->ClearTargets();
    if (board)
    {
        for (int i = 0; i < board->boxes.GetCount(); i++)
        {
            // Removes links in both directions between this box and every other box of the board.
            if (board->boxes[i] != this)
                board->boxes[i]->UnlinkBox(this);
        }
    }
    // A record that gathered no sources has nothing to undo and is discarded.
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

void SGraphBox::SetExpanded(bool expand, bool recursive, bool arrange, bool record, SGraphUndo_Expand* extend)
{
    // With extend, entries join the caller's record and the caller pushes it; otherwise this call
    // makes and pushes its own.
    SGraphUndo_Expand* r = extend;
    if (!r && record && owner && (owner->GetGraphOptions() & GRAPH_OPTION_UNDO))
        r = static_cast<SGraphUndo_Expand*>(owner->CreateUndo(GRAPH_UNDO_EXPAND));
    SArray<SGraphBox*> path;
    path.Add(this);
    ExpandOnPath(expand, recursive, r, &path);
    bool pushed = false;
    if (r && !extend)
    {
        owner->AddUndo(r);
        if (board)
            board->OnUndoRecord(r);
        pushed = true;
    }
    if (arrange && board)
        board->AutoArrange(this, pushed, true);
}

void SGraphBox::ExpandOnPath(bool expand, bool recursive, SGraphUndo_Expand* r, SArray<SGraphBox*>* path)
{
    if (r)
    {
        // Each visited box adds its id, old state and new state in visit order.
        r->ids.Add(id);
        r->oldStates.Add(expanded);
        r->newStates.Add(expand);
    }
    expanded = expand;
    UpdateSize();
    if (!recursive)
        return;
    for (int i = 0; i < plugs.GetCount(); i++)
    {
        SGraphPlug* plug = plugs[i];
        if (plug->kind != GRAPH_PLUG_RIGHT || plug->targets.IsEmpty())
            continue;
        // Only the first target of each right plug is followed. A box reached by two branches is
        // visited, and recorded, twice.
        SGraphBox* child = plug->targets[0]->box;
        if (path->Find(child) >= 0)
            continue;
        path->Add(child);
        child->ExpandOnPath(expand, true, r, path);
        path->RemoveAt(path->GetCount() - 1);
    }
}

bool SGraphBox::ArrangeChildren(int* runningY, SGraphUndo_MoveBox* r)
{
    SArray<SGraphBox*> path;
    path.Add(this);
    return ArrangeOnPath(runningY, r, &path);
}

bool SGraphBox::ArrangeOnPath(int* runningY, SGraphUndo_MoveBox* r, SArray<SGraphBox*>* path)
{
    // A collapsed box moves none of its descendants and reports false.
    if (!expanded)
        return false;
    bool visited = false;
    for (int p = 0; p < plugs.GetCount(); p++)
    {
        SGraphPlug* plug = plugs[p];
        if (plug->kind != GRAPH_PLUG_RIGHT)
            continue;
        for (int t = 0; t < plug->targets.GetCount(); t++)
        {
            // True once any right plug has a target, even one skipped as already on the path.
            visited = true;
            SGraphBox* child = plug->targets[t]->box;
            if (path->Find(child) >= 0)
                continue;
            // The old position is recorded before the move, the new one after UpdateSize.
            if (r)
            {
                r->ids.Add(child->id);
                r->oldPositions.Add({child->x, child->y});
            }
            // Children go 60 right of this box's outer edge and start at the running y, both
            // snapped.
            const int x = outer.x + outer.w + 60;
            child->x = board ? board->Snap(x) : x;
            child->y = board ? board->Snap(*runningY) : *runningY;
            child->UpdateSize();
            if (r)
                r->newPositions.Add({child->x, child->y});
            path->Add(child);
            const bool arranged = child->ArrangeOnPath(runningY, r, path);
            path->RemoveAt(path->GetCount() - 1);
            // runningY is shared by the whole walk. After a leaf at y 100 with height 46 it
            // becomes 156; after a subtree it lies at least 10 below the child.
            if (arranged)
                *runningY = std::max(*runningY, child->outer.y + child->outer.h + 10);
            else
                *runningY += child->outer.h + 10;
        }
    }
    return visited;
}

void SGraphBox::UnlinkBox(SGraphBox* other)
{
    if (!other)
        return;
    auto dropLinksTo = [](SGraphPlug* plug, const SGraphBox* to) {
        // Walks backward so that removing a link does not skip the next one.
        for (int i = plug->targets.GetCount() - 1; i >= 0; i--)
        {
            if (plug->targets[i]->box == to)
                plug->RemoveLinkTo(plug->targets[i]);
        }
    };
    if (upPlug)
        dropLinksTo(upPlug, other);
    for (SGraphPlug* plug : plugs)
        dropLinksTo(plug, other);
    // Links held by the other box are removed only while it is on this box's board.
    if (!board || board->boxes.Find(other) < 0)
        return;
    for (SGraphPlug* plug : other->plugs)
        dropLinksTo(plug, this);
    if (other->upPlug)
        dropLinksTo(other->upPlug, this);
}

void SGraphBox::HitTest(GRAPH_HIT* hit)
{
    // Boxes of another board and boxes hidden in a tree are ignored, and their OnHitTest is not
    // called.
    if (hit->board != board || IsHiddenInTree())
        return;
    // Only the first box to hit fills the record; OnHitTest still runs for each box that passes
    // the test above.
    if (hit->kind == GRAPH_HIT_NONE)
    {
        const int px = hit->boardX;
        const int py = hit->boardY;
        // Plugs are only hit inside the outer rectangle, even where their 5-pixel slack reaches
        // past it.
        if (!Contains(outer, px, py))
            return;
        const bool skipRight = HidesRightPlugs();
        for (SGraphPlug* plug : plugs)
        {
            if (skipRight && plug->kind == GRAPH_PLUG_RIGHT)
                continue;
            const REC2 area = {body.x + plug->rect.x - PLUG_HIT_SLACK, body.y + plug->rect.y - PLUG_HIT_SLACK,
                               plug->rect.w + 2 * PLUG_HIT_SLACK, plug->rect.h + 2 * PLUG_HIT_SLACK};
            if (Contains(area, px, py))
            {
                hit->kind = GRAPH_HIT_PLUG;
                hit->box = this;
                hit->plug = plug;
                break;
            }
        }
        const int right = body.x + body.w;
        const int bottom = body.y + body.h;
        // The band above the body, down to the outer top, counts as header.
        if (hit->kind == GRAPH_HIT_NONE && px >= body.x && px < right && py < bottom)
        {
            const bool inHeader = py < body.y;
            // Away from its header and its 11-pixel bottom-right grip, a resizable box's body
            // leaves the hit empty.
            if (resizable)
            {
                const bool onGrip = !inHeader && px >= right - GRIP_SIZE && py >= bottom - GRIP_SIZE;
                if (inHeader || onGrip)
                {
                    hit->kind = GRAPH_HIT_BOX;
                    hit->box = this;
                    hit->header = inHeader;
                    hit->grip = onGrip;
                }
            }
            else
            {
                hit->kind = GRAPH_HIT_BOX;
                hit->box = this;
                hit->header = inHeader;
                hit->body = !inHeader;
                // The expand marker is the header's rightmost 15 pixels: with body right 200, px
                // 185 to 199.
                hit->expand = inHeader && IsTreeMode() && px > right - EXPAND_MARKER_WIDTH;
            }
        }
    }
    OnHitTest(hit);
}

bool SGraphBox::IsVisibleIn(const REC2& area) const
{
    // Edges count inclusively, so a box touching the area is visible.
    return outer.x + outer.w >= area.x && outer.x <= area.x + area.w && outer.y + outer.h >= area.y &&
           outer.y <= area.y + area.h;
}

bool SGraphBox::Load(const SJsonObj* object, const VEC2* offset)
{
    id = ReadInt32(object, "id");
    name = object->ReadString("name");
    value = object->ReadString("value");
    data = object->ReadString("data");
    comment = object->ReadString("comment");
    expanded = !object->ReadFlag("collapse");
    resizable = object->ReadFlag("resize");
    // The user size is clamped to 0..65535, so rectangle sums stay within 32 bits.
    width = std::clamp(ReadInt32(object, "width"), 0, GRAPH_MAX_USER_SIZE);
    height = std::clamp(ReadInt32(object, "height"), 0, GRAPH_MAX_USER_SIZE);
    // The offset is added in 64 bits, then the sum is clamped.
    x = LimitPosition(static_cast<int64_t>(ReadInt32(object, "x")) + (offset ? offset->x : 0));
    y = LimitPosition(static_cast<int64_t>(ReadInt32(object, "y")) + (offset ? offset->y : 0));

    if (const SJsonObj* up = object->ReadObject("uplug"))
    {
        SGraphPlug* plug = new SGraphPlug(this);
        // A stored up-plug replaces any present one, but only once it loads.
        if (!plug->Load(up))
        {
            delete plug;
            return false;
        }
        delete upPlug;
        upPlug = plug;
    }
    if (const SJsonArray* array = object->ReadArray("plugs"))
    {
        for (const SJsonItem* item : array->items)
        {
            // A non-object entry fails the load; fields and plugs read before it stay set.
            if (item->kind != JSON_KIND_OBJECT)
                return false;
            SGraphPlug* plug = new SGraphPlug(this);
            if (!plug->Load(static_cast<const SJsonObj*>(item)))
            {
                delete plug;
                return false;
            }
            plugs.Add(plug);
        }
    }
    return true;
}

bool SGraphBox::ResolveLinks(int pass)
{
    // Same order as the board's plug index: up-plug, then the plugs; the first failure stops.
    if (upPlug && !upPlug->ResolveLinks(pass))
        return false;
    for (SGraphPlug* plug : plugs)
    {
        if (!plug->ResolveLinks(pass))
            return false;
    }
    return true;
}

bool SGraphBox::FinishLoad()
{
    if (upPlug && !upPlug->FinishLoad())
        return false;
    for (SGraphPlug* plug : plugs)
    {
        if (!plug->FinishLoad())
            return false;
    }
    return true;
}

bool SGraphBox::Save(SJsonObj* object, const SArray<SGraphBox*>& set, bool full) const
{
    object->SetInt("type", GetType());
    object->SetInt("id", id);
    // Empty fields and defaults are left out, and Load reads them back as empty, expanded and
    // zero. The NONAMES option drops names.
    if (!name.IsEmpty() && !(owner && (owner->GetGraphOptions() & GRAPH_OPTION_NONAMES)))
        object->SetString("name", name);
    if (!value.IsEmpty())
        object->SetString("value", value);
    if (!data.IsEmpty())
        object->SetString("data", data);
    if (!comment.IsEmpty())
        object->SetString("comment", comment);
    if (!expanded)
        object->SetTrue("collapse");
    if (resizable)
        object->SetTrue("resize");
    if (width != 0)
        object->SetInt("width", width);
    if (height != 0)
        object->SetInt("height", height);
    object->SetInt("x", x);
    object->SetInt("y", y);
    if (upPlug && !upPlug->Save(object->SetObject("uplug"), set, full))
        return false;
    // The plugs array is also written, possibly empty, when the box has only an up-plug.
    if (upPlug || !plugs.IsEmpty())
    {
        SJsonArray* array = object->SetArray("plugs");
        for (const SGraphPlug* plug : plugs)
        {
            if (!plug->Save(array->AddObject(), set, full))
                return false;
        }
    }
    return true;
}

bool SGraphBox::IsFocused() const
{
    return board && board->focus == this;
}

bool SGraphBox::IsSelected() const
{
    // const_cast because Find takes a non-const box pointer.
    return board && board->selection.Find(const_cast<SGraphBox*>(this)) >= 0;
}
