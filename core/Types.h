#pragma once

#include <cstdint>

// Identifier of an item, control, window or column; compared as an unsigned
// 32-bit number.
typedef uint32_t ID;

constexpr ID ID_NONE = 0;    // no item
constexpr ID ID_FIRST = 1;   // the first child, column or tab
constexpr ID ID_SECOND = 2;  // the second child or column
constexpr ID ID_THIRD = 3;   // the third child or column
constexpr ID ID_LAST = 4;    // the last one; as an insert position: append
constexpr ID ID_ALL = 5;     // all items or all columns
constexpr ID ID_ROOT = 31;   // the root item or default parent; identifiers up to 30 never name items
constexpr ID ID_USER = 32;   // the first identifier that identifier counters hand out

struct VEC2
{
    int x;
    int y;
};

struct VEC2F
{
    float x;
    float y;
};

struct VEC3F
{
    float x;
    float y;
    float z;
};

// Rectangle: position and size. Operations that shrink it never make the
// width or height negative.
struct REC2
{
    int x;
    int y;
    int w;
    int h;

    // n > 0 moves every side out by n, n < 0 moves every side in by -n (each
    // edge in turn stops where the size reaches 0), 0 changes nothing.
    void Inflate(int n);
    // The same with dx for the left and right sides, dy for top and bottom.
    void Inflate(int dx, int dy);
    // Moves each edge outward by its amount (negative: inward, stopping where
    // the size reaches 0), in the order left, top, right, bottom.
    void Grow(int left, int top, int right, int bottom);
    // Becomes the largest rectangle of the source's aspect ratio centred in
    // this one. Without zoom it never exceeds the source's size. A source
    // height <= 0 counts as square.
    void Fit(VEC2 sourceSize, bool zoom);
};
