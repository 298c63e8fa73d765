/*
 * Builds the program's cursors, one per type. Types below CURSOR_CUSTOM14 load shared system
 * cursors. Types 14 to 20 are drawn from text art into 32×32 monochrome AND and XOR masks, which
 * CreateCursor turns into an owned cursor. SCreateCursors fills g_cursors in type order, so each
 * entry's index is its type; m_shared keeps Destroy away from the shared system handles.
 */
#include "platform/SCursor.h"

#include <cstring>

// Entries are added in type order, so g_cursors[type] is that type's cursor.
SArray<SCursor*> g_cursors;

namespace
{
// System cursors for types 0-13, in type order.
const LPCSTR SYSTEM_CURSORS[] = {IDC_ARROW,    IDC_APPSTARTING, IDC_CROSS,  IDC_HAND,     IDC_HELP,
                                  IDC_IBEAM,    IDC_NO,          IDC_SIZEALL, IDC_SIZENESW, IDC_SIZENS,
                                  IDC_SIZENWSE, IDC_SIZEWE,      IDC_UPARROW, IDC_WAIT};

constexpr int CURSOR_SIZE = 32;
// Each 1-bit plane is 32 × 32 / 8 = 128 bytes, which is 4 bytes per row.
constexpr int PLANE_BYTES = CURSOR_SIZE * CURSOR_SIZE / 8;

// A built-in cursor is drawn as text in one or two layers: ' ' transparent,
// '#' black, '.' white, 'x' inverted screen. A layer's rows start at row
// `top`; missing rows and columns are transparent.
struct CursorLayer
{
    // This is the cursor row where the layer's first text row lands.
    int top;
    const char* const* rows;  // null-terminated; null for no layer
};

struct CursorArt
{
    // The hotspot is given in pixels from the top-left corner of the 32×32 cursor.
    int hotX;
    int hotY;
    CursorLayer layers[2];
};

// The arrow of types 14 and 15, with room for a small frame below its right.
const char* const FRAMED_ARROW[] = {
    "       #",
    "       ##",
    "       #.#",
    "       #..#",
    "       #...#",
    "       #....#",
    "       #.....#",
    "       #......#",
    "       #.......#",
    "       #........#",
    "       #.........#",
    "       #......#####",
    "       #...#..#",
    "       #..# #..#",
    "       #.#  #..#",
    "       ##    #..#",
    "             #..#",
    "              ##",
    nullptr};

// Type 14's frame, with a plus.
const char* const PLUS_FRAME[] = {
    "                  #########",
    "                  #.......#",
    "                  #...#...#",
    "                  #...#...#",
    "                  #.#####.#",
    "                  #...#...#",
    "                  #...#...#",
    "                  #.......#",
    "                  #########",
    nullptr};

// Type 15's frame, empty.
const char* const EMPTY_FRAME[] = {
    "                  #########",
    "                  #.......#",
    "                  #.......#",
    "                  #.......#",
    "                  #.......#",
    "                  #.......#",
    "                  #.......#",
    "                  #.......#",
    "                  #########",
    nullptr};

// Pencil.
const char* const PENCIL[] = {
    "                    #",
    "                   #.#",
    "                  ##..#",
    "                 #.##..#",
    "                #...##..#",
    "               #.....###",
    "              #.......#",
    "             #.......#",
    "            #.......#",
    "           #.......#",
    "          #.......#",
    "          #......#",
    "          #.....#",
    "          #....#",
    "          #####",
    "         #",
    nullptr};

// Block pen with an inverted edge.
const char* const BLOCK_PEN[] = {
    "                  ##",
    "                 #xx#",
    "                #xxx.#",
    "               #xxx...#",
    "              #xxx.....#",
    "             #xxx.......#",
    "            #xxx........#",
    "           #xxx........#",
    "          #xxx........#",
    "         #xxx........#",
    "        #xxx........#",
    "        #xx........#",
    "         #........#",
    "          #......#",
    "         #.#....#",
    "         ## #..#",
    "             ##",
    nullptr};

// Open hand.
const char* const OPEN_HAND[] = {
    "            ### ###",
    "            #.# #.#",
    "            #.# #..###",
    "         ###..# #....#",
    "         #.#..# #.#..#",
    "         #.#..# #.#..#",
    "         #.#..# #.#..#",
    "         #.#..# #.#..#",
    "     ##  #.#..# #.#..#",
    "    #..# #.....#......#",
    "    #...#.............#",
    "     #................#",
    "      #...............#",
    "       #..............#",
    "        #.............#",
    "        #.............#",
    "         #............#",
    "         #............#",
    "         #............#",
    "         #............#",
    "          #..........#",
    "           #........#",
    "            ########",
    nullptr};

// Thin pen.
const char* const THIN_PEN[] = {
    "                        #",
    "                       #.#",
    "                      #...#",
    "                     #...#",
    "                    #...#",
    "                   #...#",
    "                  #...#",
    "                 #...#",
    "                #...#",
    "               #...#",
    "              #...#",
    "             #...#",
    "            #...#",
    "            #..#",
    "            ###",
    "           #",
    nullptr};

// Magnifying glass.
const char* const MAGNIFIER[] = {
    "           #####",
    "         ##.....##",
    "       ##....#....##",
    "       #..### ###..#",
    "      #..#       #..#",
    "      #.#         #.#",
    "     #..#         #..#",
    "     #..#         #..#",
    "     #.#           #.#",
    "     #..#         #..#",
    "     #..#         #..#",
    "      #.#         #.#",
    "      #..#       #..#",
    "       #..### ###..# #",
    "       ##....#....###.#",
    "         ##.....## #...#",
    "           #####  #.....#",
    "                   #.....#",
    "                    #.....#",
    "                     #.....#",
    "                      #.....#",
    "                       #...#",
    "                        #.#",
    "                         #",
    nullptr};

// The table is indexed by type minus CURSOR_CUSTOM14. The frame layers start at row 19, below the
// arrow's last row, so the two layers do not overlap.
const CursorArt BUILTIN_CURSORS[] = {
    {7, 0, {{0, FRAMED_ARROW}, {19, PLUS_FRAME}}},  // 14: arrow with a framed plus
    {7, 0, {{0, FRAMED_ARROW}, {19, EMPTY_FRAME}}},  // 15: arrow with an empty frame
    {9, 22, {{7, PENCIL}, {0, nullptr}}},  // 16: pencil
    {9, 22, {{7, BLOCK_PEN}, {0, nullptr}}},  // 17: block pen with an inverted edge
    {15, 15, {{5, OPEN_HAND}, {0, nullptr}}},  // 18: open hand
    {11, 22, {{7, THIN_PEN}, {0, nullptr}}},  // 19: thin pen
    {13, 14, {{6, MAGNIFIER}, {0, nullptr}}},  // 20: magnifying glass
};

// Clears the AND bit of black and white pixels and sets the XOR bit of white
// and inverted ones.
void DrawLayer(const CursorLayer& layer, unsigned char* andPlane, unsigned char* xorPlane)
{
    // Rows stop at the null entry, and a layer with null rows draws nothing. Columns stop at the
    // end of the string or at 32.
    for (int row = 0; layer.rows && layer.rows[row]; row++)
    {
        const int y = layer.top + row;
        for (int x = 0; x < CURSOR_SIZE && layer.rows[row][x]; x++)
        {
            // For example, x = 9 in cursor row 3 lands in byte 3 × 4 + 1 = 13 under mask 0x80 >> 1
            // = 0x40.
            const int index = y * (CURSOR_SIZE / 8) + x / 8;
            const unsigned char bit = static_cast<unsigned char>(0x80 >> (x % 8));
            // Under Windows monochrome cursor rules, AND 0 with XOR 0 gives black, AND 0 with XOR
            // 1 gives white, and AND 1 with XOR 1 inverts the screen. Because bits are only
            // cleared or set, a later layer's spaces leave earlier pixels alone.
            switch (layer.rows[row][x])
            {
            case '#':
                andPlane[index] &= static_cast<unsigned char>(~bit);
                break;
            case '.':
                andPlane[index] &= static_cast<unsigned char>(~bit);
                xorPlane[index] |= bit;
                break;
            case 'x':
                xorPlane[index] |= bit;
                break;
            default:
                break;
            }
        }
    }
}
}  // namespace

bool SGetBuiltinCursorShape(int type, int* hotX, int* hotY, unsigned char* andPlane, unsigned char* xorPlane)
{
    // Returning false lets SCursor::Create fall back to a system cursor.
    if (type < CURSOR_CUSTOM14 || type > CURSOR_CUSTOM20)
        return false;
    const CursorArt& art = BUILTIN_CURSORS[type - CURSOR_CUSTOM14];
    *hotX = art.hotX;
    *hotY = art.hotY;
    // Transparent everywhere: AND 1, XOR 0.
    std::memset(andPlane, 0xFF, PLANE_BYTES);
    std::memset(xorPlane, 0, PLANE_BYTES);
    // Layers are drawn in order; an empty second layer adds nothing.
    for (const CursorLayer& layer : art.layers)
        DrawLayer(layer, andPlane, xorPlane);
    return true;
}

SCursor::SCursor() : m_shared(false), m_cursor(nullptr)
{
}

SCursor::~SCursor()
{
    Destroy();
}

void SCursor::Destroy()
{
    // Cursors loaded with LoadCursor are shared by the system and must not be destroyed. Only
    // cursors built with CreateCursor are released here.
    if (m_cursor && !m_shared)
        DestroyCursor(m_cursor);
    m_cursor = nullptr;
    m_shared = false;
}

bool SCursor::Create(int type)
{
    // Recreating a cursor releases the previous handle first.
    Destroy();
    int hotX = 0;
    int hotY = 0;
    unsigned char andPlane[PLANE_BYTES];
    unsigned char xorPlane[PLANE_BYTES];
    if (SGetBuiltinCursorShape(type, &hotX, &hotY, andPlane, xorPlane))
    {
        m_cursor = CreateCursor(GetModuleHandleA(nullptr), hotX, hotY, CURSOR_SIZE, CURSOR_SIZE, andPlane, xorPlane);
        return true;
    }
    // Unknown types fall back to the arrow. For example, -3 or 25 both give IDC_ARROW.
    if (type < 0 || type >= CURSOR_CUSTOM14)
        type = CURSOR_ARROW;
    m_cursor = LoadCursorA(nullptr, SYSTEM_CURSORS[type]);
    // A system cursor loaded with a null module is shared, so Destroy must leave it alone.
    m_shared = true;
    return true;
}

void SCreateCursors()
{
    // Every type from 0 to CURSOR_COUNT − 1 gets an entry, even when it falls back to the arrow.
    for (int type = 0; type < CURSOR_COUNT; type++)
    {
        SCursor* cursor = new SCursor;
        cursor->Create(type);
        g_cursors.Add(cursor);
    }
}

void SDeleteCursors()
{
    g_cursors.DeleteAll();
    g_cursors.Free();
}
