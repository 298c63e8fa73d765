/*
 * Tests plug links on a board: which plug kinds may link, refusal of duplicate links, the hooks
 * the board hears, and how plug and box unlinking, plug removal, CollectLinks and GetAnchor treat
 * links inside one box and between boxes. HookBoard logs each hook as a "what source>target"
 * string of plug ids, so a test can compare the exact order of calls. Its refuseUnlink flag makes
 * CanUnlink answer false. LinkFixture builds the same two boxes and three links for each unlinking
 * test, so each can compare its results with one known graph.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editors/graph/GraphTestOwner.h"

namespace
{
// Records the link hooks and refuses unlinking when told to.
class HookBoard : public SGraphBoard
{
public:
    using SGraphBoard::SGraphBoard;
    // When true, CanUnlink answers false. UnlinkAll must then keep every link, while RemovePlug
    // goes ahead anyway.
    bool refuseUnlink = false;
    std::vector<std::string> calls;

    void OnLink(SGraphPlug* source, SGraphPlug* target) override { calls.push_back(Pair("link", source, target)); }
    // The query is logged before the answer, so a refused link still shows up in calls.
    bool CanUnlink(SGraphPlug* plug, SGraphPlug* target) override
    {
        calls.push_back(Pair("can-unlink", plug, target));
        return !refuseUnlink;
    }
    void OnUnlink(SGraphPlug* plug, SGraphPlug* target) override { calls.push_back(Pair("unlink", plug, target)); }

private:
    // Builds strings such as "link 2>4" from the plug ids. The expected strings in the tests
    // therefore depend on the ids that plugs get, in the order they are created.
    static std::string Pair(const char* what, SGraphPlug* a, SGraphPlug* b)
    {
        return std::string(what) + " " + std::to_string(a->id) + ">" + std::to_string(b->id);
    }
};

// Keeps list order, so the order of targets or sources can be checked against a vector literal.
std::vector<int> Ids(const SArray<SGraphPlug*>& plugs)
{
    std::vector<int> ids;
    for (const SGraphPlug* plug : plugs)
        ids.push_back(plug->id);
    return ids;
}

// Whether any plug of the board still points at the given plug.
bool AnyPlugNames(const SGraphBoard& board, const SGraphPlug* gone)
{
    // Both directions are checked on every plug. The const_cast is there because the link lists
    // hold non-const pointers for Find.
    for (const SGraphBox* box : board.boxes)
    {
        std::vector<const SGraphPlug*> all(box->plugs.begin(), box->plugs.end());
        // upPlug sits outside the plugs array, so it is added by hand to cover links held by it.
        if (box->upPlug)
            all.push_back(box->upPlug);
        for (const SGraphPlug* plug : all)
        {
            if (plug->targets.Find(const_cast<SGraphPlug*>(gone)) >= 0 ||
                plug->sources.Find(const_cast<SGraphPlug*>(gone)) >= 0)
                return true;
        }
    }
    return false;
}
}  // namespace

TEST(SGraphLink, KindsDecideWhichLinksExist)
{
    const struct
    {
        const char* label;
        int source;
        int target;
        bool allowed;
    } rows[] = {
        {"right to left", GRAPH_PLUG_RIGHT, GRAPH_PLUG_LEFT, true},
        {"right to bottom-in", GRAPH_PLUG_RIGHT, GRAPH_PLUG_BOTTOM_IN, true},
        {"centre to centre", GRAPH_PLUG_CENTER, GRAPH_PLUG_CENTER, true},
        {"bottom-out to left", GRAPH_PLUG_BOTTOM_OUT, GRAPH_PLUG_LEFT, true},
        {"right to kind 0", GRAPH_PLUG_RIGHT, 0, true},
        {"from a left plug", GRAPH_PLUG_LEFT, GRAPH_PLUG_LEFT, false},
        {"from a bottom-in plug", GRAPH_PLUG_BOTTOM_IN, GRAPH_PLUG_CENTER, false},
        {"from kind 0", 0, GRAPH_PLUG_LEFT, false},
        {"to a right plug", GRAPH_PLUG_CENTER, GRAPH_PLUG_RIGHT, false},
        {"to a bottom-out plug", GRAPH_PLUG_RIGHT, GRAPH_PLUG_BOTTOM_OUT, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        GraphTestOwner owner;
        HookBoard board(&owner);
        SGraphPlug* source = AddPlug(AddBox(&board, 0, 0), row.source);
        SGraphPlug* target = AddPlug(AddBox(&board, 200, 0), row.target);
        EXPECT_EQ(row.allowed, source->Link(target, true));
        EXPECT_EQ(row.allowed ? 1 : 0, source->targets.GetCount());
        EXPECT_EQ(row.allowed ? 1 : 0, target->sources.GetCount());
        // linkColors gains one entry for each new target, so it stays parallel to targets.
        EXPECT_EQ(row.allowed ? 1 : 0, source->linkColors.GetCount());
        EXPECT_EQ(row.allowed ? std::vector<std::string>{"link 2>4"} : std::vector<std::string>{}, board.calls);
        // Only kind values 1, 3 and 5 are expected to be non-input, so kind 0 counts as input
        // here.
        EXPECT_EQ(!(row.source == 1 || row.source == 3 || row.source == 5), source->IsInput());

        // A second link between the same plugs is refused and tells nobody.
        board.calls.clear();
        EXPECT_FALSE(source->Link(target, true));
        EXPECT_TRUE(board.calls.empty());
        // The bound also covers the refused rows, where no link was ever made.
        EXPECT_LE(source->targets.GetCount(), 1);
    }
    GraphTestOwner owner;
    HookBoard board(&owner);
    SGraphPlug* plug = AddPlug(AddBox(&board, 0, 0), GRAPH_PLUG_RIGHT);
    // A null target gives false.
    EXPECT_FALSE(plug->Link(nullptr, true));
    // Without a record the link is made quietly.
    SGraphPlug* quiet = AddPlug(board.boxes[0], GRAPH_PLUG_LEFT);
    EXPECT_TRUE(plug->Link(quiet, false));
    EXPECT_TRUE(board.calls.empty());
}

// A: right plug 2 and left plug 3; B: left plug 5 and right plug 6.
// Links 2>3 (same box), 2>5 and 6>3.
struct LinkFixture
{
    GraphTestOwner owner;
    HookBoard board{&owner};
    SGraphBox* a;
    SGraphBox* b;
    SGraphPlug* aRight;
    SGraphPlug* aLeft;
    SGraphPlug* bLeft;
    SGraphPlug* bRight;

    // Links are made without a record, so board.calls starts empty and each test sees only its own
    // hooks.
    LinkFixture()
    {
        a = AddBox(&board, 0, 0);
        aRight = AddPlug(a, GRAPH_PLUG_RIGHT);
        aLeft = AddPlug(a, GRAPH_PLUG_LEFT);
        b = AddBox(&board, 200, 0);
        bLeft = AddPlug(b, GRAPH_PLUG_LEFT);
        bRight = AddPlug(b, GRAPH_PLUG_RIGHT);
        EXPECT_TRUE(aRight->Link(aLeft, false));
        EXPECT_TRUE(aRight->Link(bLeft, false));
        EXPECT_TRUE(bRight->Link(aLeft, false));
    }
};

TEST(SGraphLink, PlugUnlinkAllKeepsLinksFromItsOwnBox)
{
    LinkFixture f;
    // On this input plug, the incoming link from box B is removed without any hook. The link from
    // A's own right plug survives.
    f.aLeft->UnlinkAll(false);
    // Incoming from the other box goes; from its own box stays.
    EXPECT_EQ(std::vector<int>{2}, Ids(f.aLeft->sources));
    EXPECT_TRUE(f.bRight->targets.IsEmpty());
    EXPECT_TRUE(f.board.calls.empty());

    f.aRight->UnlinkAll(false);
    EXPECT_TRUE(f.aRight->targets.IsEmpty());
    EXPECT_TRUE(f.aLeft->sources.IsEmpty());
    EXPECT_TRUE(f.bLeft->sources.IsEmpty());
    // Every CanUnlink query comes before any OnUnlink. This matches the refusal case below, where
    // nothing is removed.
    EXPECT_EQ((std::vector<std::string>{"can-unlink 2>3", "can-unlink 2>5", "unlink 2>3", "unlink 2>5"}),
              f.board.calls);

    // One refusal changes nothing.
    LinkFixture refused;
    refused.board.refuseUnlink = true;
    refused.aRight->UnlinkAll(false);
    EXPECT_EQ((std::vector<int>{3, 5}), Ids(refused.aRight->targets));
    EXPECT_EQ((std::vector<int>{2, 6}), Ids(refused.aLeft->sources));
}

// Removing a plug takes every link to and from it, those of its own box
// included, even when the board refuses unlinking: nothing is left pointing
// at the deleted plug.
TEST(SGraphLink, RemovePlugLeavesNoLinkBehind)
{
    // Both cases must give the same result: RemovePlug neither asks CanUnlink nor calls OnUnlink.
    for (bool refuse : {false, true})
    {
        SCOPED_TRACE(refuse ? "board refuses unlinking" : "board allows unlinking");
        LinkFixture f;
        f.board.refuseUnlink = refuse;
        SGraphPlug* gone = f.aLeft;
        EXPECT_TRUE(f.a->RemovePlug(gone));
        EXPECT_FALSE(AnyPlugNames(f.board, gone));
        EXPECT_EQ(std::vector<int>{5}, Ids(f.aRight->targets));
        // The colour list shrinks together with targets, so the remaining link 2>5 keeps one
        // colour.
        EXPECT_EQ(1, f.aRight->linkColors.GetCount());
        EXPECT_TRUE(f.bRight->targets.IsEmpty());
        EXPECT_TRUE(f.bRight->linkColors.IsEmpty());
        EXPECT_TRUE(f.board.calls.empty());
        EXPECT_EQ(1, f.a->plugs.GetCount());

        // A source plug goes with its outgoing links.
        EXPECT_TRUE(f.a->RemovePlug(f.aRight));
        EXPECT_TRUE(f.bLeft->sources.IsEmpty());
    }

    LinkFixture f;
    // A null plug and a plug of another box are both rejected, and that box keeps its two plugs.
    EXPECT_FALSE(f.a->RemovePlug(nullptr));
    EXPECT_FALSE(f.a->RemovePlug(f.bLeft));
    EXPECT_EQ(2, f.b->plugs.GetCount());
}

TEST(SGraphLink, BoxUnlinking)
{
    // UnlinkAll asks for every outgoing link, then removes them and the
    // links other boxes hold to the box; refusing keeps everything.
    LinkFixture all;
    all.a->UnlinkAll();
    EXPECT_TRUE(all.aRight->targets.IsEmpty());
    EXPECT_TRUE(all.aLeft->sources.IsEmpty());
    EXPECT_TRUE(all.bRight->targets.IsEmpty());
    EXPECT_TRUE(all.bLeft->sources.IsEmpty());
    EXPECT_EQ((std::vector<std::string>{"can-unlink 2>3", "can-unlink 2>5", "unlink 2>3", "unlink 2>5"}),
              all.board.calls);

    LinkFixture refused;
    refused.board.refuseUnlink = true;
    refused.a->UnlinkAll();
    EXPECT_EQ((std::vector<int>{3, 5}), Ids(refused.aRight->targets));
    // The refusal also keeps the incoming link from B, not only A's outgoing links.
    EXPECT_EQ(std::vector<int>{3}, Ids(refused.bRight->targets));

    // UnlinkBox takes the links between two boxes both ways, quietly; given
    // the box itself, the links among its own plugs.
    LinkFixture between;
    // Removes 2>5 and 6>3 but keeps 2>3, whose two ends are both on A.
    between.a->UnlinkBox(between.b);
    EXPECT_EQ(std::vector<int>{3}, Ids(between.aRight->targets));
    EXPECT_TRUE(between.bRight->targets.IsEmpty());
    EXPECT_TRUE(between.board.calls.empty());
    between.a->UnlinkBox(between.a);
    EXPECT_TRUE(between.aRight->targets.IsEmpty());
    EXPECT_TRUE(between.aLeft->sources.IsEmpty());
}

TEST(SGraphLink, CollectLinksListsPairs)
{
    LinkFixture f;
    SArray<int> targets;
    SArray<int> sources;
    // Outgoing, then incoming from other boxes (not from its own).
    EXPECT_EQ(1, f.aLeft->CollectLinks(&targets, &sources, true, 0));
    EXPECT_EQ(std::vector<int>{3}, std::vector<int>(targets.begin(), targets.end()));
    EXPECT_EQ(std::vector<int>{6}, std::vector<int>(sources.begin(), sources.end()));

    targets.SetCount(0);
    sources.SetCount(0);
    EXPECT_EQ(2, f.aRight->CollectLinks(&targets, &sources, true, 0));
    EXPECT_EQ((std::vector<int>{3, 5}), std::vector<int>(targets.begin(), targets.end()));
    // Both pairs share source 2, one pair for each outgoing link.
    EXPECT_EQ((std::vector<int>{2, 2}), std::vector<int>(sources.begin(), sources.end()));

    targets.SetCount(0);
    // With 5 as the last argument, only the link to plug 5 is listed, and a null sources array is
    // accepted.
    EXPECT_EQ(1, f.aRight->CollectLinks(&targets, nullptr, false, 5));
    EXPECT_EQ(std::vector<int>{5}, std::vector<int>(targets.begin(), targets.end()));
}

// Link ends: where each kind meets its links, in board coordinates.
TEST(SGraphLink, Anchors)
{
    GraphTestOwner owner;
    SGraphBoard board(&owner);
    // The box at (100, 100) gets the same body as in the hit tests, and the expected anchors
    // follow from it.
    SGraphBox* box = AddBox(&board, 100, 100);
    SGraphPlug* left = AddPlug(box, GRAPH_PLUG_LEFT);
    SGraphPlug* right = AddPlug(box, GRAPH_PLUG_RIGHT);
    SGraphPlug* bottom = AddPlug(box, GRAPH_PLUG_BOTTOM_OUT);
    SGraphPlug* odd = AddPlug(box, 9);
    box->upPlug = new SGraphPlug(box);
    box->upPlug->kind = GRAPH_PLUG_CENTER;
    // Body {110, 116, 50, 30}.
    const struct
    {
        SGraphPlug* plug;
        VEC2 anchor;
    } rows[] = {
        {left, {100, 125}}, {right, {170, 125}}, {bottom, {114, 156}}, {odd, {0, 0}}, {box->upPlug, {110, 116}},
    };
    for (const auto& row : rows)
    {
        const VEC2 anchor = row.plug->GetAnchor();
        EXPECT_EQ(row.anchor.x, anchor.x) << "kind " << row.plug->kind;
        EXPECT_EQ(row.anchor.y, anchor.y) << "kind " << row.plug->kind;
    }
}
