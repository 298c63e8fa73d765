/*
 * Constructs, loads and saves one column of the graph document. Load reads the name, description
 * and width from a JSON object and copies its "diagram" object. The width is limited through
 * LimitWidth against the board's grid, or a grid of 1 when the section has no board. Save writes
 * the same four keys back.
 */
#include "editors/graph/SGraphSection.h"

#include <algorithm>

#include "core/SJsonValue.h"
#include "editors/graph/SGraphBoard.h"

SGraphSection::SGraphSection() : owner(nullptr), board(nullptr), width(GRAPH_SECTION_WIDTH) {}

SGraphSection::~SGraphSection() = default;

int SGraphSection::LimitWidth(int value, int grid)
{
    const int64_t step = std::max(grid, 1);
    const int64_t limited = std::clamp(value, GRAPH_SECTION_MIN_WIDTH, GRAPH_SECTION_MAX_WIDTH);
    // A grid coarser than any width keeps the limited width: rounding up to it
    // would make a column wider than the document can hold.
    const int64_t rounded = (limited + step - 1) / step * step;
    // Example: width 300 on grid 8 is clamped to 300, then rounded up by (300 + 7) / 8 * 8 to 304.
    // A grid of 0 or less steps by 1.
    return static_cast<int>(step <= GRAPH_SECTION_MAX_WIDTH ? rounded : limited);
}

bool SGraphSection::Load(SJsonObj* object)
{
    name = object->ReadString("name");
    description = object->ReadString("desc");
    int loaded = GRAPH_SECTION_MIN_WIDTH;
    if (const SJsonItem* item = object->Get("width"))
    {
        const SJsonValue* v = item->kind == JSON_KIND_VALUE ? static_cast<const SJsonValue*>(item) : nullptr;
        // Only an integer value counts, and it is cast through uint32_t to int. Any other kind of
        // item gives 0, which the limit raises to the minimum, as a missing key does.
        loaded = v && v->type == JSON_TYPE_INT ? static_cast<int>(static_cast<uint32_t>(v->integer)) : 0;
    }
    width = LimitWidth(loaded, board ? board->grid : 1);
    diagram.CopyFrom(object->SetObject("diagram"));
    return true;
}

bool SGraphSection::Save(SJsonObj* object) const
{
    object->SetString("name", name);
    object->SetString("desc", description);
    object->SetInt("width", width);
    object->SetObject("diagram")->CopyFrom(&diagram);
    return true;
}
