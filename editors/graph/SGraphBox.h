#pragma once

#include <cstdint>

#include "core/SArray.h"
#include "core/SString.h"
#include "core/Types.h"
#include "editors/graph/SGraphOwner.h"

class SGpu;
class SGraphPlug;
class SGraphUndo_Expand;
class SGraphUndo_MoveBox;
class SJsonObj;

// A node of the graph document: a header band with the name, a body with the
// value text, plugs in margins left, right and below the body, and an
// optional up-plug. In tree mode a box's children are the boxes its right
// plugs link to, and its parent is the box that links to its first left plug
// that has a source.
class SGraphBox
{
public:
    SGraphOwner* owner;
    SGraphBoard* board;
    int id;
    SString data;
    SString name;
    SString value;
    SString comment;
    // Board coordinates of the outer rectangle's top-left corner.
    int x;
    int y;
    bool expanded;
    // A resizable box takes its body size from width and height and is drawn
    // as a dashed note.
    bool resizable;
    int width;
    int height;
    uint32_t frameColor;
    uint32_t fillColor;
    uint32_t textColor;
    // Set by UpdateSize, in board coordinates: the whole box with its header
    // band and plug margins, and the part below the 16-pixel header band.
    REC2 outer;
    REC2 body;
    SGraphPlug* upPlug;
    SArray<SGraphPlug*> plugs;

    SGraphBox();
    SGraphBox(const SGraphBox&) = delete;
    SGraphBox& operator=(const SGraphBox&) = delete;

    // --- Virtual operations, in this order ---------------------------------
    // Deletes the up-plug and the plugs without unlinking them.
    virtual ~SGraphBox();
    virtual int GetType() const { return 0; }
    // offset (or null) is added to the position.
    virtual bool Load(const SJsonObj* object, const VEC2* offset);
    virtual bool ResolveLinks(int pass);
    virtual bool FinishLoad();
    virtual bool Save(SJsonObj* object, const SArray<SGraphBox*>& set, bool full) const;
    // Asked by UpdateSize with {0, 0}: true replaces the computed body size
    // by the size left in *size.
    // Called by Draw before anything is drawn.
    virtual void OnDraw(SGpu* gpu) {}
    virtual bool OnMeasure(VEC2* size) { return false; }
    virtual void OnHitTest(GRAPH_HIT* hit) {}
#ifdef _WIN32
    // The body or, for a resizable box, the dashed note frame; the plug labels.
    virtual void DrawFrame(SGpu* gpu);
#endif

    // Recomputes both rectangles and the places of the plugs from the texts,
    // the plugs, the position and the user size. Nothing without an owner.
    void UpdateSize();

    // --- Tree relations -----------------------------------------------------
    // A right plug has at least one target.
    bool HasChildren() const;
    // The box of the first source of the first left plug that has a source;
    // null when there is none or it is this box.
    SGraphBox* GetParent() const;
    // One of the ancestors is collapsed. The walk stops where it comes back to
    // a box it has passed, so parent links that form a cycle end it.
    bool IsHidden() const;
    // In tree mode and hidden: not drawn, never hit.
    bool IsHiddenInTree() const;
    // In tree mode, a collapsed box with children hides its right plugs.
    bool HidesRightPlugs() const;

    // --- Tree layout -------------------------------------------------------------
    // Expands or collapses the box and, when recursive, the box of the first
    // target of each right plug, down the tree. One record (the given one to
    // extend, or a new one when asked for) takes every change; with arrange
    // the tree is laid out anew, joined to that record.
    void SetExpanded(bool expand, bool recursive, bool arrange, bool record, SGraphUndo_Expand* extend);
    // Places the children in a column right of this box from *runningY down,
    // and their children likewise; r (or null) gets every move. False for a
    // collapsed box or one without targets.
    bool ArrangeChildren(int* runningY, SGraphUndo_MoveBox* r);

    // --- Links ----------------------------------------------------------------
    // Removes, deletes and forgets one plug of the plug list, together with
    // every link to and from it; false for a plug not in the list.
    bool RemovePlug(SGraphPlug* plug);
    // Removes every link of the box's plugs once the board allowed each
    // outgoing one (and told it); the links other boxes hold to it go too.
    // With undo on, one record brings them all back.
    void UnlinkAll();
    // Removes the links between this box and the other, both ways.
    void UnlinkBox(SGraphBox* other);

    // Fills the record when its point lies on this box; the board tries its
    // boxes from the last to the first until one answers.
    void HitTest(GRAPH_HIT* hit);
    // Whether the outer rectangle meets the visible board area (touching an
    // edge counts).
    bool IsVisibleIn(const REC2& area) const;
    // The box is the board's focused box or one of the selected boxes.
    bool IsFocused() const;
    bool IsSelected() const;

#ifdef _WIN32
    void Draw(SGpu* gpu);
    void DrawHeader(SGpu* gpu);
    void DrawLinks(SGpu* gpu);
#endif

protected:
    bool IsTreeMode() const;

private:
    // path: the boxes the walk came through, this one last. A box already on
    // it is not visited again, so parent links that form a cycle end the walk.
    void ExpandOnPath(bool expand, bool recursive, SGraphUndo_Expand* r, SArray<SGraphBox*>* path);
    bool ArrangeOnPath(int* runningY, SGraphUndo_MoveBox* r, SArray<SGraphBox*>* path);
};
