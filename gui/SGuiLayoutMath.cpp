/*
 * Window-free arithmetic for the layout engine: dividing a split's extent among sub-cells, one
 * sizer-drag step, and bounding or converting values read from a layout file.
 */
#include "gui/SGuiLayoutMath.h"

#include <algorithm>
#include <string>

#include "platform/SFont.h"

namespace
{
constexpr int64_t MAX_LAYOUT_LENGTH = 32767;

// Sums are kept in 64 bits and narrowed here by saturating instead of wrapping.
int ClampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
}  // namespace

int SSplitGap(const SArray<bool>& sizers, int index, int gap, int sizerGap)
{
    // The last sub-cell and out-of-range indices get no gap.
    if (index < 0 || index + 1 >= sizers.GetCount())
        return 0;
    return sizers[index] ? sizerGap : gap;
}

int SSplitSizes(int total, const SArray<int>& work, const SArray<bool>& sizers, const SArray<int>& minSizes,
                int gap, int sizerGap, SArray<int>* sizes, SArray<int>* gaps)
{
    const int count = work.GetCount();
    sizes->Free();
    gaps->Free();
    int64_t used = 0;
    int flexible = 0;
    for (int i = 0; i < count; i++)
    {
        const int space = SSplitGap(sizers, i, gap, sizerGap);
        gaps->Add(space);
        used += space;
        sizes->Add(work[i]);
        // A flexible sub-cell's size is left out of used for now, but its gap is counted.
        if (work[i] == -1)
            flexible++;
        else
            used += work[i];
    }
    if (flexible > 0)
    {
        const int64_t free = static_cast<int64_t>(total) - used;
        // E.g. work {100, -1, -1}, gap 4, no sizers, total 401: gaps {4, 4, 0}, used 108, free
        // 293, share 146, remainder 1, so the sizes become 100, 147, 146 and used 401.
        const int64_t share = free / flexible;
        int64_t remainder = free % flexible;
        for (int i = 0; i < count; i++)
        {
            if ((*sizes)[i] != -1)
                continue;
            const int minimum = i < minSizes.GetCount() ? minSizes[i] : 0;
            const int64_t candidate = share + remainder;
            // A cell held at its minimum leaves the remainder to the next one.
            if (candidate >= minimum)
            {
                (*sizes)[i] = ClampToInt(candidate);
                remainder = 0;
            }
            else
            {
                (*sizes)[i] = minimum;
            }
            used += (*sizes)[i];
        }
    }
    // Minimums that do not fit are still added, so used may exceed total.
    return ClampToInt(used);
}

bool SDragSizes(int first, int second, int delta, int firstMin, int secondMin, int* firstSize, int* secondSize)
{
    if (first + delta < firstMin || second - delta < secondMin)
        return false;
    if (*secondSize == -1)
    {
        *firstSize = first + delta;
        return true;
    }
    *secondSize = second - delta;
    if (*firstSize != -1)
        *firstSize = first + delta;
    return true;
}

int SLayoutSize(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, -1, MAX_LAYOUT_LENGTH));
}

int SLayoutLength(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, 0, MAX_LAYOUT_LENGTH));
}

uint32_t SLayoutAlign(int64_t align)
{
    uint32_t result = static_cast<uint32_t>(align) & (ALIGN_CENTER | ALIGN_RIGHT);
    if (align & ALIGN_BOTTOM)
        result |= ALIGN_BOTTOM;
    else if (align & ALIGN_MIDDLE)
        result |= ALIGN_MIDDLE;
    return result;
}

SString SLayoutCaption(const char* text)
{
    std::string result;
    if (!text)
        return SString();
    for (const char* p = text; *p; p++)
    {
        if (p[0] == '\\' && p[1] == 'n')
        {
            result += "\r\n";
            // Skips the 'n' as well, so both characters become one CR LF.
            p++;
        }
        else
        {
            result += *p;
        }
    }
    return SString(result.c_str());
}
