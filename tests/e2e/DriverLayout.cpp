/*
 * Computes where the end-to-end driver should find controls and tiles. SDriverLayout parses the
 * layout JSON and LayoutCell walks its cells recursively. Column and row cells are split with the
 * toolkit's SSplitSizes, and every control of a control cell gets that cell's whole rectangle.
 * SDriverGridSettings finds a control's object by name, and SDriverTiles builds a real
 * SThumbnailGrid to read back tile places. SDriverAbsolute converts a screen pixel to a normalised
 * mouse coordinate.
 */
#include "tests/e2e/DriverLayout.h"

#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "gui/SGuiLayoutMath.h"
#include "gui/controls/SThumbnailGrid.h"
#include "gui/controls/ThumbnailStyles.h"

namespace
{
// Cell kinds as a layout file stores them under "type".
enum
{
    CELL_CTRL = 1,
    CELL_COLS = 2,
    CELL_ROWS = 3,
};

void LayoutCell(const SJsonObj* cell, REC2 rect, int gap, std::vector<DRIVER_CTRL>* ctrls)
{
    // Any other kind, or an absent one, contributes nothing.
    const int64_t kind = cell->ReadInt("type");
    if (kind == CELL_CTRL)
    {
        const SJsonArray* list = cell->ReadArray("ctrls");
        if (!list)
            return;
        // Every control listed in one cell shares that cell's rectangle; items that are not
        // objects are skipped.
        for (int i = 0; i < list->items.GetCount(); i++)
        {
            const SJsonItem* item = list->items[i];
            if (item->kind != JSON_KIND_OBJECT)
                continue;
            const SJsonObj* ctrl = static_cast<const SJsonObj*>(item);
            DRIVER_CTRL entry;
            entry.name = ctrl->ReadString("name");
            entry.id = static_cast<int>(ctrl->ReadInt("id"));
            entry.type = ctrl->ReadInt("type");
            entry.rect = rect;
            ctrls->push_back(entry);
        }
        return;
    }
    if (kind != CELL_COLS && kind != CELL_ROWS)
        return;
    const SJsonArray* cells = cell->ReadArray("cells");
    if (!cells)
        return;
    const bool cols = kind == CELL_COLS;
    SArray<int> work;
    SArray<bool> sizers;
    SArray<int> minSizes;
    std::vector<const SJsonObj*> children;
    // work, sizers, minSizes and children grow together, one item each per object entry, so index
    // i refers to the same child in all four. A missing "cell" still adds a null child, keeping
    // its space.
    for (int i = 0; i < cells->items.GetCount(); i++)
    {
        const SJsonItem* item = cells->items[i];
        if (item->kind != JSON_KIND_OBJECT)
            continue;
        const SJsonObj* entry = static_cast<const SJsonObj*>(item);
        work.Add(SLayoutSize(entry->ReadInt("size")));
        sizers.Add(entry->ReadFlag("sizer"));
        minSizes.Add(SLayoutLength(entry->ReadInt("minSize")));
        children.push_back(entry->ReadObject("cell"));
    }
    SArray<int> sizes;
    SArray<int> gaps;
    // The sizer gap is the toolkit's 5 pixels; the client's layout has no sizers.
    SSplitSizes(cols ? rect.w : rect.h, work, sizers, minSizes, gap, 5, &sizes, &gaps);
    // Children are laid out from the parent's start along the split axis, each advanced by its
    // size plus the gap after it. With 60-pixel toolbar cells and gap 1, TOOL_PLAY is at x 0 and
    // TOOL_DETAILS at 61. Across the axis each child keeps the parent's full extent.
    int along = cols ? rect.x : rect.y;
    for (size_t i = 0; i < children.size(); i++)
    {
        REC2 sub = rect;
        if (cols)
        {
            sub.x = along;
            sub.w = sizes[static_cast<int>(i)];
        }
        else
        {
            sub.y = along;
            sub.h = sizes[static_cast<int>(i)];
        }
        along += sizes[static_cast<int>(i)] + gaps[static_cast<int>(i)];
        // A null child keeps the space it was given, but nothing is placed in it.
        if (children[i])
            LayoutCell(children[i], sub, gap, ctrls);
    }
}

// Depth first, with a cell's own controls searched before its sub-cells; the first match wins. The
// result points into the parsed layout, so it is only valid while that object lives.
const SJsonObj* FindCtrlObject(const SJsonObj* cell, const char* name)
{
    if (!cell)
        return nullptr;
    if (const SJsonArray* list = cell->ReadArray("ctrls"))
    {
        for (int i = 0; i < list->items.GetCount(); i++)
        {
            const SJsonItem* item = list->items[i];
            if (item->kind == JSON_KIND_OBJECT &&
                SString(static_cast<const SJsonObj*>(item)->ReadString("name")) == name)
                return static_cast<const SJsonObj*>(item);
        }
    }
    if (const SJsonArray* cells = cell->ReadArray("cells"))
    {
        for (int i = 0; i < cells->items.GetCount(); i++)
        {
            const SJsonItem* item = cells->items[i];
            if (item->kind != JSON_KIND_OBJECT)
                continue;
            if (const SJsonObj* found = FindCtrlObject(static_cast<const SJsonObj*>(item)->ReadObject("cell"), name))
                return found;
        }
    }
    return nullptr;
}
}  // namespace

bool SDriverLayout(const char* layoutText, int width, int height, int gap, std::vector<DRIVER_CTRL>* ctrls)
{
    // Cleared first, so a false return leaves the list empty.
    ctrls->clear();
    SJsonObj layout;
    if (!layoutText || !layout.Parse(layoutText))
        return false;
    const SJsonObj* root = layout.ReadObject("root");
    if (!root)
        return false;
    LayoutCell(root, REC2{0, 0, width, height}, gap, ctrls);
    return true;
}

// Linear scan, first match. The pointer is into the vector and lasts only while the vector is
// unchanged.
const DRIVER_CTRL* SDriverFind(const std::vector<DRIVER_CTRL>& ctrls, const char* name)
{
    for (const DRIVER_CTRL& ctrl : ctrls)
    {
        if (ctrl.name == name)
            return &ctrl;
    }
    return nullptr;
}

bool SDriverGridSettings(const char* layoutText, const char* name, DRIVER_GRID* grid)
{
    SJsonObj layout;
    if (!layoutText || !layout.Parse(layoutText))
        return false;
    const SJsonObj* ctrl = FindCtrlObject(layout.ReadObject("root"), name);
    // Used before layout goes out of scope, which owns the object found.
    if (!ctrl)
        return false;
    grid->space = static_cast<int>(ctrl->ReadInt("space"));
    grid->tileWidth = static_cast<int>(ctrl->ReadInt("width"));
    grid->tileHeight = static_cast<int>(ctrl->ReadInt("height"));
    grid->labelHeight = static_cast<int>(ctrl->ReadInt("labelHeight"));
    // labels is the THUMBNAIL_OPTION_LABEL bit of the control's "option" value.
    grid->labels = (ctrl->ReadInt("option") & THUMBNAIL_OPTION_LABEL) != 0;
    return true;
}

std::vector<REC2> SDriverTiles(const DRIVER_GRID& settings, int headerHeight, int width,
                               const std::vector<DRIVER_SECTION>& sections)
{
    // The grid's own walk, so the driver aims where the control draws.
    SThumbnailGrid grid;
    grid.SetSpace(settings.space);
    grid.SetTileSize(settings.tileWidth, settings.tileHeight);
    grid.SetLabelHeight(settings.labelHeight);
    grid.SetHeaderHeight(headerHeight);
    for (const DRIVER_SECTION& section : sections)
    {
        grid.AddSection("", ID_LAST);
        for (int i = 0; i < section.tiles; i++)
            grid.AddItem("", ID_LAST);
    }
    THUMBNAIL_VIEW view = {};
    // A height of 2^20 lets BeginFrame place every tile, not only those a real window would show.
    view.inner = REC2{0, 0, width, 1 << 20};
    view.options = settings.labels ? THUMBNAIL_OPTION_LABEL : 0;
    SArray<THUMBNAIL_PLACE> places;
    grid.BeginFrame(view, &places);
    std::vector<REC2> tiles;
    for (int i = 0; i < places.GetCount(); i++)
    {
        // Header places are dropped, so the result holds tiles only, in the grid's order.
        if (!places[i].header)
            tiles.push_back(places[i].rect);
    }
    return tiles;
}

int SDriverAbsolute(int pixel, int extent)
{
    // An extent of zero or less has no pixels; 0 avoids dividing by it.
    if (extent <= 0)
        return 0;
    // Rounds up, giving the smallest coordinate that maps back: pixel 1 of 1280 gives
    // ceil(65536/1280) = 52, and 52·1280/65536 rounds down to 1. The 64-bit product avoids
    // overflow, since 65535·65536 exceeds a 32-bit int.
    return static_cast<int>((static_cast<int64_t>(pixel) * 65536 + extent - 1) / extent);
}
