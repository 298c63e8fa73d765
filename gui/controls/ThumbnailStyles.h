#pragma once

#include <cstdint>

// Option bits of the thumbnail grid (the control's option word).
constexpr uint64_t THUMBNAIL_OPTION_LABEL = 0x1;      // a caption label under each tile
constexpr uint64_t THUMBNAIL_OPTION_NOSEL = 0x2;      // presses select nothing; a press on a tile reports a click
constexpr uint64_t THUMBNAIL_OPTION_MULTISEL = 0x4;   // a press toggles the item in the selection
constexpr uint64_t THUMBNAIL_OPTION_HIGHLIGHT = 0x8;  // the tile under the pointer is filled and its tooltip shown

// Label fills of a tile: the control's default, and the one HighlightItem sets.
constexpr uint32_t THUMBNAIL_LABEL_DEFAULT = 0xFF000000;
constexpr uint32_t THUMBNAIL_LABEL_HIGHLIGHT = 0x385441;

// Data of the grid's selection notifications (current item changed, selection
// changed), 64-bit members.
struct THUMBNAIL_NOTIFY
{
    int64_t item;   // the item's identifier
    int64_t state;  // selection: 1 selected, 0 unselected; current: 1 when an item is current, else 0
    int64_t kind;   // 1 for a selection change, 0 for a change of the current item
};
