#include "editors/SIdentifiers.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

int SNumberIdentifiers(const SArray<int*>& fields, bool renumberRepeats, int* next)
{
    // The counter goes past every identifier in use: the next one made must
    // not take one that a link already names.
    int64_t counter = std::max<int64_t>(1, *next);
    for (const int* id : fields)
    {
        if (*id != 0)
            counter = std::max<int64_t>(counter, static_cast<int64_t>(*id) + 1);
    }
    std::unordered_set<int> held;
    SArray<int*> renumbered;
    for (int* id : fields)
    {
        if (*id != 0 && held.insert(*id).second)
            continue;
        if (*id != 0 && !renumberRepeats)
            return -1;
        renumbered.Add(id);
    }
    if (counter + renumbered.GetCount() > INT32_MAX)
        return -1;
    for (int* id : renumbered)
        *id = static_cast<int>(counter++);
    *next = static_cast<int>(counter);
    return renumbered.GetCount();
}
