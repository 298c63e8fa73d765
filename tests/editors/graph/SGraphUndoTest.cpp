/*
 * Tests the board's undo records through EditFixture helpers and Canonical, which renders a whole
 * board as a string so that two states compare with one equality. The table test runs each edit
 * after its setup. It notes the stack index and state before and after, then checks that one
 * StepUndo and one StepRedo move exactly between those states. The other tests cover the edge
 * cases. These include vetoed or refused deletes, records that name boxes removed outside the
 * stack, a full stack that drops a chained group whole, a hand-made plug-removal record, the
 * record types CreateUndo knows, failed restores, and the colour of a restored link.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "tests/editors/graph/GraphEditFixture.h"

namespace
{
using F = EditFixture;

// Three boxes A, B, C in a row; the test's setup adds links and selection.
struct Board3 : EditFixture
{
    // These initialisers run after the EditFixture base is constructed, so the board and owner
    // already exist.
    SGraphBox* a = Box(0, 0);
    SGraphBox* b = Box(200, 0);
    SGraphBox* c = Box(400, 0);
};
}  // namespace

// Each edit is done, undone and redone: undo gives the state before, redo the
// state after, and each takes exactly one step of the stack.
TEST(SGraphUndo, EditsRoundTrip)
{
    // Setup runs before the base index and the before state are taken, so records made by setup
    // are not part of the round trip.
    const struct
    {
        const char* label;
        bool tree;
        std::function<void(Board3&)> setup;
        std::function<void(Board3&)> edit;
    } rows[] = {
        {"move of two boxes", false, [](Board3&) {},
         [](Board3& f) {
             SArray<SGraphBox*> moved = F::List({f.a, f.c});
             // CreateMoveUndo captures the listed boxes' current positions. The new ones are added
             // after the move, in the same order as moved.
             SGraphUndo_MoveBox* r = f.board.CreateMoveUndo(true, &moved);
             ASSERT_NE(nullptr, r);
             f.a->x = 33, f.a->y = 71, f.c->x = -5, f.c->y = 300;
             for (SGraphBox* box : moved)
             {
                 // UpdateSize recomputes the body and outer rectangles from the new x and y, so
                 // Canonical sees consistent geometry.
                 box->UpdateSize();
                 r->newPositions.Add({box->x, box->y});
             }
             f.owner.AddUndo(r);
         }},
        {"link with a record", false, [](Board3&) {},
         [](Board3& f) { ASSERT_TRUE(F::Right(f.a)->Link(F::Left(f.b), true)); }},
        {"unlink all of a box", false,
         [](Board3& f) {
             F::Child(f.a, f.b);
             F::Child(f.b, f.c);
             F::Centre(f.c)->Link(F::Centre(f.b), false);
         },
         [](Board3& f) { f.b->UnlinkAll(); }},
        {"unlink all of a plug", false,
         [](Board3& f) {
             F::Centre(f.a)->Link(F::Centre(f.b), false);
             F::Centre(f.b)->Link(F::Centre(f.c), false);
             // Together with the first link, this makes a two-way centre link between A and B, so
             // B's centre plug has both targets and sources to unlink.
             F::Centre(f.b)->Link(F::Centre(f.a), false);
         },
         [](Board3& f) { F::Centre(f.b)->UnlinkAll(true); }},
        {"delete two linked boxes", false,
         [](Board3& f) {
             F::Child(f.a, f.b);
             F::Child(f.b, f.c);
             f.board.SetSelection(F::List({f.a, f.b}), f.a, false);
         },
         [](Board3& f) { f.board.DeleteSelected(); }},
        {"paste", false,
         [](Board3& f) {
             F::Child(f.a, f.b);
             // The link from C into A crosses the copied set, so the paste runs with a link whose
             // source was not copied.
             F::Child(f.c, f.a);
             f.board.SetSelection(F::List({f.a, f.b}), f.a, false);
             ASSERT_TRUE(f.board.Copy());
             f.board.SetSelection(F::List({f.c}), f.c, false);
         },
         [](Board3& f) { ASSERT_TRUE(f.board.Paste(nullptr, nullptr)); }},
        {"select a box", false, [](Board3& f) { f.board.SetSelection(F::List({f.b}), f.b, false); },
         [](Board3& f) { f.board.ToggleSelect(f.c); }},
        {"set the selection", false, [](Board3& f) { f.board.SetSelection(F::List({f.b}), f.b, false); },
         [](Board3& f) { f.board.SetSelection(F::List({f.c, f.a}), f.a, true); }},
        {"recursive expand in a tree", true,
         [](Board3& f) {
             F::Child(f.a, f.b);
             F::Child(f.b, f.c);
             f.board.AutoArrange(f.a, false, false);
             f.a->SetExpanded(false, true, false, false, nullptr);
             // C is moved away from its arranged place before the recorded expand.
             f.c->x = 900;
             f.c->UpdateSize();
         },
         [](Board3& f) { f.a->SetExpanded(true, true, true, true, nullptr); }},
        {"move then arrange in a tree", true,
         [](Board3& f) {
             F::Child(f.a, f.b);
             F::Child(f.a, f.c);
             f.board.AutoArrange(f.a, false, false);
             f.board.SetSelection(F::List({f.a}), f.a, false);
         },
         [](Board3& f) {
             SArray<SGraphBox*> moved = F::List({f.a});
             SGraphUndo_MoveBox* r = f.board.CreateMoveUndo(true, &moved);
             f.a->y += 400;
             f.a->UpdateSize();
             r->newPositions.Add({f.a->x, f.a->y});
             f.owner.AddUndo(r);
             // One StepUndo must return to base, so the arrangement pushed after the move has to
             // be chained to it.
             f.board.AutoArrange(f.board.focus, true, true);
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        Board3 f;
        if (row.tree)
            f.owner.options |= GRAPH_OPTION_TREE;
        row.setup(f);
        const int base = f.owner.GetUndoStack().GetIndex();
        const std::string before = Canonical(f.board);
        row.edit(f);
        const std::string after = Canonical(f.board);
        ASSERT_NE(before, after);
        // The edit must push at least one record. Several chained records still undo in one step.
        ASSERT_GT(f.owner.GetUndoStack().GetIndex(), base);

        ASSERT_TRUE(f.owner.StepUndo());
        EXPECT_EQ(base, f.owner.GetUndoStack().GetIndex());
        EXPECT_EQ(before, Canonical(f.board));
        ASSERT_TRUE(f.owner.StepRedo());
        EXPECT_EQ(after, Canonical(f.board));
        // After the redo the edit is back on top, so there is nothing more to redo.
        EXPECT_FALSE(f.owner.StepRedo());
    }
}

TEST(SGraphUndo, VetoedBoxIsNeitherDeletedNorRecorded)
{
    Board3 f;
    F::Child(f.a, f.b);
    // The board vetoes deleting B, so DeleteBoxes reports one box deleted and its record covers
    // only A.
    f.board.refuseDeleteId = f.b->id;
    const int bId = f.b->id;
    EXPECT_EQ(1, f.board.DeleteBoxes(F::List({f.a, f.b})));
    ASSERT_TRUE(f.owner.StepUndo());
    std::set<int> plugIds;
    int withB = 0, plugCount = 0;
    for (SGraphBox* box : f.board.boxes)
    {
        // The restore must not bring back a second B, and the restored plugs must not reuse live
        // plug ids.
        withB += box->id == bId;
        for (SGraphPlug* plug : box->plugs)
        {
            plugIds.insert(plug->id);
            plugCount++;
        }
    }
    EXPECT_EQ(1, withB);
    EXPECT_EQ(plugCount, static_cast<int>(plugIds.size()));
    EXPECT_EQ(3, f.board.boxes.GetCount());
    ASSERT_TRUE(f.owner.StepRedo());
    EXPECT_NE(nullptr, f.board.FindBoxById(bId));
    EXPECT_EQ(2, f.board.boxes.GetCount());
}

TEST(SGraphUndo, RefusedDeleteSelectedStillEmptiesTheSelection)
{
    Board3 f;
    f.board.SetSelection(F::List({f.a, f.b}), f.b, false);
    // The refusal deletes nothing and pushes no record, which is why the index stays at -1 as on
    // an empty stack. The selection and focus are still cleared, and the focus hook fires once.
    f.board.refuseDeleteAll = true;
    f.board.focusCalls = 0;
    f.board.DeleteSelected();
    EXPECT_EQ(3, f.board.boxes.GetCount());
    EXPECT_TRUE(f.board.selection.IsEmpty());
    EXPECT_EQ(nullptr, f.board.focus);
    EXPECT_EQ(1, f.board.focusCalls);
    EXPECT_EQ(nullptr, f.board.lastFocus);
    EXPECT_EQ(-1, f.owner.GetUndoStack().GetIndex());
}

// A link made outside the records between an unlink and its undo is not
// turned into its opposite: undo leaves it, redo removes it.
TEST(SGraphUndo, LinkRecordKnowsItsDirection)
{
    Board3 f;
    F::Child(f.a, f.b);
    F::Child(f.c, f.a);
    f.a->UnlinkAll();
    F::Right(f.a)->Link(F::Left(f.b), false);
    ASSERT_TRUE(f.owner.StepUndo());
    // A count of 1 shows that the undo did not add a second copy of the link that was made again
    // by hand.
    EXPECT_EQ(1, F::Right(f.a)->targets.GetCount());
    EXPECT_EQ(1, F::Left(f.b)->sources.GetCount());
    EXPECT_EQ(1, F::Right(f.c)->targets.GetCount());
    ASSERT_TRUE(f.owner.StepRedo());
    EXPECT_TRUE(F::Right(f.a)->targets.IsEmpty());
    EXPECT_TRUE(F::Left(f.b)->sources.IsEmpty());
    EXPECT_TRUE(F::Right(f.c)->targets.IsEmpty());
}

TEST(SGraphUndo, RecordsNamingDeletedBoxesAnswerFalse)
{
    Board3 f;
    // A select record sits at index 0 and the move record at 1. B is then removed outside the
    // stack, so the move record names a box that no longer exists.
    f.board.SetSelection(F::List({f.b}), f.b, true);
    SArray<SGraphBox*> moved = F::List({f.b});
    SGraphUndo_MoveBox* move = f.board.CreateMoveUndo(true, &moved);
    move->newPositions.Add({8, 8});
    f.owner.AddUndo(move);
    f.board.RemoveBoxes(F::List({f.b}));
    const std::string state = Canonical(f.board);
    EXPECT_FALSE(f.owner.StepUndo());
    EXPECT_EQ(1, f.owner.GetUndoStack().GetIndex());
    EXPECT_EQ(state, Canonical(f.board));
}

// A group of a record and its chained arrangement is dropped whole when the
// stack is full, and no later step stops inside a group.
TEST(SGraphUndo, FullStackDropsAChainedGroupWhole)
{
    Board3 f;
    f.owner.options |= GRAPH_OPTION_TREE;
    ASSERT_TRUE(F::Right(f.a)->Link(F::Left(f.b), true));
    const SUndoStack& stack = f.owner.GetUndoStack();
    ASSERT_EQ(1, stack.GetIndex());
    // In tree mode, a recorded link pushes the link record and then an arrangement move record
    // flagged as chained to it.
    ASSERT_TRUE(stack.GetRecord(1)->m_chained);
    EXPECT_EQ(GRAPH_UNDO_LINK, stack.GetRecord(0)->GetType());
    EXPECT_EQ(GRAPH_UNDO_MOVEBOX, stack.GetRecord(1)->GetType());
    // Fills the stack to DEPTH - 1 records, switching between A and C so that each call changes
    // the selection.
    for (int i = 2; i < SUndoStack::DEPTH; i++)
        f.board.SetSelection(F::List({i % 2 ? f.a : f.c}), nullptr, true);
    ASSERT_EQ(SUndoStack::DEPTH - 1, stack.GetIndex());
    // This push overflows the stack. Both the link record and its chained move must go, leaving a
    // selection record that is not chained at the bottom.
    f.board.SetSelection(F::List({f.b}), nullptr, true);
    EXPECT_EQ(GRAPH_UNDO_SELECTBOX, stack.GetRecord(0)->GetType());
    EXPECT_FALSE(stack.GetRecord(0)->m_chained);
    int steps = 0;
    while (f.owner.StepUndo())
        steps++;
    EXPECT_EQ(-1, stack.GetIndex());
    EXPECT_LE(steps, SUndoStack::DEPTH);
}

// Plug records as an application makes them: the removal of a plug linked
// from a sibling plug and from another box comes back at its place.
TEST(SGraphUndo, RemovedPlugComesBackWithItsLinks)
{
    Board3 f;
    SGraphPlug* gone = F::Centre(f.b);
    F::Centre(f.a)->Link(gone, false);
    F::Right(f.b)->Link(gone, false);
    gone->Link(F::Left(f.c), false);
    const std::string before = Canonical(f.board);

    // The record is built the way an application would build one: box id, plug id and the plug's
    // index, so the redo and undo put it back at its place.
    SGraphUndo_RemovePlug* r = static_cast<SGraphUndo_RemovePlug*>(f.owner.CreateUndo(GRAPH_UNDO_REMOVEPLUG));
    ASSERT_NE(nullptr, r);
    r->boxId = f.b->id;
    r->plugId = gone->id;
    r->plugIndex = f.b->plugs.Find(gone);
    SArray<SGraphBox*> all;
    all.Copy(f.board.boxes);
    // Save must run before RemovePlug, because removal clears the plug's links from both sides.
    // The record is pushed only after the removal.
    ASSERT_TRUE(gone->Save(r->plug, all, true));
    ASSERT_TRUE(f.b->RemovePlug(gone));
    f.owner.AddUndo(r);
    const std::string after = Canonical(f.board);

    ASSERT_TRUE(f.owner.StepUndo());
    EXPECT_EQ(before, Canonical(f.board));
    ASSERT_TRUE(f.owner.StepRedo());
    EXPECT_EQ(after, Canonical(f.board));
}

TEST(SGraphUndo, TypesWithoutARecordGiveNone)
{
    GraphTestOwner owner;
    // These types give no record. Every other value listed returns a fresh, unchained record of
    // that type, which the caller deletes.
    for (int type : {0, 2, 10, -1})
        EXPECT_EQ(nullptr, owner.CreateUndo(type)) << type;
    for (int type : {1, 3, 4, 5, 6, 7, 8, 9})
    {
        SGraphUndo* r = owner.CreateUndo(type);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(type, r->GetType());
        EXPECT_FALSE(r->m_chained);
        delete r;
    }
}

// A restore whose links cannot be made takes back the boxes it loaded, so a
// retried step does not load them twice.
TEST(SGraphUndo, FailedRestoreLoadsNothing)
{
    Board3 f;
    F::Child(f.a, f.b);
    F::Child(f.b, f.c);
    f.board.SetSelection(F::List({f.a, f.b}), f.a, false);
    f.board.DeleteSelected();
    // C is removed outside the stack, so restoring A and B cannot make their links to C.
    f.board.RemoveBoxes(F::List({f.c}));
    ASSERT_TRUE(f.board.boxes.IsEmpty());
    for (int attempt = 0; attempt < 2; attempt++)
    {
        EXPECT_FALSE(f.owner.StepUndo());
        EXPECT_TRUE(f.board.boxes.IsEmpty());
        // The index stays at 0, the deletion record, so every attempt meets the same record and
        // finds the board empty.
        EXPECT_EQ(0, f.owner.GetUndoStack().GetIndex());
    }
}

// Selection and move records that name a deleted box change nothing.
TEST(SGraphUndo, SelectionRecordOfADeletedBoxStopsTheStep)
{
    Board3 f;
    f.board.SetSelection(F::List({f.a}), f.a, true);
    f.board.SetSelection(F::List({f.b}), f.b, true);
    // The top record would restore the selection of A, which no longer exists, so the step fails
    // and leaves the index at 1.
    f.board.RemoveBoxes(F::List({f.a}));
    const std::string state = Canonical(f.board);
    EXPECT_FALSE(f.owner.StepUndo());
    EXPECT_EQ(1, f.owner.GetUndoStack().GetIndex());
    EXPECT_EQ(state, Canonical(f.board));
}

TEST(SGraphUndo, RemovedLinkComesBackLastInTheDefaultColour)
{
    Board3 f;
    SGraphPlug* out = F::Right(f.a);
    out->Link(F::Left(f.b), false);
    out->Link(F::Left(f.c), false);
    // The custom colour belongs to the link to B, the first target.
    out->linkColors[0] = 0xFF112233;
    f.b->UnlinkAll();
    ASSERT_TRUE(f.owner.StepUndo());
    ASSERT_EQ(2, out->targets.GetCount());
    EXPECT_EQ(F::Left(f.c), out->targets[0]);
    // The restored link is appended after the link to C. It gets the default colour, not the
    // custom one it had before.
    EXPECT_EQ(F::Left(f.b), out->targets[1]);
    EXPECT_EQ(GRAPH_LINK_DEFAULT_COLOR, out->linkColors[1]);
}
