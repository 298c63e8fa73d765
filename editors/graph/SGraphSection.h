#pragma once

#include "core/SJsonObj.h"
#include "core/SString.h"
#include "editors/graph/SGraphOwner.h"

class SGpu;

// Width of a new section, the limits of a loaded or resized one, and the gap
// that follows every column.
constexpr int GRAPH_SECTION_WIDTH = 256;
constexpr int GRAPH_SECTION_MIN_WIDTH = 128;
constexpr int GRAPH_SECTION_MAX_WIDTH = 65528;
constexpr int GRAPH_SECTION_GAP = 8;

// A titled column of the graph document. Boxes are not its members: a box
// belongs to a column only by its x.
class SGraphSection
{
public:
    SGraphOwner* owner;
    SGraphBoard* board;
    SString name;
    SString description;
    // A diagram document; an empty object when the section has none.
    SJsonObj diagram;
    int width;

    SGraphSection();
    SGraphSection(const SGraphSection&) = delete;
    SGraphSection& operator=(const SGraphSection&) = delete;

    // --- Virtual operations, in this order ---------------------------------
    virtual ~SGraphSection();
    // Replaces a missing or non-object "diagram" of the given object by an
    // empty one, then copies it.
    virtual bool Load(SJsonObj* object);
    virtual bool ResolveLinks(int pass) { return true; }
    virtual bool FinishLoad() { return true; }
    virtual bool Save(SJsonObj* object) const;
    // First step of the body pass.
    virtual void OnDraw(SGpu* gpu) {}
    // Called by the editor's hit test after a header hit, with the column's x
    // and the header's top.
    virtual void OnHitTest(GRAPH_HIT* hit, int columnX, int top) {}

    // The width limited to the section limits and rounded up to the grid.
    static int LimitWidth(int width, int grid);

#ifdef _WIN32
    // One pass of the column with that index whose left edge is at view x:
    // the body (gap fills, description) or the header band with its name and
    // grip bars.
    void Draw(SGpu* gpu, int index, int x, bool header);
#endif
};
