/*
 * Checks the binary form of the JSON tree: exact bytes for a small object and for integers, round
 * trips that keep every byte of a string and the exact bits of each float, and refusal of
 * malformed, truncated, duplicate-name and over-deep input. It also checks that a short write is
 * reported as a failure and that containers created while reading take the parent's observer.
 * Binary writes a tree into a memory stream and returns its bytes, and Load refills a stream so
 * the reader starts at position zero. Each refused read is checked three ways: the return value,
 * what the target container keeps, and that the stream position stays within the data.
 */
#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SJsonValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/SMem.h"
#include "tests/core/JsonTestHelpers.h"

namespace
{

typedef std::vector<unsigned char> Bytes;

// Writes item into a fresh memory stream and copies out exactly GetSize bytes; a failed write is
// recorded as a test failure, but the bytes written so far are still returned.
Bytes Binary(const SJsonItem& item)
{
    SMem mem;
    EXPECT_TRUE(item.WriteBinary(&mem));
    return Bytes(mem.GetBuffer(), mem.GetBuffer() + mem.GetSize());
}

void Load(SMem& mem, const Bytes& bytes)
{
    // Close empties the stream so bytes from an earlier case cannot linger; Write is skipped for
    // an empty vector so the empty-stream case really has no data, and Seek(0) puts the reader on
    // the first byte.
    mem.Close();
    if (!bytes.empty())
        mem.Write(bytes.data(), static_cast<int>(bytes.size()));
    mem.Seek(0);
}

// A tree with every node kind and value type.
void BuildRich(SJsonObj& root)
{
    // The escaped quotes, INT64_MAX, a negative int, a float, both booleans, null, nested empty
    // containers and an array mixing every kind give the truncation and short-write loops below a
    // document whose cuts land inside many different forms.
    ASSERT_TRUE(root.Parse("{\"name\":\"Kandrel \\\"client\\\"\",\"count\":-300,\"big\":9223372036854775807,"
                           "\"ratio\":0.75,\"on\":true,\"off\":false,\"none\":null,"
                           "\"list\":[1,\"two\",{\"three\":3,\"nested\":[[],{}]},null,2.5],\"empty\":{}}"));
}

TEST(SJsonBinary, ExampleBytes)
{
    SJsonObj root;
    root.SetInt("a", -1);
    root.SetArray("b");
    // These are the exact seven bytes for the object with a set to -1 and an empty array b;
    // reading them back must restore that compact text and stop at position 7, the end of the
    // data.
    const Bytes expected = {0x02, 0x0B, 0x61, 0x41, 0x09, 0x62, 0x00};
    EXPECT_EQ(expected, Binary(root));

    SMem mem;
    Load(mem, expected);
    SJsonObj back;
    ASSERT_TRUE(back.ReadBinary(&mem));
    EXPECT_EQ("{\"a\":-1,\"b\":[]}", Text(back.GetCompactText()));
    EXPECT_EQ(7, mem.Tell());
}

TEST(SJsonBinary, IntegersAsSignAndMagnitude)
{
    // Each row pins the integer encoding byte for byte; INT64_MIN has its own row because its
    // magnitude does not fit in a positive int64, so it checks that the reader rebuilds it without
    // overflow.
    const struct
    {
        int64_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {-1, {0x41}},
        {63, {0x3F}},
        {-63, {0x7F}},
        {64, {0xC0, 0x00}},
        {-64, {0xC0, 0x40}},
        {127, {0xFF, 0x00}},
        {8192, {0x80, 0xC0, 0x00}},
        {INT64_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
        {INT64_MIN, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x41}},
    };
    for (const auto& c : cases)
    {
        SJsonArray array;
        array.items.Add(new SJsonValue(c.value));
        // The leading bytes are the one-element array wrapper shared by every row, so only the
        // value's own bytes differ between cases.
        Bytes expected = {0x01, 0x03};
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(expected, Binary(array)) << c.value;

        SMem mem;
        Load(mem, expected);
        SJsonArray back;
        ASSERT_TRUE(back.ReadBinary(&mem)) << c.value;
        ASSERT_EQ(1, back.items.GetCount());
        EXPECT_EQ(c.value, static_cast<SJsonValue*>(back.items[0])->integer);
    }
}

TEST(SJsonBinary, RoundTripKeepsTreeBytesAndFloatBits)
{
    SJsonObj root;
    BuildRich(root);
    std::string every;
    // Every byte from 1 to 255 goes into one string; byte 0 is left out because SetString receives
    // a C string and would stop there.
    for (int c = 1; c < 256; c++)
        every += static_cast<char>(c);
    root.SetString("bytes", every.c_str());
    // The floats are a value with many significant digits, negative zero, a subnormal below the
    // normal range and the largest finite float; compact text could hide a sign or a rounding, so
    // each one is compared bit for bit with memcmp.
    const float floats[] = {0.1234567f, -0.0f, 1e-40f, 3.4028235e38f};
    SJsonArray* list = root.SetArray("floats");
    for (float f : floats)
        list->items.Add(new SJsonValue(f));

    SMem mem;
    ASSERT_TRUE(root.WriteBinary(&mem));
    mem.Seek(0);
    SJsonObj back;
    ASSERT_TRUE(back.ReadBinary(&mem));
    EXPECT_EQ(Text(root.GetCompactText()), Text(back.GetCompactText()));
    EXPECT_EQ(every, Text(static_cast<SJsonValue*>(back.Get("bytes"))->text));
    const SJsonArray* floatsBack = back.ReadArray("floats");
    for (int i = 0; i < 4; i++)
    {
        const float f = static_cast<SJsonValue*>(floatsBack->items[i])->number;
        EXPECT_EQ(0, std::memcmp(&f, &floats[i], sizeof(f))) << i;
    }
}

TEST(SJsonBinary, EmptyContainersAreOneByte)
{
    SJsonObj object;
    SJsonArray array;
    // An empty object and an empty array each write a single byte.
    EXPECT_EQ(Bytes{0x00}, Binary(object));
    EXPECT_EQ(Bytes{0x00}, Binary(array));
    SMem mem;
    Load(mem, Bytes{0x00});
    // The member set before the read must be gone afterwards, because ReadBinary replaces the
    // container's contents instead of adding to them.
    object.SetInt("gone", 1);
    EXPECT_TRUE(object.ReadBinary(&mem));
    EXPECT_TRUE(object.items.IsEmpty());
    mem.Seek(0);
    EXPECT_TRUE(array.ReadBinary(&mem));

    SJsonValue value;
    mem.Seek(0);
    // A scalar value cannot be a binary root: reading fails and consumes nothing, so the position
    // stays at 0.
    EXPECT_FALSE(value.ReadBinary(&mem));
    EXPECT_EQ(0, mem.Tell());
    // A null stream fails in both directions.
    EXPECT_FALSE(object.ReadBinary(nullptr));
    EXPECT_FALSE(object.WriteBinary(nullptr));
}

// Each case is a whole document the reader must refuse, with the compact
// text of what it keeps.
TEST(SJsonBinary, RefusesMalformedForms)
{
    // Each row names the defect, says which container reads it, gives the bytes, and gives the
    // compact text left behind; members read before the error stay, as the first a does in the
    // first row.
    const struct
    {
        const char* what;
        bool isArray;
        Bytes bytes;
        const char* kept;
    } cases[] = {
        {"duplicate name", false, {0x02, 0x0D, 'a', 0x0D, 'a'}, "{\"a\":true}"},
        {"duplicate name in nested object", true, {0x01, 0x00, 0x02, 0x0D, 'a', 0x0E, 'a'}, "[{\"a\":true}]"},
        {"member without a name", false, {0x01, 0x05, 0x00}, "{}"},
        {"count beyond 32 bits", false, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, "{}"},
        {"negative count", true, {0x80, 0x80, 0x80, 0x80, 0x08}, "[]"},
        {"count beyond the data", true, {0x05, 0x05, 0x05}, "[]"},
        {"string length beyond the data", true, {0x01, 0x02, 0x7F, 'x'}, "[]"},
        {"string length beyond 32 bits", true, {0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, "[]"},
        {"name length beyond the data", false, {0x01, 0xF8, 0x07, 'a'}, "{}"},
        {"name length beyond 32 bits", false, {0x01, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'}, "{}"},
        {"float cut short", true, {0x01, 0x04, 0x00, 0x00}, "[]"},
        {"integer cut short", true, {0x02, 0x05, 0x03, 0x80}, "[true]"},
        {"tag cut short", true, {0x01, 0x85}, "[]"},
        {"empty stream", false, {}, "{}"},
    };
    for (const auto& c : cases)
    {
        SMem mem;
        Load(mem, c.bytes);
        SJsonObj object;
        SJsonArray array;
        // Binds root to the container the row asks for, so one loop drives both readers through
        // the base type.
        SJsonItem& root = c.isArray ? static_cast<SJsonItem&>(array) : object;
        EXPECT_FALSE(root.ReadBinary(&mem)) << c.what;
        EXPECT_EQ(c.kept, Text(root.GetCompactText())) << c.what;
        // The reader may stop anywhere, but it must never report a position past the end of the
        // data.
        EXPECT_LE(mem.Tell(), static_cast<int>(c.bytes.size())) << c.what;
    }
}

// Every proper prefix of a document is refused; none reads past the data.
TEST(SJsonBinary, TruncatedFormsFail)
{
    SJsonObj root;
    BuildRich(root);
    const Bytes whole = Binary(root);
    // Every length short of the whole, zero included, must fail; across the rich tree this cuts
    // inside every tag, count, name, string, integer and float it holds.
    for (size_t length = 0; length < whole.size(); length++)
    {
        SMem mem;
        Load(mem, Bytes(whole.begin(), whole.begin() + length));
        SJsonObj back;
        EXPECT_FALSE(back.ReadBinary(&mem)) << "length " << length;
    }

    // Bytes after the root are not the reader's business.
    Bytes longer = whole;
    // One extra byte after a complete document is left unread: the read succeeds and stops exactly
    // at the document's end.
    longer.push_back(0xFF);
    SMem mem;
    Load(mem, longer);
    SJsonObj back;
    EXPECT_TRUE(back.ReadBinary(&mem));
    EXPECT_EQ(static_cast<int>(whole.size()), mem.Tell());
}

TEST(SJsonBinary, EmptyNameWritesButDoesNotReadBack)
{
    SJsonObj root;
    // An empty name is written like any other, but the reader refuses a member without a name, so
    // these bytes cannot be read back.
    root.SetInt("", 1);
    const Bytes bytes = Binary(root);
    EXPECT_EQ((Bytes{0x01, 0x03, 0x01}), bytes);
    SMem mem;
    Load(mem, bytes);
    SJsonObj back;
    EXPECT_FALSE(back.ReadBinary(&mem));
}

// Member names of the binary form may hold NUL bytes; names are told apart by
// all their bytes, and plain-text lookups stop at no NUL inside a name.
TEST(SJsonBinary, NamesWithNulBytesCompareWhole)
{
    // Each row gives the bytes, whether the read succeeds, how many members the object keeps, and
    // where IndexOf finds the plain name a; a name that is a followed by a NUL and more bytes
    // never matches that lookup.
    const struct
    {
        const char* label;
        Bytes bytes;
        bool reads;
        int members;
        int indexOfA;  // IndexOf("a")
    } rows[] = {
        {"differ after the NUL", {0x02, 0x1B, 'a', 0, 'x', 0x01, 0x1B, 'a', 0, 'y', 0x02}, true, 2, -1},
        {"beside the name before the NUL", {0x02, 0x1B, 'a', 0, 'x', 0x01, 0x0B, 'a', 0x03}, true, 2, 1},
        {"a NUL that ends the name", {0x02, 0x13, 'a', 0, 0x01, 0x0B, 'a', 0x03}, true, 2, 1},
        {"the same bytes twice", {0x02, 0x1B, 'a', 0, 'x', 0x01, 0x1B, 'a', 0, 'x', 0x02}, false, 1, -1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        SMem mem;
        Load(mem, row.bytes);
        SJsonObj back;
        EXPECT_EQ(row.reads, back.ReadBinary(&mem));
        EXPECT_EQ(row.members, back.items.GetCount());
        EXPECT_EQ(row.indexOfA, back.IndexOf("a"));
        // The name index must map each stored name, compared in full, back to its own position,
        // including after the failed read where only the first member stayed.
        for (int i = 0; i < back.names.GetCount(); i++)
        {
            int index = -1;
            EXPECT_TRUE(back.nameIndex.Get(*back.names[i], &index));
            EXPECT_EQ(i, index);
        }
        if (!row.reads)
            continue;
        // A clone keeps every name whole.
        SJsonObj* clone = back.Clone();
        EXPECT_EQ(row.bytes, Binary(*clone));
        delete clone;
    }
}

TEST(SJsonBinary, NestingDepthIsBounded)
{
    // Depth counts the innermost empty array too: the loop runs depth - 1 times, so
    // nested(JSON_MAX_DEPTH) holds exactly JSON_MAX_DEPTH arrays.
    const auto nested = [](int depth) {
        // Each array holds one element, the next array; the innermost is empty.
        Bytes bytes;
        for (int i = 1; i < depth; i++)
        {
            bytes.push_back(0x01);
            bytes.push_back(0x01);
        }
        bytes.push_back(0x00);
        return bytes;
    };
    SMem mem;
    SJsonArray array;
    // The same array and stream are reused, and Load resets the stream each time: exactly the
    // bound reads, one level more fails, and a hundred thousand levels must also fail instead of
    // exhausting the stack.
    Load(mem, nested(JSON_MAX_DEPTH));
    EXPECT_TRUE(array.ReadBinary(&mem));
    Load(mem, nested(JSON_MAX_DEPTH + 1));
    EXPECT_FALSE(array.ReadBinary(&mem));
    Load(mem, nested(100000));
    EXPECT_FALSE(array.ReadBinary(&mem));
}

TEST(SJsonBinary, ShortWriteReportsFailure)
{
    SJsonObj root;
    BuildRich(root);
    const int full = static_cast<int>(Binary(root).size());
    // Every limit below the full size must make WriteBinary return false, so a truncated binary is
    // never reported as written; at the full size the write succeeds.
    for (int limit = 0; limit < full; limit++)
    {
        ShortStream stream(limit);
        EXPECT_FALSE(root.WriteBinary(&stream)) << "limit " << limit;
    }
    ShortStream stream(full);
    EXPECT_TRUE(root.WriteBinary(&stream));
}

// Counts creation events from CountCreated and is reset just before the read.
int g_created;

void CountCreated(SJsonItem*, int event)
{
    // Adds one only for creation events and ignores every other event.
    g_created += event == JSON_EVENT_CREATED;
}

TEST(SJsonBinary, ReadContainersTakeTheObserver)
{
    SJsonObj source;
    BuildRich(source);
    SMem mem;
    ASSERT_TRUE(source.WriteBinary(&mem));
    mem.Seek(0);

    g_created = 0;
    SJsonObj root;
    // The observer is set before the read, so ReadBinary can hand it to every container it
    // creates.
    root.observer = CountCreated;
    ASSERT_TRUE(root.ReadBinary(&mem));
    // list, its object, nested, its two containers, empty.
    EXPECT_EQ(6, g_created);
    // A child container holds the observer itself, not just a record of being reported to it.
    EXPECT_EQ(CountCreated, root.ReadArray("list")->observer);
}

}  // namespace
