#pragma once

#include <cstdint>

// Option bits of the thumbnail grid (the control's option word).
constexpr uint64_t THUMBNAIL_OPTION_LABEL = 0x1;      // a caption label under each tile
constexpr uint64_t THUMBNAIL_OPTION_NOSEL = 0x2;      // presses select nothing; a press on a tile reports a click
constexpr uint64_t THUMBNAIL_OPTION_MULTISEL = 0x4;   // a press toggles the item in the selection
constexpr uint64_t THUMBNAIL_OPTION_HIGHLIGHT = 0x8;  // the tile under the pointer is filled and its tooltip shown

// How SGuiThumbnail::AddItem takes a tile's image.
enum THUMBNAIL_IMAGE
{
    // The tile's surface is made at once and keeps a copy: the caller may
    // delete its image as soon as AddItem returns.
    THUMBNAIL_IMAGE_COPY,
    // The tile shows the caller's image, which must outlive the item (remove
    // the item before deleting the image): no copy is kept of a picture that
    // fits the tile unscaled, and the surface is made when the tile first
    // comes into view.
    THUMBNAIL_IMAGE_BORROW,
};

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
