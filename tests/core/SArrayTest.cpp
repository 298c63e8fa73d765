/*
 * Exercises the SArray template: its capacity rule, editing with out-of-range indexes and with
 * values taken from the array's own storage, linear and sorted search under the descending flag,
 * the overridable hooks, and the calls that delete pointed-to objects. SpyArray logs each hook and
 * comparison as text, so tests can compare whole call sequences. Tracked bumps a test-owned
 * counter in its destructor, so tests can see exactly which objects were deleted. Values and Fill
 * turn arrays into std::vector and back for whole-content comparisons.
 */
#include "core/SArray.h"

#include "core/Types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<int> Values(const SArray<int>& a)
{
    return std::vector<int>(a.begin(), a.end());
}

// Appends through Add, so each value passes through AssignElement, as SpyArray's logs show.
void Fill(SArray<int>& a, std::initializer_list<int> values)
{
    for (int v : values)
        a.Add(v);
}

// Counts destructions, so tests see exactly which objects an array deleted.
struct Tracked
{
    // The counter belongs to the test and must outlive every Tracked that points at it.
    explicit Tracked(int* counter) : deletions(counter) {}
    ~Tracked() { ++*deletions; }
    int* deletions;
};

// Records every hook call as "Hook(value@index)".
template <class T>
class SpyArray : public SArray<T>
{
public:
    std::vector<std::string> calls;

    // Records the call and then does the copy itself, so the contents match those of a plain
    // array.
    void AssignElement(T& destination, const T& source, int index) override
    {
        calls.push_back("Assign(" + Name(source) + "@" + std::to_string(index) + ")");
        destination = source;
    }
    void OnRemove(T& element, int index) override
    {
        calls.push_back("Remove(" + Name(element) + "@" + std::to_string(index) + ")");
    }
    void OnDelete(T& element, int index) override
    {
        calls.push_back("Delete(" + Name(element) + "@" + std::to_string(index) + ")");
    }
    void SetElement(T& destination, const T& source, int index) override
    {
        calls.push_back("Set(" + Name(source) + "@" + std::to_string(index) + ")");
        destination = source;
    }
    // Logs the argument order before deferring to the base comparison; compared is mutable because
    // Compare is const.
    int Compare(const T& first, const T& second, int flags) const override
    {
        compared.push_back(Name(first) + "," + Name(second));
        return SArray<T>::Compare(first, second, flags);
    }
    mutable std::vector<std::string> compared;

private:
    static std::string Name(int v) { return std::to_string(v); }
    // Pointers are logged only as obj or null, so the expected sequences do not depend on
    // addresses.
    static std::string Name(Tracked* p) { return p ? "obj" : "null"; }
};

TEST(SArrayCapacity, FollowsPowerOfTwoRuleWithMinimumFour)
{
    const struct
    {
        int count;
        int capacity;
    } cases[] = {{0, 4}, {1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {17, 32}, {1000, 1024}, {-3, 4}};
    for (const auto& c : cases)
    {
        SArray<int> a;
        a.SetSize(c.count, false);
        // The array starts empty, so a negative request yields count 0 whether it is clamped or
        // ignored.
        EXPECT_EQ(c.count < 0 ? 0 : c.count, a.GetCount());
        EXPECT_EQ(c.capacity, a.GetCapacity()) << c.count;
    }
}

// Five elements give capacity 8. After four removals one is left and the capacity is 4, and it
// stays 4 at zero elements. Only Free drops the capacity to 0, and it also clears the flag set
// just before.
TEST(SArrayCapacity, ShrinksAsElementsLeaveAndStaysAtFour)
{
    SArray<int> a;
    EXPECT_EQ(0, a.GetCapacity());
    EXPECT_EQ(nullptr, a.GetData());
    Fill(a, {1, 2, 3, 4, 5});
    EXPECT_EQ(8, a.GetCapacity());
    for (int i = 0; i < 4; i++)
        a.RemoveAt(0);
    EXPECT_EQ(4, a.GetCapacity());
    EXPECT_EQ(std::vector<int>{5}, Values(a));
    a.RemoveAt(0);
    EXPECT_EQ(0, a.GetCount());
    EXPECT_EQ(4, a.GetCapacity());
    a.SetFlags(1);
    a.Free();
    EXPECT_EQ(0, a.GetCapacity());
    EXPECT_EQ(0, a.GetFlags());
    EXPECT_EQ(nullptr, a.GetData());
}

TEST(SArrayCapacity, NewValueSlotsAreZero)
{
    SArray<int> a;
    Fill(a, {1, 2, 3});
    // Shrinking to one element and growing back yields zeros, not the old 2 and 3.
    a.SetCount(1);
    a.SetCount(3);
    EXPECT_EQ((std::vector<int>{1, 0, 0}), Values(a));
    a.SetCount(7);
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0, 0, 0, 0}), Values(a));
}

TEST(SArrayEdit, InsertPositions)
{
    const struct
    {
        int index;
        int count;
        int result;
        std::vector<int> after;
    } cases[] = {
        {-1, 1, 3, {1, 2, 3, 9}},       {-1, 2, 3, {1, 2, 3, 9, 9}}, {1, 2, 1, {1, 9, 9, 2, 3}},
        {3, 1, 3, {1, 2, 3, 9}},        {7, 1, 3, {1, 2, 3, 9}},     {0, 1, 0, {9, 1, 2, 3}},
        {1, 0, -1, {1, 2, 3}},          {1, -2, -1, {1, 2, 3}},
    };
    for (const auto& c : cases)
    {
        SArray<int> a;
        Fill(a, {1, 2, 3});
        EXPECT_EQ(c.result, a.Insert(9, c.index, c.count)) << c.index << "/" << c.count;
        EXPECT_EQ(c.after, Values(a)) << c.index << "/" << c.count;
    }

    SArray<int> b;
    Fill(b, {1, 2});
    // Trace: {1,2} becomes {1,2,7}, returning 2; then {1,2,7,8}, returning 3, because a negative
    // index appends; then {1,6,2,7,8}, returning 1.
    EXPECT_EQ(2, b.InsertAt(7, 5));
    EXPECT_EQ(3, b.InsertAt(8, -4));
    EXPECT_EQ(1, b.InsertAt(6, 1));
    EXPECT_EQ((std::vector<int>{1, 6, 2, 7, 8}), Values(b));
}

TEST(SArrayEdit, RemoveAndSetIgnoreIndexesOutside)
{
    SArray<int> a;
    Fill(a, {1, 2, 3});
    a.RemoveAt(-1);
    a.RemoveAt(3);
    a.Set(3, 9);
    a.Set(-2, 9);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Values(a));
    a.Set(1, 5);
    EXPECT_EQ((std::vector<int>{1, 5, 3}), Values(a));
    // Index -1 means every element for Set, but append for Insert; out-of-range indexes leave
    // RemoveAt, Set and SetCount without effect.
    a.Set(-1, 4);
    EXPECT_EQ((std::vector<int>{4, 4, 4}), Values(a));
    a.SetCount(-1);
    EXPECT_EQ(3, a.GetCount());
}

TEST(SArrayEdit, ValuesTakenFromTheArrayItselfSurviveGrowth)
{
    SArray<int> a;
    Fill(a, {1, 2, 3, 4});
    ASSERT_EQ(4, a.GetCapacity());
    // a[0] refers into storage that this Add must grow from 4 to 8, and b[2] into storage that the
    // insert shifts. The results require each value to be taken before storage moves.
    a.Add(a[0]);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 1}), Values(a));

    SArray<int> b;
    Fill(b, {1, 2, 3, 4});
    b.InsertAt(b[2], 0);
    EXPECT_EQ((std::vector<int>{3, 1, 2, 3, 4}), Values(b));

    SArray<int> c;
    Fill(c, {1, 2, 3, 4});
    // Five copies of 4 go in at index 1, growing the array to 9 elements.
    c.Insert(c[3], 1, 5);
    EXPECT_EQ((std::vector<int>{1, 4, 4, 4, 4, 4, 2, 3, 4}), Values(c));
    c.Set(-1, c[0]);
    EXPECT_EQ(std::vector<int>(9, 1), Values(c));
}

TEST(SArrayEdit, CopyIsShallowAndTakesFlags)
{
    int objects[2] = {};
    SArray<int*> source;
    source.Add(&objects[0]);
    source.Add(&objects[1]);
    source.SetFlags(SArray<int*>::FLAG_DESCENDING);
    SArray<int*> copy;
    for (int i = 0; i < 9; i++)
        copy.Add(nullptr);
    // Copy replaces the nine elements with the two pointers, not the objects they point to; the
    // capacity falls back to 4 and the descending flag, value 1, comes along.
    copy.Copy(source);
    EXPECT_EQ(2, copy.GetCount());
    EXPECT_EQ(4, copy.GetCapacity());
    EXPECT_EQ(1, copy.GetFlags());
    EXPECT_EQ(&objects[0], copy[0]);
    EXPECT_EQ(&objects[1], copy[1]);
}

TEST(SArraySearch, SortedSearchAndInsertPosition)
{
    SArray<int> a;
    Fill(a, {10, 20, 20, 30});
    const struct
    {
        int value;
        int sorted;
        int insertPos;
    } cases[] = {{5, -1, 0}, {10, 0, 0}, {15, -1, 1}, {20, 2, 2}, {25, -1, 3}, {30, 3, 3}, {35, -1, 4}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.sorted, a.FindSorted(c.value)) << c.value;
        EXPECT_EQ(c.insertPos, a.FindInsertPos(c.value)) << c.value;
    }
    EXPECT_EQ(1, a.Find(20));
    EXPECT_EQ(-1, a.Find(21));
}

TEST(SArraySearch, EmptyArrayInsertPositionAppends)
{
    SArray<int> a;
    EXPECT_EQ(-1, a.FindInsertPos(5));
    EXPECT_EQ(-1, a.FindSorted(5));
    EXPECT_EQ(-1, a.Find(5));
    // The -1 from an empty array works as an insert position because InsertAt treats -1 as append.
    EXPECT_EQ(0, a.InsertAt(5, a.FindInsertPos(5)));
    EXPECT_EQ(std::vector<int>{5}, Values(a));
}

TEST(SArraySearch, InsertingAtInsertPositionKeepsOrder)
{
    SArray<int> a;
    for (int v : {5, 3, 9, 1, 7, 3, 8, 0, 9})
        a.InsertAt(v, a.FindInsertPos(v));
    EXPECT_EQ((std::vector<int>{0, 1, 3, 3, 5, 7, 8, 9, 9}), Values(a));
}

TEST(SArraySearch, DescendingFlagReversesRawOrder)
{
    int block[4] = {};
    SArray<int*> a;
    a.SetFlags(SArray<int*>::FLAG_DESCENDING);
    // The pointers go in from block[3] down to block[0], in falling address order, so block[i] is
    // found at 3 - i.
    for (int i = 3; i >= 0; i--)
        a.Add(&block[i]);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(3 - i, a.FindSorted(&block[i]));

    SArray<int> d;
    d.SetFlags(SArray<int>::FLAG_DESCENDING);
    for (int v : {2, 9, 4})
        d.InsertAt(v, d.FindInsertPos(v));
    EXPECT_EQ((std::vector<int>{9, 4, 2}), Values(d));
}

TEST(SArraySearch, RecordValuesCompareByContent)
{
    SArray<REC2> a;
    a.Add({1, 2, 3, 4});
    a.Add({5, 6, 7, 8});
    EXPECT_EQ(1, a.Find({5, 6, 7, 8}));
    EXPECT_EQ(-1, a.Find({5, 6, 7, 9}));
}

// With one element each search compares once: Find passes the element first, while FindSorted and
// FindInsertPos pass the searched value first, so an asymmetric Compare override behaves
// differently in Find.
TEST(SArraySearch, ComparePutsTheSearchedValueFirstExceptInFind)
{
    SpyArray<int> a;
    Fill(a, {1});
    a.compared.clear();
    a.Find(7);
    a.FindSorted(7);
    a.FindInsertPos(7);
    EXPECT_EQ((std::vector<std::string>{"1,7", "7,1", "7,1"}), a.compared);
}

TEST(SArrayHooks, CalledInOrderForEachOperation)
{
    SpyArray<int> a;
    a.Add(1);
    a.Add(2);
    a.InsertAt(9, 0);
    a.Set(1, 7);
    a.Insert(4, 1, 2);
    a.RemoveAt(0);
    a.SetCount(1);
    a.SetCount(2);
    // Trace: {9,1,2}; Set uses SetElement, giving {9,7,2}; Insert gives {9,4,4,7,2}; RemoveAt
    // gives {4,4,7,2}; SetCount(1) removes in ascending order from index 1. The slot added by
    // SetCount(2) is zeroed with no hook, and elements shifted by inserts and removals trigger
    // none.
    EXPECT_EQ((std::vector<std::string>{"Assign(1@0)", "Assign(2@1)", "Assign(9@0)", "Set(7@1)", "Assign(4@1)",
                                        "Assign(4@2)", "Remove(9@0)", "Remove(4@1)", "Remove(7@2)",
                                        "Remove(2@3)"}),
              a.calls);
    EXPECT_EQ((std::vector<int>{4, 0}), std::vector<int>(a.begin(), a.end()));
}

TEST(SArrayEdit, RemoveValueRemovesEveryEqualElementAndDeletesNothing)
{
    const struct
    {
        const char* label;
        std::vector<int> before;
        int value;
        int removed;
        std::vector<int> after;
    } rows[] = {
        {"scattered copies", {5, 1, 5, 5, 2, 5}, 5, 4, {1, 2}},
        {"no copy", {1, 2, 3}, 4, 0, {1, 2, 3}},
        {"every element", {7, 7}, 7, 2, {}},
        {"empty array", {}, 1, 0, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        SArray<int> a;
        for (int v : row.before)
            a.Add(v);
        // RemoveValue returns the number removed and only removes elements; nothing is deleted.
        EXPECT_EQ(row.removed, a.RemoveValue(row.value));
        EXPECT_EQ(row.after, Values(a));
    }

    // A value taken from the array itself, and pointers that are only
    // removed: their objects live on.
    SArray<int> own;
    Fill(own, {3, 1, 3});
    // own[0] refers to a slot that holds 1 after the first removal, yet both 3s go, so the value
    // is copied first.
    EXPECT_EQ(2, own.RemoveValue(own[0]));
    EXPECT_EQ(std::vector<int>{1}, Values(own));

    int deletions = 0;
    Tracked first(&deletions);
    Tracked second(&deletions);
    SpyArray<Tracked*> pointers;
    for (Tracked* p : {&first, &second, &first})
        pointers.Add(p);
    pointers.calls.clear();
    EXPECT_EQ(2, pointers.RemoveValue(&first));
    EXPECT_EQ(0, deletions);
    ASSERT_EQ(1, pointers.GetCount());
    EXPECT_EQ(&second, pointers[0]);
    // In {first, second, first}, the second copy starts at index 2 but is reported at 1, because
    // the first removal has shifted it.
    EXPECT_EQ((std::vector<std::string>{"Remove(obj@0)", "Remove(obj@1)"}), pointers.calls);
}

// The array's own compare decides what is equal.
TEST(SArrayEdit, RemoveValueComparesThroughTheArray)
{
    class ModuloTen : public SArray<int>
    {
    public:
        int Compare(const int& first, const int& second, int) const override
        {
            // Compares by last decimal digit, so 13, 23 and 3 all equal 33 and all three are
            // removed.
            return first % 10 == second % 10 ? 0 : (first % 10 < second % 10 ? -1 : 1);
        }
    };
    ModuloTen a;
    for (int v : {13, 4, 23, 3})
        a.Add(v);
    EXPECT_EQ(3, a.RemoveValue(33));
    EXPECT_EQ(std::vector<int>{4}, Values(a));
}

TEST(SArrayDelete, DeleteAllSkipsNullsAndEmpties)
{
    int deletions = 0;
    SpyArray<Tracked*> a;
    a.Add(new Tracked(&deletions));
    a.Add(nullptr);
    a.Add(new Tracked(&deletions));
    a.calls.clear();
    a.DeleteAll();
    EXPECT_EQ(2, deletions);
    EXPECT_EQ(0, a.GetCount());
    EXPECT_EQ(4, a.GetCapacity());
    // Non-null elements are deleted in ascending order, skipping the null at index 1. All elements
    // are then removed from last to first and reported as null, because each was nulled when
    // deleted. The capacity stays 4.
    EXPECT_EQ((std::vector<std::string>{"Delete(obj@0)", "Delete(obj@2)", "Remove(null@2)", "Remove(null@1)",
                                        "Remove(null@0)"}),
              a.calls);
}

TEST(SArrayDelete, DeleteAtNullsTheElementAndKeepsCount)
{
    int deletions = 0;
    SArray<Tracked*> a;
    a.Add(new Tracked(&deletions));
    a.Add(nullptr);
    // A null slot and the out-of-range indexes 2 and -1 are ignored; a live pointer is deleted and
    // its slot nulled without being removed, so a second call deletes nothing.
    a.DeleteAt(1);
    a.DeleteAt(2);
    a.DeleteAt(-1);
    EXPECT_EQ(0, deletions);
    a.DeleteAt(0);
    EXPECT_EQ(1, deletions);
    EXPECT_EQ(2, a.GetCount());
    EXPECT_EQ(nullptr, a[0]);
    a.DeleteAt(0);
    EXPECT_EQ(1, deletions);
}

TEST(SArrayDelete, DeleteValueDeletesOnceAndRemovesEveryCopy)
{
    int deletions = 0;
    Tracked* shared = new Tracked(&deletions);
    Tracked* other = new Tracked(&deletions);
    SpyArray<Tracked*> a;
    for (Tracked* p : {shared, static_cast<Tracked*>(nullptr), shared, other, shared})
        a.Add(p);
    a.calls.clear();
    // {shared, null, shared, other, shared}: the object is deleted once, and all three copies are
    // removed, leaving {null, other}.
    EXPECT_EQ(3, a.DeleteValue(shared));
    EXPECT_EQ(1, deletions);
    ASSERT_EQ(2, a.GetCount());
    EXPECT_EQ(nullptr, a[0]);
    EXPECT_EQ(other, a[1]);
    EXPECT_EQ("Delete(obj@0)", a.calls.front());

    // Null elements are removed without anything being deleted.
    EXPECT_EQ(1, a.DeleteValue(nullptr));
    EXPECT_EQ(1, deletions);
    // No copies remain, so the result is 0 and the pointer value is only compared.
    EXPECT_EQ(0, a.DeleteValue(shared));
    EXPECT_EQ(1, a.DeleteValue(other));
    EXPECT_EQ(2, deletions);
    EXPECT_EQ(0, a.GetCount());
}

TEST(SArrayDelete, DestroyingAnArrayNeverDeletesObjects)
{
    int deletions = 0;
    // A stack object, which the counter shows is never deleted by RemoveAt, SetCount(0) or the
    // array's destructor.
    Tracked object(&deletions);
    {
        SArray<Tracked*> a;
        a.Add(&object);
        a.RemoveAt(0);
        a.Add(&object);
        a.SetCount(0);
        a.Add(&object);
    }
    EXPECT_EQ(0, deletions);
}

}  // namespace
