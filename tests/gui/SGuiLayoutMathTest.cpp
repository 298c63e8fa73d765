#include "gui/SGuiLayoutMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/SFont.h"

namespace
{
template <class T>
void Fill(SArray<T>* out, const std::vector<T>& values)
{
    out->Free();
    for (const T& value : values)
        out->Add(value);
}

template <class T>
std::vector<T> ToVector(const SArray<T>& values)
{
    return std::vector<T>(values.begin(), values.end());
}
}  // namespace

// --- Sizes along a split cell --------------------------------------------------

struct SplitCase
{
    int total;
    std::vector<int> work;
    std::vector<bool> sizers;
    std::vector<int> minSizes;
    std::vector<int> sizes;
    std::vector<int> gaps;
    int used;
};

class LayoutSplit : public testing::TestWithParam<SplitCase>
{
};

TEST_P(LayoutSplit, FlexibleCellsShareWhatTheFixedOnesAndTheGapsLeave)
{
    const SplitCase& row = GetParam();
    SArray<int> work;
    SArray<bool> sizers;
    SArray<int> minSizes;
    Fill(&work, row.work);
    Fill(&sizers, row.sizers);
    Fill(&minSizes, row.minSizes);
    SArray<int> sizes;
    SArray<int> gaps;
    EXPECT_EQ(SSplitSizes(row.total, work, sizers, minSizes, 1, 5, &sizes, &gaps), row.used);
    EXPECT_EQ(ToVector(sizes), row.sizes);
    EXPECT_EQ(ToVector(gaps), row.gaps);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LayoutSplit,
    testing::Values(
        // Two plain gaps, the flexible row takes the rest.
        SplitCase{600, {60, -1, 20}, {false, false, false}, {0, 0, 0}, {60, 518, 20}, {1, 1, 0}, 600},
        // Even and odd space: the remainder goes to the first flexible cell.
        SplitCase{101, {-1, -1}, {false, false}, {0, 0}, {50, 50}, {1, 0}, 101},
        SplitCase{102, {-1, -1}, {false, false}, {0, 0}, {51, 50}, {1, 0}, 102},
        // A sizer widens its gap to 5; the last cell never has one.
        SplitCase{300, {100, -1}, {true, true}, {0, 0}, {100, 195}, {5, 0}, 300},
        // A flexible cell held at its minimum overfills the cell.
        SplitCase{100, {-1, -1}, {false, false}, {0, 80}, {50, 80}, {1, 0}, 131},
        // The remainder waits for the first flexible cell above its minimum.
        SplitCase{102, {-1, -1}, {false, false}, {60, 0}, {60, 51}, {1, 0}, 112},
        // Fixed cells that do not fit, and a cell with nothing to share.
        SplitCase{100, {80, 80}, {false, false}, {0, 0}, {80, 80}, {1, 0}, 161},
        SplitCase{10, {-1}, {false}, {0}, {10}, {0}, 10},
        SplitCase{10, {}, {}, {}, {}, {}, 0}));

// --- Sizer drags ---------------------------------------------------------------------

struct DragCase
{
    int first;
    int second;
    int delta;
    int firstMin;
    int secondMin;
    int firstSize;
    int secondSize;
    bool accepted;
    int firstAfter;
    int secondAfter;
};

class LayoutDrag : public testing::TestWithParam<DragCase>
{
};

TEST_P(LayoutDrag, OnlyFixedSizesMoveAndMinimumsHold)
{
    const DragCase& row = GetParam();
    int firstSize = row.firstSize;
    int secondSize = row.secondSize;
    EXPECT_EQ(SDragSizes(row.first, row.second, row.delta, row.firstMin, row.secondMin, &firstSize, &secondSize),
              row.accepted);
    EXPECT_EQ(firstSize, row.firstAfter);
    EXPECT_EQ(secondSize, row.secondAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LayoutDrag,
    testing::Values(
        // A fixed cell of 200 (minimum 50) before a flexible one.
        DragCase{200, 300, -160, 50, 0, 200, -1, false, 200, -1},
        DragCase{200, 300, -150, 50, 0, 200, -1, true, 50, -1},
        // Two flexible cells: the first becomes fixed.
        DragCase{150, 150, 10, 0, 0, -1, -1, true, 160, -1},
        // Two fixed cells both move; a flexible first one stays flexible.
        DragCase{100, 100, 30, 0, 0, 100, 100, true, 130, 70},
        DragCase{100, 100, 30, 0, 0, -1, 100, true, -1, 70},
        // The second cell's minimum refuses the step.
        DragCase{100, 100, 30, 0, 80, 100, 100, false, 100, 100}));

// --- Values read from layout files --------------------------------------------------

TEST(LayoutValues, SizesAndLengthsStayInTheirRanges)
{
    const struct
    {
        int64_t value;
        int size;
        int length;
    } rows[] = {
        {-1, -1, 0},
        {-7, -1, 0},
        {0, 0, 0},
        {500, 500, 500},
        {32767, 32767, 32767},
        {40000, 32767, 32767},
        {INT64_C(0x7FFFFFFFFFFF), 32767, 32767},
        {INT64_MIN, -1, 0},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(SLayoutSize(row.value), row.size) << row.value;
        EXPECT_EQ(SLayoutLength(row.value), row.length) << row.value;
    }
}

TEST(LayoutValues, AlignKeepsHorizontalBitsAndBottomBeforeMiddle)
{
    const struct
    {
        int64_t align;
        uint32_t result;
    } rows[] = {
        {51, ALIGN_CENTER | ALIGN_RIGHT | ALIGN_BOTTOM},
        {272, ALIGN_MIDDLE},
        {ALIGN_CENTER | ALIGN_MIDDLE, ALIGN_CENTER | ALIGN_MIDDLE},
        {ALIGN_WRAP | ALIGN_NOCLIP, 0},
        {-1, ALIGN_CENTER | ALIGN_RIGHT | ALIGN_BOTTOM},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SLayoutAlign(row.align), row.result) << row.align;
}

TEST(LayoutValues, CaptionTurnsEachBackslashNIntoCrLf)
{
    const struct
    {
        const char* text;
        const char* caption;
    } rows[] = {
        {"A\\nB", "A\r\nB"},
        {"\\n\\n", "\r\n\r\n"},
        {"\\\\n", "\\\r\n"},
        {"end\\", "end\\"},
        {"\\t and n", "\\t and n"},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(SLayoutCaption(row.text).GetText(), row.caption);
}
