/*
 * Exercises SMap and SMapString through their public calls: duplicate and missing keys, removal
 * with and without deleting pointer values, iteration order for numeric, text and record keys,
 * LowerBound, and the WalkNext cursor that survives removal of its current entry. KeysInOrder
 * reads a text-keyed map through range-for, Tracked reports through a shared counter whether the
 * map deleted a value, and the SMapCmp specialization for LinkKey shows how a key type without its
 * own ordering gets one.
 */
#include "core/SMap.h"

#include "core/Types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Works only for maps whose key has GetText, so it is used with SMapString.
template <class Map>
std::vector<std::string> KeysInOrder(const Map& map)
{
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first.GetText());
    return keys;
}

// Every destruction adds one to the counter it was given, so a test can tell which values a map
// deleted.
struct Tracked
{
    explicit Tracked(int* counter) : deletions(counter) {}
    ~Tracked() { ++*deletions; }
    int* deletions;
};

// A link between two boxes as the diagram editor keys it: ordered by the
// identifier of end a, then of end b, whatever the boxes' addresses.
struct Box
{
    int id;
};

struct LinkKey
{
    Box* a;
    Box* b;
};

}  // namespace

// Orders links by the ids of end a, then end b, and never by pointer value; two keys with equal id
// pairs count as one key, so Add refuses the second.
template <>
struct SMapCmp<LinkKey>
{
    bool operator()(const LinkKey& first, const LinkKey& second) const
    {
        if (first.a->id != second.a->id)
            return first.a->id < second.a->id;
        return first.b->id < second.b->id;
    }
};

namespace
{

TEST(SMap, AddKeepsTheFirstValue)
{
    SMap<ID, int> map;
    EXPECT_TRUE(map.Add(7, 1));
    // The second Add with an existing key returns false and leaves the stored 1 in place.
    EXPECT_FALSE(map.Add(7, 2));
    int value = 0;
    EXPECT_TRUE(map.Get(7, &value));
    EXPECT_EQ(1, value);
    EXPECT_EQ(1, map.GetCount());
    // A miss returns false and leaves the output untouched: value is still 1.
    EXPECT_FALSE(map.Get(8, &value));
    EXPECT_EQ(1, value);
}

TEST(SMap, RemoveAndEmptying)
{
    int deletions = 0;
    Tracked* kept = new Tracked(&deletions);
    SMap<ID, Tracked*> map;
    map.Add(1, kept);
    map.Add(2, new Tracked(&deletions));
    EXPECT_TRUE(map.Remove(1));
    EXPECT_FALSE(map.Remove(1));
    // Remove only drops the entry; the object it pointed to is not deleted.
    EXPECT_EQ(0, deletions);
    map.Add(3, new Tracked(&deletions));
    map.DeleteAll();
    // DeleteAll deleted the values of keys 2 and 3; kept was removed earlier and survives.
    EXPECT_EQ(2, deletions);
    EXPECT_EQ(0, map.GetCount());

    map.Add(1, kept);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    // RemoveAll does not delete, so the count stays 2 and the test frees kept itself.
    EXPECT_EQ(2, deletions);
    delete kept;
}

TEST(SMap, IdKeysOrderAsUnsignedNumbers)
{
    SMap<ID, int> map;
    for (ID id : {0x80000000u, 5u, ID_USER, 0xFFFFFFFFu, ID_NONE})
        map.Add(id, 0);
    std::vector<ID> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    // Keys compare as unsigned: 0x80000000 sorts after ID_USER, not before 0.
    EXPECT_EQ((std::vector<ID>{ID_NONE, 5u, ID_USER, 0x80000000u, 0xFFFFFFFFu}), keys);
}

TEST(SMapString, IteratesInCollationOrder)
{
    SMapString<int> map;
    map.Add("Zeta", 1);
    map.Add("alpha", 2);
    map.Add("10", 3);
    map.Add("_x", 4);
    map.Add("Zet", 5);
    // The expected order is not plain byte order: the underscore comes before the digits, "Zet"
    // before "Zeta", and capitals before lower case.
    EXPECT_EQ((std::vector<std::string>{"_x", "10", "Zet", "Zeta", "alpha"}), KeysInOrder(map));
}

TEST(SMapString, LookupsAreCaseSensitiveAndTakePlainText)
{
    SMapString<int> map;
    map.Add("Name", 1);
    // An SString key and a plain text key with the same characters find the same entry.
    EXPECT_FALSE(map.Add(SString("Name"), 2));
    EXPECT_TRUE(map.Add("name", 3));
    int value = 0;
    EXPECT_TRUE(map.Get("Name", &value));
    EXPECT_EQ(1, value);
    EXPECT_TRUE(map.Get("name", &value));
    EXPECT_EQ(3, value);
    EXPECT_FALSE(map.Contains("NAME"));
    EXPECT_TRUE(map.Remove("name"));
    EXPECT_EQ(1, map.GetCount());
}

TEST(SMapString, LowerBoundFindsFirstKeyNotBefore)
{
    SMapString<int> map;
    for (const char* key : {"b", "d", "f"})
        map.Add(key, 0);
    const struct
    {
        const char* text;
        const char* found;
    } cases[] = {{"a", "b"}, {"b", "b"}, {"c", "d"}, {"B", "b"}, {"f", "f"}, {"g", nullptr}};
    for (const auto& c : cases)
    {
        auto it = map.LowerBound(c.text);
        if (!c.found)
            EXPECT_TRUE(it == map.end()) << c.text;
        else
            EXPECT_STREQ(c.found, it->first.GetText()) << c.text;
    }
}

TEST(SMapWalk, StepsThroughEntriesAndRestarts)
{
    SMap<ID, char> map;
    map.Add(30, 'c');
    map.Add(10, 'a');
    map.Add(20, 'b');
    std::string walked;
    ID key = 0;
    char value = 0;
    // The walk follows key order, not insertion order: 30, 10, 20 were added and "abc" comes out.
    while (map.WalkNext(&key, &value))
        walked += value;
    EXPECT_EQ("abc", walked);
    // Past the end, WalkNext keeps returning false and the walk counts as started until
    // RestartWalk; a null value pointer is accepted.
    EXPECT_FALSE(map.WalkNext(&key, nullptr));
    EXPECT_TRUE(map.IsWalkStarted());

    map.RestartWalk();
    EXPECT_TRUE(map.WalkNext(&key, nullptr));
    EXPECT_EQ(10u, key);
}

TEST(SMapWalk, RemovingTheCurrentEntryContinuesWithTheNext)
{
    SMap<ID, int> map;
    for (ID id = 1; id <= 5; id++)
        map.Add(id, 0);
    std::vector<ID> walked;
    ID key = 0;
    while (map.WalkNext(&key, nullptr))
    {
        walked.push_back(key);
        // Removing the current entry does not skip the next one: keys 1, 3 and 5 go, all five are
        // visited, and 2 and 4 remain.
        if (key % 2 == 1)
            map.Remove(key);
    }
    EXPECT_EQ((std::vector<ID>{1, 2, 3, 4, 5}), walked);
    EXPECT_EQ(2, map.GetCount());

    map.RestartWalk();
    // RemoveAll after a restart leaves the walk nothing to return.
    map.RemoveAll();
    EXPECT_FALSE(map.WalkNext(&key, nullptr));
}

TEST(SMapWalk, RecordKeysUseTheirComparator)
{
    // Addresses run opposite to the identifiers.
    Box boxes[4] = {{9}, {3}, {2}, {1}};
    Box& b9 = boxes[0];
    Box& b3 = boxes[1];
    Box& b2 = boxes[2];
    Box& b1 = boxes[3];
    SMap<LinkKey, bool> links;
    EXPECT_TRUE(links.Add({&b2, &b1}, false));
    EXPECT_TRUE(links.Add({&b1, &b9}, false));
    EXPECT_TRUE(links.Add({&b1, &b3}, false));
    // The duplicate is refused and its true is never stored, which the loop checks with
    // EXPECT_FALSE(value).
    EXPECT_FALSE(links.Add({&b1, &b9}, true));
    std::vector<std::pair<int, int>> order;
    LinkKey key{};
    bool value = true;
    while (links.WalkNext(&key, &value))
    {
        order.push_back({key.a->id, key.b->id});
        EXPECT_FALSE(value);
    }
    // By address the order would be reversed; the comparator gives (1,3), (1,9), (2,1).
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 3}, {1, 9}, {2, 1}}), order);
    EXPECT_TRUE(links.Get(LinkKey{&b1, &b3}, nullptr));
    EXPECT_TRUE(links.Remove(LinkKey{&b2, &b1}));
    EXPECT_EQ(2, links.GetCount());
}

}  // namespace
