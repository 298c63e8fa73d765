#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/SJsonArray.h"
#include "tests/editors/graph/GraphTestOwner.h"

namespace
{
std::string ReadFixture(const char* name)
{
    std::ifstream in(std::string(KANDREL_FIXTURES_DIR) + "/json/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string SaveText(const SGraphBoard& board)
{
    SJsonObj out;
    EXPECT_TRUE(board.Save(&out));
    const SString text = out.GetText();
    return std::string(text.GetText(), text.GetLength());
}

std::vector<int> TargetIds(const SGraphPlug* plug)
{
    std::vector<int> ids;
    for (const SGraphPlug* target : plug->targets)
        ids.push_back(target->id);
    return ids;
}
}  // namespace

// Two sections (one with a diagram), every plug kind, an up-plug, links, a
// collapsed and a resizable box: saving a loaded document gives it back byte
// for byte.
TEST(SGraphDocument, LoadThenSaveGivesTheDocumentBack)
{
    const std::string fixture = ReadFixture("graph-document.json");
    ASSERT_FALSE(fixture.empty());
    GraphTestOwner owner;
    SGraphBoard board(&owner);
    ASSERT_EQ(0, LoadGraph(&board, fixture.c_str()));

    ASSERT_EQ(2, board.sections.GetCount());
    ASSERT_EQ(4, board.boxes.GetCount());
    EXPECT_FALSE(board.boxes[1]->expanded);
    EXPECT_TRUE(board.boxes[2]->resizable);
    SGraphPlug* right = board.FindPlugById(3);
    ASSERT_NE(nullptr, right);
    EXPECT_EQ(std::vector<int>{7}, TargetIds(right));
    ASSERT_EQ(1, board.FindPlugById(7)->sources.GetCount());
    EXPECT_EQ(right, board.FindPlugById(7)->sources[0]);

    EXPECT_EQ(fixture, SaveText(board));
    EXPECT_FALSE(board.modified);
}

// A stored document whose boxes and plugs repeat identifiers opens: links
// resolve by the identifiers as stored, to the first plug that holds one;
// then every later holder gets a new identifier past those in use and the
// document counts as modified. Undo then meets one box per identifier.
TEST(SGraphDocument, RepeatedIdentifiersGetNewOnes)
{
    const std::string fixture = ReadFixture("graph-repeated-ids.json");
    ASSERT_FALSE(fixture.empty());
    GraphTestOwner owner;
    SGraphBoard board(&owner);
    owner.board = &board;
    ASSERT_EQ(0, LoadGraph(&board, fixture.c_str()));
    EXPECT_TRUE(board.modified);
    ASSERT_EQ(3, board.boxes.GetCount());
    SGraphBox* a = board.boxes[0];
    SGraphBox* b = board.boxes[1];
    SGraphBox* c = board.boxes[2];
    // Board order: box, up-plug, plugs; the first holder keeps its identifier.
    EXPECT_EQ(1, a->id);
    EXPECT_EQ(2, a->plugs[0]->id);
    EXPECT_EQ(10, b->id);
    EXPECT_EQ(5, b->plugs[0]->id);
    EXPECT_EQ(11, b->plugs[1]->id);
    EXPECT_EQ(12, c->id);
    EXPECT_EQ(13, c->upPlug->id);
    EXPECT_EQ(6, c->plugs[0]->id);
    EXPECT_EQ(14, board.nextId);
    // "trgs": [5] is B's first plug; C's "trgs": [2] is A's right plug, to
    // which the link rule allows no link, not C's up-plug.
    ASSERT_EQ(1, a->plugs[0]->targets.GetCount());
    EXPECT_EQ(b->plugs[0], a->plugs[0]->targets[0]);
    EXPECT_TRUE(b->plugs[1]->sources.IsEmpty());
    EXPECT_TRUE(c->plugs[0]->targets.IsEmpty());
    EXPECT_TRUE(c->upPlug->sources.IsEmpty());

    // Deleting B and stepping back and forth re-makes and deletes B, with
    // its link, and never A.
    board.SetSelection(SArray<SGraphBox*>(), nullptr, false);
    SArray<SGraphBox*> doomed;
    doomed.Add(b);
    ASSERT_EQ(1, board.DeleteBoxes(doomed));
    ASSERT_TRUE(owner.StepUndo());
    SGraphBox* back = board.FindBoxById(10);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ("B", std::string(back->name.GetText()));
    EXPECT_EQ(back->plugs[0], a->plugs[0]->targets[0]);
    ASSERT_TRUE(owner.StepRedo());
    ASSERT_EQ(2, board.boxes.GetCount());
    EXPECT_EQ(a, board.FindBoxById(1));
    EXPECT_EQ(nullptr, board.FindBoxById(10));
    EXPECT_TRUE(a->plugs[0]->targets.IsEmpty());
}

TEST(SGraphDocument, SectionWidthReadRules)
{
    const struct
    {
        const char* width;  // the member as written, or null for none
        int grid;
        int expected;
    } rows[] = {
        {"100", 8, 128},  {"65535", 8, 65528}, {"130", 8, 136}, {"\"wide\"", 8, 128},
        {nullptr, 8, 128}, {"130", 0, 130},    {"130", -5, 130}, {"4294967496", 8, 200},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.width ? row.width : "missing");
        GraphTestOwner owner;
        owner.grid = row.grid;
        SGraphBoard board(&owner);
        std::string text = "{\"sections\": [{\"name\": \"A\"";
        if (row.width)
            text += std::string(", \"width\": ") + row.width;
        text += "}], \"boxes\": []}";
        ASSERT_EQ(0, LoadGraph(&board, text.c_str()));
        EXPECT_EQ(row.expected, board.sections[0]->width);
    }
}

TEST(SGraphDocument, BoxFlagAndPlugListRules)
{
    const struct
    {
        const char* collapse;
        bool expanded;
    } rows[] = {{"false", true}, {"1", true}, {nullptr, true}, {"\"true\"", true}, {"true", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.collapse ? row.collapse : "missing");
        GraphTestOwner owner;
        SGraphBoard board(&owner);
        std::string text = "{\"boxes\": [{\"id\": 1";
        if (row.collapse)
            text += std::string(", \"collapse\": ") + row.collapse;
        text += "}]}";
        ASSERT_EQ(0, LoadGraph(&board, text.c_str()));
        EXPECT_EQ(row.expanded, board.boxes[0]->expanded);
    }

    // A box with only an up-plug still writes its (empty) plug list; a box
    // with neither writes none.
    GraphTestOwner owner;
    SGraphBoard board(&owner);
    ASSERT_EQ(0, LoadGraph(&board, R"({"nextid": 3, "boxes": [{"id": 1, "uplug": {"id": 2, "type": 1}}, {"id": 3}]})"));
    SJsonObj out;
    ASSERT_TRUE(board.Save(&out));
    SJsonArray* boxes = out.ReadArray("boxes");
    ASSERT_NE(nullptr, boxes);
    SJsonArray* plugs = static_cast<SJsonObj*>(boxes->items[0])->ReadArray("plugs");
    ASSERT_NE(nullptr, plugs);
    EXPECT_EQ(0, plugs->items.GetCount());
    EXPECT_EQ(nullptr, static_cast<SJsonObj*>(boxes->items[1])->Get("plugs"));
}

TEST(SGraphDocument, MalformedDocumentsFailTheirStep)
{
    const struct
    {
        const char* label;
        const char* text;
        int failedStep;
    } rows[] = {
        {"no boxes", R"({"sections": []})", 1},
        {"boxes not an array", R"({"boxes": {}})", 1},
        {"box not an object", R"({"boxes": [3]})", 1},
        {"unknown box type", R"({"boxes": [{"type": 7, "id": 1}]})", 1},
        {"plug not an object", R"({"boxes": [{"id": 1, "plugs": ["x"]}]})", 1},
        {"section not an object", R"({"sections": [1], "boxes": []})", 1},
        {"sections not an array are ignored", R"({"sections": 5, "boxes": []})", 0},
        {"target naming no plug", R"({"boxes": [{"id": 1, "plugs": [{"id": 2, "type": 3, "trgs": [9]}]}]})", 2},
        {"source naming no plug", R"({"boxes": [{"id": 1, "plugs": [{"id": 2, "type": 2, "srcs": [9]}]}]})", 3},
        {"target element that is no number",
         R"({"boxes": [{"id": 1, "plugs": [{"id": 2, "type": 3, "trgs": ["2"]}]}]})", 2},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        GraphTestOwner owner;
        SGraphBoard board(&owner);
        EXPECT_EQ(row.failedStep, LoadGraph(&board, row.text));
    }
}

TEST(SGraphDocument, LinkPassesFollowTheLinkRule)
{
    GraphTestOwner owner;

    // A right plug naming a right plug makes no link and does not fail.
    SGraphBoard forbidden(&owner);
    ASSERT_EQ(0, LoadGraph(&forbidden, R"({"boxes": [
        {"id": 1, "plugs": [{"id": 2, "type": 3, "trgs": [4]}]},
        {"id": 3, "plugs": [{"id": 4, "type": 3}]}]})"));
    EXPECT_TRUE(forbidden.FindPlugById(2)->targets.IsEmpty());
    EXPECT_TRUE(forbidden.FindPlugById(4)->sources.IsEmpty());

    // Named by both ends, by identifier and by object: one link.
    SGraphBoard both(&owner);
    ASSERT_EQ(0, LoadGraph(&both, R"({"boxes": [
        {"id": 1, "plugs": [{"id": 2, "type": 3, "trgs": [{"id": 4}]}]},
        {"id": 3, "plugs": [{"id": 4, "type": 2, "srcs": [2]}]}]})"));
    EXPECT_EQ(std::vector<int>{4}, TargetIds(both.FindPlugById(2)));
    EXPECT_EQ(1, both.FindPlugById(4)->sources.GetCount());
    EXPECT_EQ(1, both.FindPlugById(2)->linkColors.GetCount());
    EXPECT_EQ(GRAPH_LINK_DEFAULT_COLOR, both.FindPlugById(2)->linkColors[0]);
    EXPECT_TRUE(both.FindPlugById(2)->pendingTargets.IsEmpty());
    EXPECT_TRUE(both.FindPlugById(4)->pendingSources.IsEmpty());
}

// The set decides which targets a save names: a selection holding only the
// source writes an empty target list; a full save names every target and the
// sources.
TEST(SGraphDocument, PlugSaveNamesTargetsInTheSet)
{
    GraphTestOwner owner;
    SGraphBoard board(&owner);
    ASSERT_EQ(0, LoadGraph(&board, R"({"nextid": 5, "boxes": [
        {"id": 1, "plugs": [{"id": 2, "type": 3, "name": "o", "trgs": [4]}]},
        {"id": 3, "plugs": [{"id": 4, "type": 2}]}]})"));
    SArray<SGraphBox*> onlySource;
    onlySource.Add(board.boxes[0]);

    SJsonObj partial;
    ASSERT_TRUE(board.FindPlugById(2)->Save(&partial, onlySource, false));
    EXPECT_EQ(R"({"id":2,"type":3,"name":"o","trgs":[]})", std::string(partial.GetCompactText().GetText()));

    SJsonObj full;
    ASSERT_TRUE(board.FindPlugById(4)->Save(&full, onlySource, true));
    EXPECT_EQ(R"({"id":4,"type":2,"srcs":[2]})", std::string(full.GetCompactText().GetText()));

    // The option bits leave the names out.
    owner.options |= GRAPH_OPTION_NOPLUGNAMES | GRAPH_OPTION_NONAMES;
    board.boxes[0]->name = "Box";
    SJsonObj box;
    ASSERT_TRUE(board.boxes[0]->Save(&box, board.boxes, false));
    EXPECT_EQ(R"({"type":0,"id":1,"x":0,"y":0,"plugs":[{"id":2,"type":3,"trgs":[4]}]})",
              std::string(box.GetCompactText().GetText()));
}

TEST(SGraphDocument, IdentifierCounterAfterLoad)
{
    const struct
    {
        const char* label;
        const char* text;
        bool loads;
        int nextId;
    } rows[] = {
        {"no nextid, identifiers up to 9",
         R"({"boxes": [{"id": 9, "plugs": [{"id": 4, "type": 2}]}, {"id": 2, "uplug": {"id": 7, "type": 1}}]})", true,
         10},
        {"nextid past the identifiers", R"({"nextid": 40, "boxes": [{"id": 3}]})", true, 40},
        {"nextid below the identifiers", R"({"nextid": 2, "boxes": [{"id": 3}]})", true, 4},
        {"empty document", R"({"nextid": 0, "boxes": []})", true, 1},
        {"box and plug share 5, the plug takes 7",
         R"({"boxes": [{"id": 5}, {"id": 6, "plugs": [{"id": 5, "type": 2}]}]})", true, 8},
        {"two plugs share 3, the second takes 4",
         R"({"boxes": [{"id": 1, "uplug": {"id": 3, "type": 1}, "plugs": [{"id": 3, "type": 2}]}]})", true, 5},
        {"the counter would overflow", R"({"boxes": [{"id": 2147483647}]})", false, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        GraphTestOwner owner;
        SGraphBoard board(&owner);
        EXPECT_EQ(row.loads, LoadGraph(&board, row.text) == 0);
        if (row.loads)
        {
            EXPECT_EQ(row.nextId, board.nextId);
        }
    }
}

// Boxes and plugs without an identifier take fresh ones after the highest in
// use; an identifier 0 in a link list still names nothing.
TEST(SGraphDocument, UnnumberedBoxesAndPlugsTakeFreshIdentifiers)
{
    GraphTestOwner owner;
    SGraphBoard board(&owner);
    ASSERT_EQ(0, LoadGraph(&board, R"({"nextid": 3, "boxes": [
        {"id": 0, "plugs": [{"id": 0, "type": 2}, {"id": 6, "type": 3}]}]})"));
    EXPECT_EQ(7, board.boxes[0]->id);
    EXPECT_EQ(8, board.boxes[0]->plugs[0]->id);
    EXPECT_EQ(9, board.nextId);
    EXPECT_TRUE(board.modified);
    EXPECT_EQ(nullptr, board.FindPlugById(0));
    SArray<int> ids;
    ids.Add(7);
    ids.Add(0);
    SArray<SGraphBox*> found;
    EXPECT_FALSE(board.FindBoxesByIds(ids, &found));
    EXPECT_EQ(1, found.GetCount());

    SGraphBoard zeroLink(&owner);
    EXPECT_EQ(2, LoadGraph(&zeroLink, R"({"boxes": [
        {"id": 1, "plugs": [{"id": 0, "type": 2}, {"id": 2, "type": 3, "trgs": [0]}]}]})"));
}

// Loaded positions, scroll offsets and user sizes are limited so that the
// rectangle sums stay in 32 bits.
TEST(SGraphDocument, LoadedNumbersAreLimited)
{
    GraphTestOwner owner;
    SGraphBoard board(&owner);
    ASSERT_EQ(0, LoadGraph(&board, R"({"x": 2147483647, "y": -2147483648, "boxes": [
        {"id": 1, "x": 2147483647, "y": -2147483648, "resize": true, "width": 2147483647, "height": -4},
        {"id": 2, "x": 4294967306, "y": 12}]})"));
    EXPECT_EQ(GRAPH_MAX_POSITION, board.scrollX);
    EXPECT_EQ(-GRAPH_MAX_POSITION, board.scrollY);
    const SGraphBox* box = board.boxes[0];
    EXPECT_EQ(GRAPH_MAX_POSITION, box->x);
    EXPECT_EQ(-GRAPH_MAX_POSITION, box->y);
    EXPECT_EQ(GRAPH_MAX_USER_SIZE, box->width);
    EXPECT_EQ(0, box->height);
    EXPECT_EQ(GRAPH_MAX_POSITION + GRAPH_MAX_USER_SIZE, box->body.x + box->body.w);
    // Integers are read by their low 32 bits.
    EXPECT_EQ(10, board.boxes[1]->x);

    // The offset of a load is added before the limit.
    SGraphBoard moved(&owner);
    SJsonObj json;
    ASSERT_TRUE(json.Parse(R"({"boxes": [{"id": 1, "x": 268435000, "y": 5}]})"));
    const VEC2 offset = {1000, -5};
    ASSERT_TRUE(moved.Load(&json, &offset));
    EXPECT_EQ(GRAPH_MAX_POSITION, moved.boxes[0]->x);
    EXPECT_EQ(0, moved.boxes[0]->y);
}

// Looking boxes up by identifier gives the same answers for a few
// identifiers (a scan each) as for many (an index): the first box of a
// shared identifier, and false at the first identifier no box has, with the
// boxes before it given.
TEST(SGraphDocument, FindBoxesByIdsFewOrMany)
{
    GraphTestOwner owner;
    SGraphBoard board(&owner);
    std::vector<SGraphBox*> made;
    for (int i = 0; i < 12; i++)
        made.push_back(AddBox(&board, i * 10, 0));
    made[5]->id = made[3]->id;
    for (int count : {3, 12})
    {
        SArray<int> ids;
        for (int i = count - 1; i >= 0; i--)
            ids.Add(made[i]->id);
        SArray<SGraphBox*> found;
        EXPECT_TRUE(board.FindBoxesByIds(ids, &found)) << count;
        ASSERT_EQ(count, found.GetCount());
        for (int i = 0; i < count; i++)
        {
            SGraphBox* expected = made[count - 1 - i] == made[5] ? made[3] : made[count - 1 - i];
            EXPECT_EQ(expected, found[i]) << count << " " << i;
        }
        ids.InsertAt(999, 1);
        found.SetCount(0);
        EXPECT_FALSE(board.FindBoxesByIds(ids, &found)) << count;
        EXPECT_EQ(1, found.GetCount()) << count;
    }
}
