#pragma once

#include <cstdint>

#include "core/SArray.h"
#include "core/SString.h"
#include "core/Types.h"

class SGpu;
class SGraphBoard;
class SGraphBox;
class SGraphOwner;
class SJsonObj;

// Kinds of plug: where it sits on its box and which end of a link it may be.
enum
{
    GRAPH_PLUG_CENTER = 1,      // no place; source and target
    GRAPH_PLUG_LEFT = 2,        // left margin; target (a tree child's way to its parent)
    GRAPH_PLUG_RIGHT = 3,       // right margin; source (its targets are tree children)
    GRAPH_PLUG_BOTTOM_IN = 4,   // bottom margin; target
    GRAPH_PLUG_BOTTOM_OUT = 5,  // bottom margin; source
};

// Colour of a link drawn in the owner's default link colour.
constexpr uint32_t GRAPH_LINK_DEFAULT_COLOR = 0xFF000000;

// A connector of a graph box. Links are directed, from a source plug to a
// target plug, and stored on both ends: T is among S's targets exactly when S
// is among T's sources, and the colour list runs alongside the targets.
// Deleting a plug does not unlink it; whoever deletes one unlinks it first.
class SGraphPlug
{
public:
    SGraphOwner* owner;
    SGraphBoard* board;
    SGraphBox* box;
    int id;
    SString data;
    int kind;
    SString name;
    // Identifiers read from "srcs" and "trgs", waiting for the link passes.
    SArray<int> pendingSources;
    SArray<int> pendingTargets;
    SArray<SGraphPlug*> sources;
    SArray<SGraphPlug*> targets;
    SArray<uint32_t> linkColors;
    // Relative to the top-left corner of the box's body; set by the box's
    // UpdateSize for the left, right and bottom kinds.
    REC2 rect;

    // Owner, board and box are taken from the box; the caller adds the plug
    // to the box.
    explicit SGraphPlug(SGraphBox* ownerBox);
    SGraphPlug(const SGraphPlug&) = delete;
    SGraphPlug& operator=(const SGraphPlug&) = delete;

    // --- Virtual operations, in this order ---------------------------------
    virtual ~SGraphPlug();
    virtual bool Load(const SJsonObj* object);
    // Pass 0 links the pending targets, pass 1 the pending sources; false for
    // an identifier that names no plug.
    virtual bool ResolveLinks(int pass);
    virtual bool FinishLoad() { return true; }
    // set: the boxes being saved (targets outside it are left out unless the
    // save is full); full also writes the sources.
    virtual bool Save(SJsonObj* object, const SArray<SGraphBox*>& set, bool full) const;

    // Whether a link from a plug of one kind to a plug of the other may exist.
    static bool CanLinkKinds(int sourceKind, int targetKind);
    // True for every kind that cannot be a link source.
    bool IsInput() const;

    // Makes one link to the target. With record, the board's OnLink follows,
    // an undo record when undo is on and, in tree mode, the layout of the
    // tree joined to that record. False, and nothing changes (no hook
    // either), for null, a pair the kinds forbid or an existing link.
    bool Link(SGraphPlug* target, bool record);
    // Removes every outgoing link, asking and telling nothing.
    void ClearTargets();
    // Removes the outgoing links once the board allowed each of them (and
    // tells it), then the links that plugs of other boxes hold to this one.
    // Links from other plugs of its own box stay. With record (and undo on),
    // one record brings back every link removed.
    void UnlinkAll(bool record);
    // Removes every link to and from this plug, whichever box holds the other
    // end, asking and telling nothing: what a plug needs before it is deleted.
    void DetachAll();
    // Removes the link to the target (its first occurrence) with its colour,
    // and this plug from every place in the target's sources.
    void RemoveLinkTo(SGraphPlug* target);
    // Appends (target, source) identifier pairs: the outgoing links (all when
    // only is 0, else those to the plug with that identifier) and, when
    // incoming is set and only is 0, the links plugs of other boxes hold to
    // this one. Returns how many pairs.
    int CollectLinks(SArray<int>* targetIds, SArray<int>* sourceIds, bool incoming, int only) const;

    // Where links meet this plug, in board coordinates (no view offset).
    VEC2 GetAnchor() const;
    // A link between the two ends is left undrawn when both lie on the same
    // outer side of the area: left, right, above or below it.
    static bool IsLinkCulled(VEC2 from, VEC2 to, const REC2& area);
    // The colour a stored link is drawn in: its own, or the owner's link
    // colour for the default; the focus or selection colour when either end's
    // box is selected.
    uint32_t GetLinkDrawColor(int index) const;

#ifdef _WIN32
    // The stored links, each unless culled (noCull draws all), as curves that
    // leave the source to the right and enter the target from the left, or
    // as straight lines.
    void DrawLinks(SGpu* gpu, bool noCull, bool curved);
#endif

private:
    // Adds the link to the target unless the kinds forbid it or it exists.
    bool AddLink(SGraphPlug* target);
};
