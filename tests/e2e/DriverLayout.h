#pragma once

#include <vector>

#include "core/SString.h"
#include "core/Types.h"

// Where the end-to-end driver expects the client's controls: the main
// window's layout file laid out over a client area the way the toolkit lays
// out its cells (fixed sizes first, the flexible cells sharing the rest, a
// gap between neighbours), and the grid's tiles placed the way the grid
// places them. The driver confirms each point with the window's own
// control-rectangle query before it clicks.

struct DRIVER_CTRL
{
    SString name;
    int id;
    int64_t type;    // the three-letter type code as stored in the layout
    REC2 rect;       // client coordinates: 0, 0 is the client area's corner
};

// The grid's settings as the layout gives them.
struct DRIVER_GRID
{
    int space;
    int tileWidth;
    int tileHeight;
    int labelHeight;
    bool labels;
};

// Lays out the layout text over a client area of width x height with the
// given gap between sub-cells. False when the text is not a layout object.
bool SDriverLayout(const char* layoutText, int width, int height, int gap, std::vector<DRIVER_CTRL>* ctrls);

// The first control of that name, or null.
const DRIVER_CTRL* SDriverFind(const std::vector<DRIVER_CTRL>& ctrls, const char* name);

// The grid settings of the layout's control of that name; false when there is
// no such control.
bool SDriverGridSettings(const char* layoutText, const char* name, DRIVER_GRID* grid);

// One section of the grid: its caption row followed by its tiles.
struct DRIVER_SECTION
{
    int tiles;
};

// The rectangle of every tile, in order, inside a grid whose inner area
// (control coordinates, scrolled to the top) has the given width and height;
// header rows take headerHeight. Tiles below the visible height are given too.
std::vector<REC2> SDriverTiles(const DRIVER_GRID& grid, int headerHeight, int width,
                               const std::vector<DRIVER_SECTION>& sections);

// The normalised coordinate (0 to 65535 over the screen's extent) of a screen
// pixel for an absolute mouse event: the smallest one that the system maps
// back to that pixel (it takes coordinate * extent / 65536, rounded down).
int SDriverAbsolute(int pixel, int extent);
