/*
 * Tests the text side of the JSON tree and its tree operations. The writers are checked in
 * compact, pretty (a tab per level and CRLF breaks) and flat forms, with the skip-empty flags,
 * with escapes, with the in-memory compact text compared against the stream writer, and with short
 * writes. The lenient reader runs through a table of accepted and refused texts, and nesting
 * bounds, stream parsing and embedded parsing are covered. Object lookup and name uniqueness are
 * tested on both sides of the indexing threshold, along with setters, readers, clone, copy, MD5
 * and observers. The observer tests keep their records in globals, so each test resets them before
 * use.
 */
#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SJsonParse.h"
#include "core/SJsonValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/SMd5.h"
#include "core/SMem.h"
#include "tests/core/JsonTestHelpers.h"

namespace
{

// Renders item through the stream writer with the given indent and flags; indent -1 gives the
// compact form, which the tests compare against GetCompactText.
std::string Written(const SJsonItem& item, int indent, int flags = 0)
{
    SMem mem;
    EXPECT_TRUE(item.Write(&mem, indent, flags));
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetSize());
}

// The document {"a":1,"b":[true,null],"c":{},"d":[]}.
void BuildExample(SJsonObj& root)
{
    // The order of the setters is the member order in the output, and c and d give an empty object
    // and an empty array so both empty forms appear.
    root.SetInt("a", 1);
    SJsonArray* b = root.SetArray("b");
    b->items.Add(new SJsonValue(true));
    SJsonValue* null = new SJsonValue;
    null->SetNull();
    b->items.Add(null);
    root.SetObject("c");
    root.SetArray("d");
}

// --- Writers ------------------------------------------------------------------

TEST(SJsonWrite, ExampleInAllThreeForms)
{
    SJsonObj root;
    BuildExample(root);

    const std::string compact = "{\"a\":1,\"b\":[true,null],\"c\":{},\"d\":[]}";
    EXPECT_EQ(compact, Text(root.GetCompactText()));
    EXPECT_EQ(compact, Written(root, -1));

    // Indent 1 gives one tab per level and CRLF between lines; an empty object stays {} on its
    // line, while an empty array still breaks, with its closing bracket one tab deeper than its
    // member.
    const std::string pretty =
        "{\r\n"
        "\t\"a\": 1,\r\n"
        "\t\"b\": [\r\n"
        "\t\ttrue,\r\n"
        "\t\tnull\r\n"
        "\t],\r\n"
        "\t\"c\": {},\r\n"
        "\t\"d\": [\r\n"
        "\t\t]\r\n"
        "}";
    EXPECT_EQ(pretty, Written(root, 1));
    // GetText gives the same text as the stream writer at indent 1.
    EXPECT_EQ(pretty, Text(root.GetText()));

    // Indent 0 keeps the line breaks but writes no tabs, so it equals the pretty text with every
    // tab removed.
    std::string flat = pretty;
    flat.erase(std::remove(flat.begin(), flat.end(), '\t'), flat.end());
    EXPECT_EQ(flat, Written(root, 0));
}

TEST(SJsonWrite, EmptyContainers)
{
    SJsonObj object;
    SJsonArray array;
    // An empty object is {} at every indent, compact included.
    for (int indent : {-1, 0, 1, 3})
        EXPECT_EQ("{}", Written(object, indent)) << indent;
    EXPECT_EQ("[]", Written(array, -1));
    EXPECT_EQ("[]", Text(array.GetCompactText()));
    // An empty array breaks its line even when empty; with indent 3 the root array's closing
    // bracket follows three tabs.
    EXPECT_EQ("[\r\n]", Written(array, 0));
    EXPECT_EQ("[\r\n\t\t\t]", Written(array, 3));
}

TEST(SJsonWrite, SkipEmptyLeavesOutEmptyMembersButNotNull)
{
    SJsonObj root;
    // Each member is empty in a different way: empty string, zero int, negative zero float, false,
    // empty object and empty array; deep holds only a zero, and n is an int turned into null.
    root.SetString("s", "");
    root.SetInt("i", 0);
    root.Add("f", new SJsonValue(-0.0f));
    root.SetBool("b", false);
    root.SetObject("o");
    root.SetArray("a");
    root.SetObject("deep")->SetInt("zero", 0);
    root.SetInt("n", 0);
    static_cast<SJsonValue*>(root.Get("n"))->SetNull();
    root.SetInt("last", 0);

    // SKIP_EMPTY alone drops the empty members but keeps deep, because deep has a member; adding
    // DEEP_EMPTY judges deep by its contents and drops it too, while null is never dropped.
    EXPECT_EQ("{\"deep\":{},\"n\":null}", Text(root.GetCompactText(JSON_WRITE_SKIP_EMPTY)));
    EXPECT_EQ("{\"n\":null}", Text(root.GetCompactText(JSON_WRITE_SKIP_EMPTY | JSON_WRITE_DEEP_EMPTY)));
    // The last written member decides where the line breaks go.
    EXPECT_EQ("{\r\n\t\"n\": null\r\n}", Written(root, 1, JSON_WRITE_SKIP_EMPTY | JSON_WRITE_DEEP_EMPTY));

    // When every member is skipped, the pretty writer prints {} with no line break, the same as
    // the compact writer.
    SJsonObj allEmpty;
    allEmpty.SetInt("zero", 0);
    allEmpty.SetString("blank", "");
    EXPECT_EQ("{}", Written(allEmpty, 1, JSON_WRITE_SKIP_EMPTY));
    EXPECT_EQ("{}", Text(allEmpty.GetCompactText(JSON_WRITE_SKIP_EMPTY)));
}

TEST(SJsonWrite, ValueTextForms)
{
    // Floats always print with a decimal point, so 2.0 and 0.0 keep their .0, while integers print
    // without one, INT64_MIN included; each form is checked compact and at indent 1 inside an
    // array.
    const struct
    {
        SJsonValue* value;
        const char* text;
    } cases[] = {
        {new SJsonValue(1.5f), "1.5"},
        {new SJsonValue(2.0f), "2.0"},
        {new SJsonValue(0.1f), "0.1"},
        {new SJsonValue(-0.25f), "-0.25"},
        {new SJsonValue(0.0f), "0.0"},
        {new SJsonValue(static_cast<int64_t>(0)), "0"},
        {new SJsonValue(static_cast<int64_t>(-42)), "-42"},
        {new SJsonValue(static_cast<int64_t>(INT64_MAX)), "9223372036854775807"},
        {new SJsonValue(static_cast<int64_t>(INT64_MIN)), "-9223372036854775808"},
        {new SJsonValue(true), "true"},
        {new SJsonValue(false), "false"},
        {new SJsonValue("plain"), "\"plain\""},
    };
    for (const auto& c : cases)
    {
        SJsonArray array;
        array.items.Add(c.value);
        EXPECT_EQ(std::string("[") + c.text + "]", Text(array.GetCompactText()));
        EXPECT_EQ(std::string("[\r\n\t") + c.text + "\r\n]", Written(array, 1));
    }
}

TEST(SJsonWrite, EscapesExactlySevenBytes)
{
    SJsonObj root;
    // The value holds the five control escapes, a quote, a backslash, a slash, two other control
    // bytes, DEL and a high byte; only the first seven are escaped, and the slash and the
    // remaining bytes pass through raw, in names as in values.
    root.SetString("k\"\\", "\b\t\n\f\r\"\\/\x01\x0b\x7f\xe9");
    const std::string expected = "{\"k\\\"\\\\\":\"\\b\\t\\n\\f\\r\\\"\\\\/\x01\x0b\x7f\xe9\"}";
    EXPECT_EQ(expected, Text(root.GetCompactText()));
    EXPECT_EQ(expected, Written(root, -1));

    // Escaped again to sit inside a JSON string.
    SJsonObj small;
    small.SetString("a", "b");
    // GetEscapedText escapes the compact text once more so it can sit inside a JSON string: every
    // quote gains a backslash.
    EXPECT_EQ("{\\\"a\\\":\\\"b\\\"}", Text(small.GetEscapedText()));
}

TEST(SJsonWrite, AppendTextAddsToExistingText)
{
    SJsonObj root;
    root.SetInt("a", 1);
    // AppendText adds the compact text after what the string already holds instead of replacing
    // it.
    SString out("x=");
    root.AppendText(out, 0);
    EXPECT_EQ("x={\"a\":1}", Text(out));
}

// The compact text is built in memory by its own path; it must give the
// stream writer's bytes for every flag, whatever the escapes and lengths.
TEST(SJsonWrite, CompactTextMatchesTheStreamWriter)
{
    SJsonObj root;
    BuildExample(root);
    // Escapes at every place within and across 8-byte words.
    std::string mixed;
    // The runs of x before and of high bytes after each escape group vary with i % 9 and i % 5, so
    // over 40 chunks the escapes land at every offset within an 8-byte word.
    for (int i = 0; i < 40; i++)
        mixed += std::string(i % 9, 'x') + "\t\"\\\x01\n" + std::string(i % 5, '\xe9');
    root.SetString("mixed", mixed.c_str());
    // A name made from the first 20 bytes of mixed puts escapes into a member name as well, and
    // its empty value gives the skip flags something to drop.
    root.SetString(mixed.substr(0, 20).c_str(), "");
    // A 5000-byte run with no escapes sits beside the escaped strings.
    root.SetString("long", std::string(5000, 'y').c_str());
    root.Add("f", new SJsonValue(-3.25f));
    root.SetInt("min", INT64_MIN);
    SJsonArray* list = root.SetArray("list");
    // Three hundred small objects, each holding 0, 1 or 2, make a long array whose zeros the skip
    // flags remove.
    for (int i = 0; i < 300; i++)
        list->AddObject()->SetInt("i", i % 3);
    root.SetObject("deep")->SetObject("er")->SetArray("est");

    // Flag values 0 to 3 must give the stream writer's exact bytes through both GetCompactText and
    // AppendText.
    for (int flags = 0; flags < 4; flags++)
    {
        const std::string written = Written(root, -1, flags);
        EXPECT_EQ(written, Text(root.GetCompactText(flags))) << flags;
        SString out("prefix");
        root.AppendText(out, flags);
        EXPECT_EQ("prefix" + written, Text(out)) << flags;
    }
    SJsonObj back;
    // Parsing the compact text back must restore mixed unchanged, which proves each escape reads
    // back as the byte it stands for.
    ASSERT_TRUE(back.Parse(root.GetCompactText()));
    EXPECT_EQ(mixed, back.ReadString("mixed"));
}

TEST(SJsonWrite, NullStreamFails)
{
    SJsonObj object;
    SJsonArray array;
    SJsonValue value;
    // A null stream fails for every node kind and indent.
    EXPECT_FALSE(object.Write(nullptr, 1, 0));
    EXPECT_FALSE(array.Write(nullptr, -1, 0));
    EXPECT_FALSE(value.Write(nullptr, 0, 0));
}

// A full disk must not give a truncated document reported as written.
TEST(SJsonWrite, ShortWriteReportsFailure)
{
    SJsonObj root;
    BuildExample(root);
    // The long string and the tab escape mean that some limits cut inside a long run and others
    // cut inside an escape sequence.
    root.SetString("long", std::string(2000, 'x').c_str());
    root.SetString("escaped", "tab\there");
    for (int indent : {-1, 0, 1})
    {
        const int full = static_cast<int>(Written(root, indent).size());
        // Each limit below the full length gives a stream that cannot take the whole document, and
        // every one must return false, at each indent.
        for (int limit = 0; limit < full; limit++)
        {
            ShortStream stream(limit);
            EXPECT_FALSE(root.Write(&stream, indent, 0)) << "indent " << indent << ", limit " << limit;
        }
        ShortStream stream(full);
        EXPECT_TRUE(root.Write(&stream, indent, 0));
    }
}

// --- Reader -------------------------------------------------------------------

struct ParseCase
{
    // text is the input, isArray picks the root container, and result is what Parse must return.
    const char* text;
    bool isArray;
    bool result;
    // The container's compact text afterwards: what was read, failure or not.
    const char* content;
};

const ParseCase kParseCases[] = {
    // The lenient forms.
    {"{\"a\":1,}", false, true, "{\"a\":1}"},
    {"{\"a\":}", false, true, "{}"},
    {"{\"a\":1]", false, true, "{\"a\":1}"},
    {"[1}", true, true, "[1]"},
    {"[1,]", true, true, "[1]"},
    {"[1 2]", true, true, "[12]"},
    {"[ - 1 . 5 ]", true, true, "[-1.5]"},
    {"[-.5]", true, true, "[-0.5]"},
    {"[\"x\"yz]", true, true, "[\"x\"]"},
    {"[true1]", true, true, "[true]"},
    {"[falsehood, nullish]", true, true, "[false,null]"},
    {"[\"a\\/b\"]", true, true, "[\"a/b\"]"},
    {"[\"\\b\\f\\n\\r\\t\\\"\\\\\"]", true, true, "[\"\\b\\f\\n\\r\\t\\\"\\\\\"]"},
    {"[\"\x01\x7f\xe9\"]", true, true, "[\"\x01\x7f\xe9\"]"},
    {"{\"a\tb\x01\":1}", false, true, "{\"a\\tb\x01\":1}"},
    {"{\"a\":1} trailing text {", false, true, "{\"a\":1}"},
    {"{ \"a\" : [ ] , \"b\" : { } }", false, true, "{\"a\":[],\"b\":{}}"},
    {"[12345678901234, -9223372036854775808, -0]", true, true, "[12345678901234,-9223372036854775808,0]"},
    // Refused, keeping what came before the error.
    {"{\"a\":1,\"a\":2}", false, false, "{\"a\":1}"},
    {"{\"a\":{\"b\":1,\"b\":2}}", false, false, "{\"a\":{\"b\":1}}"},
    {"{\"a\":[],\"a\":{}}", false, false, "{\"a\":[]}"},
    {"[1e5]", true, false, "[]"},
    {"[1E5]", true, false, "[]"},
    {"[1.]", true, false, "[]"},
    {"[.5]", true, false, "[]"},
    {"[+1]", true, false, "[]"},
    {"[--1]", true, false, "[]"},
    {"[1-2]", true, false, "[]"},
    {"[1.2.3]", true, false, "[]"},
    {"[-]", true, false, "[]"},
    {"[\"\\u0041\"]", true, false, "[]"},
    {"[\"\\x\"]", true, false, "[]"},
    {"{\"\\/\":1}", false, false, "{}"},
    {"{\"\\u0041\":1}", false, false, "{}"},
    {" {}", false, false, "{}"},
    {"\xef\xbb\xbf{}", false, false, "{}"},
    {"[\"a\tb\"]", true, false, "[]"},
    {"[\"a\nb\"]", true, false, "[]"},
    {"[\"a\rb\"]", true, false, "[]"},
    {"[\"x\" \"y\"]", true, false, "[]"},
    {"[\"x\"\\]", true, false, "[]"},
    {"[1,2", true, false, "[1]"},
    {"[true", true, false, "[true]"},
    {"[\"open", true, false, "[]"},
    {"{\"a\":1", false, false, "{}"},
    {"{\"a\":\"x\"", false, false, "{}"},
    {"{\"a\":true", false, false, "{\"a\":true}"},
    {"{\"a\"", false, false, "{}"},
    {"{\"a\"}", false, false, "{}"},
    {"{\"a\" \"b\":1}", false, false, "{}"},
    {"{\"a\":1 \"b\":2}", false, false, "{}"},
    {"{,}", false, false, "{}"},
    {"{:1}", false, false, "{}"},
    {"{a:1}", false, false, "{}"},
    {"[,1]", true, false, "[]"},
    {"[1,,2]", true, false, "[1]"},
    {"[{}{}]", true, false, "[{}]"},
    {"[nul]", true, false, "[]"},
    {"[x]", true, false, "[]"},
    {"", false, false, "{}"},
    {"", true, false, "[]"},
    {"[1]", false, false, "{}"},
    {"{}", true, false, "[]"},
};

TEST(SJsonParse, AcceptAndRefuseTable)
{
    for (const ParseCase& c : kParseCases)
    {
        SJsonObj object;
        SJsonArray array;
        // Binds root to the container the row asks for, so one loop parses into both kinds through
        // the base type.
        SJsonItem& root = c.isArray ? static_cast<SJsonItem&>(array) : object;
        EXPECT_EQ(c.result, root.Parse(c.text)) << c.text;
        EXPECT_EQ(c.content, Text(root.GetCompactText())) << c.text;
    }
}

TEST(SJsonParse, ValueTypesAndNumbers)
{
    SJsonArray array;
    // 3.0 becomes a float because of its decimal point, not its value, while 42 and -7 become
    // integers.
    ASSERT_TRUE(array.Parse("[\"s\", 42, -7, 0.1, -0.5, 3.0, true, false, null, 0.1234567]"));
    ASSERT_EQ(10, array.items.GetCount());
    const uint8_t types[] = {JSON_TYPE_STRING, JSON_TYPE_INT, JSON_TYPE_INT, JSON_TYPE_FLOAT, JSON_TYPE_FLOAT,
                             JSON_TYPE_FLOAT, JSON_TYPE_BOOL, JSON_TYPE_BOOL, JSON_TYPE_NULL, JSON_TYPE_FLOAT};
    for (int i = 0; i < 10; i++)
    {
        ASSERT_EQ(JSON_KIND_VALUE, array.items[i]->kind);
        EXPECT_EQ(types[i], static_cast<SJsonValue*>(array.items[i])->type) << i;
    }
    const SJsonValue* const* v = reinterpret_cast<SJsonValue* const*>(array.items.GetData());
    EXPECT_EQ(42, v[1]->integer);
    EXPECT_EQ(-7, v[2]->integer);
    // The parsed 0.1 must round to exactly the same float as the literal 0.1f.
    EXPECT_EQ(0.1f, v[3]->number);
    EXPECT_EQ(-0.5f, v[4]->number);
    EXPECT_EQ(0.1234567f, v[9]->number);
    EXPECT_TRUE(v[6]->GetBool());
    EXPECT_TRUE(v[7]->IsFalse());
    EXPECT_TRUE(v[8]->IsNull());

    // Digits beyond the float range give an infinity, which the writer
    // prints in a form the reader refuses.
    SJsonArray huge;
    ASSERT_TRUE(huge.Parse(("[-1" + std::string(60, '0') + ".0]").c_str()));
    const float number = static_cast<SJsonValue*>(huge.items[0])->number;
    EXPECT_TRUE(std::isinf(number) && number < 0);
    SJsonArray again;
    EXPECT_FALSE(again.Parse(huge.GetCompactText()));
}

TEST(SJsonParse, FailureKeepsWhatWasBuilt)
{
    SJsonObj root;
    // Parse first drops the old member and then fails at x; a and b, with b's nested object, stay,
    // and the name list and index hold exactly those two names.
    root.SetInt("old", 1);
    EXPECT_FALSE(root.Parse("{\"a\":1,\"b\":[1,{\"c\":true}],\"d\":x}"));
    EXPECT_EQ("{\"a\":1,\"b\":[1,{\"c\":true}]}", Text(root.GetCompactText()));
    ASSERT_EQ(2, root.names.GetCount());
    EXPECT_EQ(0, root.IndexOf("a"));
    EXPECT_EQ(1, root.IndexOf("b"));
    EXPECT_EQ(-1, root.IndexOf("old"));
}

TEST(SJsonParse, MemberOrderIsKept)
{
    SJsonObj root;
    // Names keep their insertion order and are not sorted: case and digits do not move them, and
    // Alpha and alpha are different names.
    const char* text = "{\"zeta\":1,\"Alpha\":2,\"10\":3,\"alpha\":4}";
    ASSERT_TRUE(root.Parse(text));
    EXPECT_EQ(text, Text(root.GetCompactText()));
    const char* order[] = {"zeta", "Alpha", "10", "alpha"};
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(order[i], Text(*root.names[i]));
        EXPECT_EQ(i, root.IndexOf(order[i]));
    }
}

// A hostile document must not overflow the reader's stack; a real one never
// comes near the bound.
TEST(SJsonParse, NestingDepthIsBounded)
{
    const auto nestedArrays = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Builds depth objects, each one except the innermost holding a single member a.
    const auto nestedObjects = [](int depth) {
        std::string text;
        for (int i = 1; i < depth; i++)
            text += "{\"a\":";
        return text + "{}" + std::string(depth - 1, '}');
    };

    SJsonArray array;
    // Exactly the bound parses and one level more fails.
    EXPECT_TRUE(array.Parse(nestedArrays(JSON_MAX_DEPTH).c_str()));
    EXPECT_FALSE(array.Parse(nestedArrays(JSON_MAX_DEPTH + 1).c_str()));
    // Two hundred thousand levels must fail instead of exhausting the stack.
    EXPECT_FALSE(array.Parse(nestedArrays(200000).c_str()));

    SJsonObj object;
    EXPECT_TRUE(object.Parse(nestedObjects(JSON_MAX_DEPTH).c_str()));
    EXPECT_FALSE(object.Parse(nestedObjects(JSON_MAX_DEPTH + 1).c_str()));
    // What was read above the bound stays, as for any parse error.
    EXPECT_EQ(JSON_KIND_OBJECT, object.Get("a")->kind);
    std::string unclosed;
    // The unclosed mix of objects and arrays goes far past the bound, so the parse meets the bound
    // before it meets the missing closers.
    for (int i = 0; i < 200000; i++)
        unclosed += "{\"a\":[";
    EXPECT_FALSE(object.Parse(unclosed.c_str()));
}

TEST(SJsonParse, ParseStreamReadsFromThePosition)
{
    SMem mem;
    mem.WriteString("xx{\"a\":1}");
    // ParseStream starts at the current position, here just after the two x bytes.
    mem.Seek(2);
    SJsonObj root;
    EXPECT_TRUE(root.ParseStream(&mem));
    EXPECT_EQ(1, root.ReadInt("a"));

    // A null stream fails and leaves the existing members untouched.
    EXPECT_FALSE(root.ParseStream(nullptr));
    EXPECT_EQ(1, root.ReadInt("a"));

    SJsonValue value;
    mem.Seek(2);
    // A scalar value cannot parse a stream or a text: it fails and leaves the stream position
    // where it was.
    EXPECT_FALSE(value.ParseStream(&mem));
    EXPECT_EQ(2, mem.Tell());
    EXPECT_FALSE(value.Parse("{}"));
}

TEST(SJsonParse, EmbeddedObjectAndMemberValue)
{
    SJsonObj object;
    const char* text = "prefix {\"a\":[1,2]} suffix";
    // SJsonParseObject is given the text just after the opening brace, 8 bytes in, and returns a
    // pointer just past the matching closer.
    const char* end = SJsonParseObject(text + 8, &object);
    ASSERT_NE(nullptr, end);
    EXPECT_STREQ(" suffix", end);
    EXPECT_EQ("{\"a\":[1,2]}", Text(object.GetCompactText()));

    // SJsonParseValue skips leading space, reads one value into the object under name b, and
    // returns with the space after the value also consumed.
    const char* member = SJsonParseValue(" \"v\" , rest", &object, "b");
    ASSERT_NE(nullptr, member);
    EXPECT_STREQ(", rest", member);
    EXPECT_STREQ("v", object.ReadString("b"));
    EXPECT_EQ(1, object.IndexOf("b"));
    EXPECT_EQ("b", Text(*object.names[1]));
    // Elements read into an array that has some already go after them.
    SJsonArray* list = object.ReadArray("a");
    // With a null name and an array target, it reads elements up to the closing bracket and
    // returns pointing at it; the new elements follow 1 and 2.
    EXPECT_STREQ("]", SJsonParseValue("3,{\"c\":4}]", list, nullptr));
    EXPECT_EQ("{\"a\":[1,2,3,{\"c\":4}],\"b\":\"v\"}", Text(object.GetCompactText()));
    // A second b is refused as a duplicate, and a value with no name cannot go into an object.
    EXPECT_EQ(nullptr, SJsonParseValue("2}", &object, "b"));
    EXPECT_EQ(nullptr, SJsonParseValue("1]", &object, nullptr));
}

// --- Tree operations ----------------------------------------------------------

TEST(SJsonTree, AddRefusesDuplicatesAndNull)
{
    SJsonObj root;
    SJsonValue* first = new SJsonValue(static_cast<int64_t>(1));
    EXPECT_EQ(first, root.Add("a", first));
    // A stack value works here only because Add is expected to refuse it and so never takes it.
    SJsonValue second(static_cast<int64_t>(2));
    EXPECT_EQ(nullptr, root.Add("a", &second));
    EXPECT_EQ(nullptr, root.Add("b", nullptr));
    EXPECT_EQ(1, root.items.GetCount());
    EXPECT_EQ(first, root.Get("a"));
    EXPECT_EQ(nullptr, root.Get("b"));
    // A null name is the empty name.
    EXPECT_NE(nullptr, root.Add(nullptr, new SJsonValue));
    SJsonValue third;
    // The empty name is already taken by the member added under a null name.
    EXPECT_EQ(nullptr, root.Add("", &third));
    EXPECT_EQ(1, root.IndexOf(""));
    EXPECT_EQ(1, root.IndexOf(nullptr));
}

// Small objects find names by going through them, larger ones through a map
// built when they grow past a handful of members: every way of filling an
// object finds each name at its position and refuses a repeated one, on both
// sides of that size.
TEST(SJsonTree, NamesAreFoundAndKeptUniqueAtEverySize)
{
    // The counts 1, the threshold, one past it and three times it cover both lookup paths; each
    // object is filled by Add, by Parse, by Parse with an observer set, and by ReadBinary.
    for (int count : {1, JSON_INDEXED_ABOVE, JSON_INDEXED_ABOVE + 1, 3 * JSON_INDEXED_ABOVE})
    {
        SCOPED_TRACE(count);
        std::string text = "{";
        SJsonObj added;
        for (int i = 0; i < count; i++)
        {
            const std::string name = "m" + std::to_string(i);
            text += (i ? ",\"" : "\"") + name + "\":" + std::to_string(i);
            ASSERT_NE(nullptr, added.Add(name.c_str(), new SJsonValue(static_cast<int64_t>(i))));
            SJsonValue spare(static_cast<int64_t>(0));
            // After every Add, both the first name and the name just added must be refused, so
            // uniqueness holds as the object crosses the threshold.
            EXPECT_EQ(nullptr, added.Add("m0", &spare));
            EXPECT_EQ(nullptr, added.Add(name.c_str(), &spare));
        }
        const std::string last = "\"m" + std::to_string(count - 1) + "\"";

        SJsonObj parsed;
        ASSERT_TRUE(parsed.Parse((text + "}").c_str()));
        SJsonObj watched;
        // A captureless lambda acts as a do-nothing observer, so this parse runs with an observer
        // set.
        watched.observer = [](SJsonItem*, int) {};
        ASSERT_TRUE(watched.Parse((text + "}").c_str()));
        SMem binary;
        ASSERT_TRUE(added.WriteBinary(&binary));
        binary.Seek(0);
        SJsonObj read;
        ASSERT_TRUE(read.ReadBinary(&binary));
        for (const SJsonObj* object : {&added, &parsed, &watched, &read})
        {
            ASSERT_EQ(count, object->items.GetCount());
            // The index count must equal the member count at every size, below the threshold too.
            EXPECT_EQ(count, object->nameIndex.GetCount());
            for (int i = 0; i < count; i++)
                EXPECT_EQ(i, object->IndexOf(("m" + std::to_string(i)).c_str()));
            // m is a prefix of every name yet must match none of them.
            EXPECT_EQ(-1, object->IndexOf("m"));
            EXPECT_EQ(nullptr, object->Get("absent"));
        }

        // A repeat of the first or the last name, as a value or a container,
        // fails the parse and keeps the members before it.
        for (const std::string& repeat : {std::string("\"m0\":1"), last + ":1", last + ":{}", std::string("\"m0\":[]")})
        {
            SCOPED_TRACE(repeat);
            // Each repeat, of the first or the last name and as a scalar or a container, is tried
            // both with and without an observer.
            for (bool observed : {false, true})
            {
                SJsonObj object;
                if (observed)
                    object.observer = [](SJsonItem*, int) {};
                EXPECT_FALSE(object.Parse((text + "," + repeat + "}").c_str()));
                // The duplicate is refused and exactly count members remain, with the last one
                // still at count - 1; the substr strips its quotes.
                EXPECT_EQ(count, object.items.GetCount());
                EXPECT_EQ(count - 1, object.IndexOf(last.substr(1, last.size() - 2).c_str()));
            }
        }
    }
}

TEST(SJsonTree, SettersReplaceInPlace)
{
    SJsonObj root;
    root.SetInt("first", 1);
    SJsonArray* array = root.SetArray("list");
    root.SetString("last", "z");
    // SetArray on an existing array member returns that same array.
    EXPECT_EQ(array, root.SetArray("list"));

    // A scalar setter replaces a container at its position.
    SJsonValue* text = root.SetString("list", "now text");
    EXPECT_EQ(1, root.IndexOf("list"));
    EXPECT_EQ(text, root.items[1]);
    // ... and changes an existing value node in place.
    EXPECT_EQ(text, root.SetInt("list", 5));
    EXPECT_EQ(JSON_TYPE_INT, text->type);
    EXPECT_EQ(5, text->integer);
    EXPECT_EQ("now text", Text(text->text));  // the other fields stay

    SJsonObj* object = root.SetObject("list");
    EXPECT_EQ(1, root.IndexOf("list"));
    EXPECT_EQ(object, root.ReadObject("list"));
    EXPECT_EQ("{\"first\":1,\"list\":{},\"last\":\"z\"}", Text(root.GetCompactText()));

    root.SetTrue("flag");
    // SetId stores an unsigned 32-bit id under the name id, and 0xFFFFFFFF reads back as a
    // positive int64, not -1.
    root.SetId(0xFFFFFFFFu);
    EXPECT_EQ(0xFFFFFFFFll, root.ReadInt("id"));
    EXPECT_TRUE(root.ReadFlag("flag"));
}

// The text given to SetString may lie inside the member it replaces; it is
// taken before that member is deleted.
TEST(SJsonTree, SetStringTakesTextFromTheMemberItReplaces)
{
    const char* longText = "a text long enough to sit in a block of its own";
    SJsonObj root;
    root.SetObject("label")->SetString("text", longText);
    // The source text belongs to the very member being replaced, yet the new value must hold the
    // full text.
    root.SetString("label", root.ReadObject("label")->ReadString("text"));
    EXPECT_STREQ(longText, root.ReadString("label"));

    root.SetArray("list")->items.Add(new SJsonValue(longText));
    root.SetString("list", static_cast<SJsonValue*>(root.ReadArray("list")->items[0])->text);
    EXPECT_STREQ(longText, root.ReadString("list"));

    // A value member takes its own text back unchanged.
    root.SetString("label", root.ReadString("label"));
    EXPECT_STREQ(longText, root.ReadString("label"));
    // Replacing a member never adds one, so just label and list remain.
    EXPECT_EQ(2, root.items.GetCount());
}

TEST(SJsonTree, Readings)
{
    SJsonObj root;
    ASSERT_TRUE(root.Parse("{\"i\":7,\"s\":\"text\",\"f\":1.5,\"t\":true,\"o\":{},\"a\":[]}"));
    // Each reader returns a default on a wrong type or a missing name: 0 for ints, with floats not
    // converted; an empty string, not null, for strings; false for flags; and null for the wrong
    // container kind.
    EXPECT_EQ(7, root.ReadInt("i"));
    EXPECT_EQ(0, root.ReadInt("s"));
    EXPECT_EQ(0, root.ReadInt("f"));
    EXPECT_EQ(0, root.ReadInt("missing"));
    EXPECT_STREQ("text", root.ReadString("s"));
    EXPECT_STREQ("", root.ReadString("i"));
    EXPECT_STREQ("", root.ReadString("o"));
    EXPECT_TRUE(root.ReadFlag("t"));
    EXPECT_FALSE(root.ReadFlag("i"));
    EXPECT_FALSE(root.ReadFlag("missing"));
    EXPECT_NE(nullptr, root.ReadObject("o"));
    EXPECT_EQ(nullptr, root.ReadObject("a"));
    EXPECT_NE(nullptr, root.ReadArray("a"));
    EXPECT_EQ(nullptr, root.ReadArray("o"));
}

TEST(SJsonTree, FindById)
{
    SJsonArray array;
    // The first object whose id is the searched string wins; object 1 has a numeric id, reads as
    // empty, and is found before object 4, whose id is the empty string; a null search counts as
    // empty, and a numeric id never matches its digits.
    ASSERT_TRUE(array.Parse("[1, {\"id\":5}, {\"id\":\"b\"}, {\"name\":\"x\"}, {\"id\":\"\"}]"));
    EXPECT_EQ(array.items[2], array.FindById("b"));
    // Objects without a string "id" read as "".
    EXPECT_EQ(array.items[1], array.FindById(""));
    EXPECT_EQ(array.items[1], array.FindById(nullptr));
    EXPECT_EQ(nullptr, array.FindById("5"));
}

TEST(SJsonTree, EmptinessAndFlags)
{
    SJsonObj root;
    ASSERT_TRUE(root.Parse("{\"o\":{\"z\":0,\"e\":[]},\"n\":null}"));
    const SJsonItem* inner = root.Get("o");
    // IsEmpty(false) treats any member as content; IsEmpty(true) looks inside, and o holds only a
    // zero and an empty array.
    EXPECT_FALSE(inner->IsEmpty(false));
    EXPECT_TRUE(inner->IsEmpty(true));
    EXPECT_FALSE(root.IsEmpty(true));  // null is never empty
    EXPECT_TRUE(SJsonObj().IsEmpty(false));
    EXPECT_TRUE(SJsonArray().IsEmpty(true));

    // NaN is not empty, negative zero is empty, and a single space counts as content.
    SJsonValue nan(NAN);
    EXPECT_FALSE(nan.IsEmpty(false));
    EXPECT_TRUE(SJsonValue(-0.0f).IsEmpty(false));
    EXPECT_TRUE(SJsonValue("").IsEmpty(false));
    EXPECT_FALSE(SJsonValue(" ").IsEmpty(false));

    // A container is neither true, false nor null, and its ToString is empty; the integer 1 does
    // not read as true either.
    EXPECT_FALSE(inner->GetBool());
    EXPECT_FALSE(inner->IsFalse());
    EXPECT_FALSE(inner->IsNull());
    EXPECT_TRUE(root.Get("n")->IsNull());
    EXPECT_FALSE(SJsonValue(static_cast<int64_t>(1)).GetBool());
    EXPECT_EQ("", Text(inner->ToString()));
}

TEST(SJsonTree, CloneIsDeepAndCopyFromGoesThroughText)
{
    SJsonObj root;
    BuildExample(root);
    root.Add("f", new SJsonValue(0.1234567f));

    SJsonObj* clone = root.Clone();
    EXPECT_EQ(Text(root.GetCompactText()), Text(clone->GetCompactText()));
    // Emptying the clone's b leaves the original's two elements, so the clone is deep, and its
    // float keeps every bit.
    clone->SetArray("b")->items.DeleteAll();
    EXPECT_EQ(2, root.ReadArray("b")->items.GetCount());
    EXPECT_EQ(0.1234567f, static_cast<SJsonValue*>(clone->Get("f"))->number);
    delete clone;

    SJsonObj copy;
    copy.SetInt("gone", 1);
    // CopyFrom drops the existing member, returns the target, and goes through compact text, where
    // the float prints as 0.123457 and so reads back rounded.
    EXPECT_EQ(&copy, copy.CopyFrom(&root));
    EXPECT_EQ(nullptr, copy.Get("gone"));
    EXPECT_EQ(0.123457f, static_cast<SJsonValue*>(copy.Get("f"))->number);
    EXPECT_EQ("{\"a\":1,\"b\":[true,null],\"c\":{},\"d\":[],\"f\":0.123457}", Text(copy.GetCompactText()));
}

TEST(SJsonTree, GetMd5OfCompactText)
{
    SJsonObj empty;
    // The empty object's compact text is {}, so its digest is a fixed literal.
    EXPECT_EQ("99914b932bd37a50b983c5e7c90ae93b", Text(empty.GetMd5()));

    SJsonObj root;
    BuildExample(root);
    // For a fuller tree the digest equals SMd5String of the compact text written out by hand.
    EXPECT_EQ(Text(SMd5String("{\"a\":1,\"b\":[true,null],\"c\":{},\"d\":[]}")), Text(root.GetMd5()));
}

// --- Observers ----------------------------------------------------------------

std::vector<std::pair<SJsonItem*, int>> g_events;

// Records each event with its node and checks that a creation arrives while the container is still
// empty.
void RecordEvent(SJsonItem* node, int event)
{
    // A new container is announced before anything is put into it.
    if (event == JSON_EVENT_CREATED)
    {
        // Object and array keep separate item lists, so the list is picked by kind.
        const bool empty = node->kind == JSON_KIND_OBJECT ? static_cast<SJsonObj*>(node)->items.IsEmpty()
                                                          : static_cast<SJsonArray*>(node)->items.IsEmpty();
        EXPECT_TRUE(empty);
    }
    g_events.push_back({node, event});
}

TEST(SJsonObserver, NewContainersTakeTheObserver)
{
    g_events.clear();
    int data = 0;
    SJsonObj* root = new SJsonObj;
    // The observer and its data, set on the root, pass to every container that is parsed, set or
    // cloned beneath it.
    root->observer = RecordEvent;
    root->observerData = &data;

    ASSERT_TRUE(root->Parse("{\"a\":{\"b\":[{}]},\"c\":1}"));
    SJsonObj* a = root->ReadObject("a");
    SJsonArray* b = a->ReadArray("b");
    SJsonItem* inner = b->items[0];
    // Three creations, event 0, for a, b and the object inside b; the root was made before the
    // parse, and the scalar c creates nothing.
    ASSERT_EQ(3u, g_events.size());
    EXPECT_EQ(std::make_pair(static_cast<SJsonItem*>(a), 0), g_events[0]);
    EXPECT_EQ(std::make_pair(static_cast<SJsonItem*>(b), 0), g_events[1]);
    EXPECT_EQ(std::make_pair(inner, 0), g_events[2]);
    EXPECT_EQ(&data, b->observerData);

    SJsonObj* set = root->SetObject("d");
    SJsonObj* added = root->SetArray("e")->AddObject();
    EXPECT_EQ(RecordEvent, set->observer);
    EXPECT_EQ(RecordEvent, added->observer);
    // A clone carries the observer too.
    SJsonObj* clone = root->Clone();
    EXPECT_EQ(RecordEvent, clone->observer);
    delete clone;

    g_events.clear();
    // Deleting the root sends event 1 for every container in the tree.
    delete root;
    // Children go first; every container reports its own end last.
    ASSERT_FALSE(g_events.empty());
    EXPECT_EQ(std::make_pair(static_cast<SJsonItem*>(root), 1), g_events.back());
    const auto position = [](SJsonItem* node) {
        return std::find(g_events.begin(), g_events.end(), std::make_pair(node, 1)) - g_events.begin();
    };
    EXPECT_LT(position(inner), position(b));
    EXPECT_LT(position(b), position(a));
    // Seven end events: root, a, b, the object in b, d, e and the object added to e.
    EXPECT_EQ(7u, g_events.size());
}

// True when every name of every object below node is in its index, and the
// index finds the item stored under it.
bool TreeIsConsistent(const SJsonItem* node)
{
    // An object is consistent when its names, index and items have the same count and IndexOf
    // gives each name its own position, checked recursively; a value is always consistent.
    if (node->kind == JSON_KIND_OBJECT)
    {
        const SJsonObj* object = static_cast<const SJsonObj*>(node);
        if (object->nameIndex.GetCount() != object->items.GetCount() ||
            object->names.GetCount() != object->items.GetCount())
            return false;
        for (int i = 0; i < object->items.GetCount(); i++)
        {
            if (object->IndexOf(*object->names[i]) != i || !TreeIsConsistent(object->items[i]))
                return false;
        }
    }
    else if (node->kind == JSON_KIND_ARRAY)
    {
        for (const SJsonItem* element : static_cast<const SJsonArray*>(node)->items)
        {
            if (!TreeIsConsistent(element))
                return false;
        }
    }
    return true;
}

// An observer that walks the whole tree (its root in observerData) whenever a
// container is created, and counts the walks that found it inconsistent.
int g_inconsistentWalks;
// Counts every walk, so the test can check that the observer was called at all.
int g_walks;

void WalkTreeOnCreate(SJsonItem* node, int event)
{
    if (event != JSON_EVENT_CREATED)
        return;
    // observerData holds the tree root, so each walk covers the whole document, not only the new
    // node.
    const SJsonItem* root = static_cast<const SJsonItem*>(static_cast<SJsonContainer*>(node)->observerData);
    g_walks++;
    if (!TreeIsConsistent(root))
        g_inconsistentWalks++;
}

TEST(SJsonObserver, TreeIsWholeWheneverTheObserverIsCalled)
{
    const char* texts[] = {
        "{\"a\":1,\"b\":{\"c\":2,\"d\":[3,{\"e\":4}]},\"f\":{\"g\":[[],{}]}}",
        "[1,\"x\",{\"a\":[{\"b\":1},{\"c\":2}]},[{}]]",
        // A failed parse calls the observer up to the error as well.
        "{\"a\":{},\"b\":{\"c\":[{}],\"c\":1}}",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        g_walks = 0;
        g_inconsistentWalks = 0;
        SJsonItem* root = text[0] == '{' ? static_cast<SJsonItem*>(new SJsonObj) : new SJsonArray;
        SJsonContainer* container = static_cast<SJsonContainer*>(root);
        container->observer = WalkTreeOnCreate;
        // The root goes into observerData, and the parse result is not checked because the third
        // text is meant to fail.
        container->observerData = root;
        root->Parse(text);
        // Every text creates at least three containers, so at least three walks must have run.
        EXPECT_GE(g_walks, 3);
        EXPECT_EQ(0, g_inconsistentWalks);
        EXPECT_TRUE(TreeIsConsistent(root));
        container->observer = nullptr;
        delete root;
    }
}

}  // namespace
