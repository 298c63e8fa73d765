/*
 * Checks SStringArray, which stores its own SString copies plus a flag word that steers both
 * ordering and matching. The Texts helper flattens an array into std::string values and writes
 * "<null>" for an empty slot, so one expectation compares the whole contents. The sorted cases set
 * the flags before any InsertSorted, because FLAG_DESCENDING and FLAG_NOCASE decide where strings
 * land and what counts as equal.
 */
#include "core/SStringArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> Texts(const SStringArray& array)
{
    std::vector<std::string> texts;
    for (int i = 0; i < array.GetCount(); i++)
        texts.push_back(array[i] ? array[i]->GetText() : "<null>");
    return texts;
}

TEST(SStringArray, InsertPlacesCopyAndReturnsIndexUsed)
{
    SStringArray array;
    char text[] = "b";
    EXPECT_EQ(0, array.Insert(text, -1));
    text[0] = 'x';  // the array holds its own copy
    // Index 7 lies past the single element, so the string is appended and the index actually used,
    // 1, is returned.
    EXPECT_EQ(1, array.Insert("d", 7));
    EXPECT_EQ(0, array.Insert("a", 0));
    EXPECT_EQ(2, array.Insert("c", 2));
    // A negative index other than -1 also appends, giving 4, and the null text is stored as an
    // empty string.
    EXPECT_EQ(4, array.Insert(nullptr, -5));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", ""}), Texts(array));
}

TEST(SStringArray, FindHonoursTheCaseFlag)
{
    SStringArray array;
    array.Insert("Alpha", -1);
    array.Insert("beta", -1);
    array.Insert("alpha", -1);
    EXPECT_EQ(2, array.Find("alpha"));
    EXPECT_EQ(-1, array.Find("BETA"));
    EXPECT_EQ(-1, array.Find(""));

    array.SetFlags(SStringArray::FLAG_NOCASE);
    // With FLAG_NOCASE the first match wins, so "Alpha" at 0 now answers for "alpha".
    EXPECT_EQ(0, array.Find("alpha"));
    EXPECT_EQ(1, array.Find("BETA"));
}

TEST(SStringArray, InsertSortedKeepsCollationOrder)
{
    // Punctuation, then digits, then capitals, then small letters; a prefix
    // sorts first.
    const struct
    {
        int flags;
        std::vector<std::string> order;
    } cases[] = {
        {0, {"_x", "10", "A", "Ab", "B", "a", "b"}},
        {SStringArray::FLAG_DESCENDING, {"b", "a", "B", "Ab", "A", "10", "_x"}},
    };
    for (const auto& c : cases)
    {
        SStringArray array;
        array.SetFlags(c.flags);
        for (const char* text : {"b", "A", "a", "10", "_x", "B", "Ab"})
            array.InsertSorted(text);
        EXPECT_EQ(c.order, Texts(array)) << "flags " << c.flags;
        for (int i = 0; i < array.GetCount(); i++)
            EXPECT_EQ(i, array.FindSorted(c.order[i].c_str())) << c.order[i];
        // "9" would sort between "10" and "A" but is absent, and FindSorted reports -1 rather than
        // an insertion point.
        EXPECT_EQ(-1, array.FindSorted("9"));
    }
}

TEST(SStringArray, InsertSortedPutsNewCopyBeforeEqualString)
{
    SStringArray array;
    array.SetFlags(SStringArray::FLAG_NOCASE);
    array.InsertSorted("apple");
    array.InsertSorted("cherry");
    // Under FLAG_NOCASE "Cherry" equals "cherry", and the new copy goes in front of the existing
    // one; "APPLE" likewise goes in front of "apple".
    EXPECT_EQ(1, array.InsertSorted("Cherry"));
    EXPECT_EQ(0, array.InsertSorted("APPLE"));
    EXPECT_EQ((std::vector<std::string>{"APPLE", "apple", "Cherry", "cherry"}), Texts(array));
    EXPECT_EQ(0, SStringArray().InsertSorted("first"));
}

TEST(SStringArray, AddThroughBaseStoresCopyWithUserValues)
{
    SString source("text");
    source.m_userValues[0] = 7;
    source.m_userValues[1] = -3;
    SStringArray array;
    array.Add(&source);
    // Add takes a pointer yet stores a separate object, and the user values travel with the text.
    ASSERT_NE(&source, array[0]);
    EXPECT_STREQ("text", array[0]->GetText());
    EXPECT_EQ(7, array[0]->m_userValues[0]);
    EXPECT_EQ(-3, array[0]->m_userValues[1]);
}

TEST(SStringArray, AssignMakesIndependentDeepCopy)
{
    SStringArray source;
    source.Insert("one", -1);
    source.Insert("two", -1);
    source[1]->m_userValues[0] = 42;
    source.SetFlags(SStringArray::FLAG_NOCASE);

    SStringArray copy;
    copy.Insert("old", -1);
    // Assign discards the existing "old" element and takes the flags as well as deep copies of the
    // strings.
    copy.Assign(source);
    source[0]->Set("changed");

    EXPECT_EQ((std::vector<std::string>{"one", "two"}), Texts(copy));
    EXPECT_EQ(42, copy[1]->m_userValues[0]);
    EXPECT_EQ(SStringArray::FLAG_NOCASE, copy.GetFlags());
    copy.Assign(copy);
    EXPECT_EQ(2, copy.GetCount());
}

TEST(SStringArray, FreeAndDeleteAllReleaseTheStrings)
{
    // The sanitizer build reports any string left behind.
    SStringArray array;
    for (int i = 0; i < 20; i++)
        array.Insert("some text that is long enough", -1);
    // DeleteAll empties the array but leaves it usable; Free also drops the capacity to zero.
    array.DeleteAll();
    EXPECT_EQ(0, array.GetCount());
    array.Insert("again", -1);
    array.Free();
    EXPECT_EQ(0, array.GetCount());
    EXPECT_EQ(0, array.GetCapacity());
}

TEST(SStringArray, NullElementComparesAsEmptyText)
{
    SStringArray array;
    array.Insert("a", -1);
    array.Insert("", -1);
    array.DeleteAt(1);
    // DeleteAt leaves a null slot at index 1, and Find treats that slot as empty text.
    ASSERT_EQ(nullptr, array[1]);
    EXPECT_EQ(1, array.Find(""));
}

}  // namespace
