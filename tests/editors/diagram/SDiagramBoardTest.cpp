/*
 * Tests the diagram board and its owner with no window, through FakeDiagramOwner: documents are
 * written as JSON text, loaded, changed by menu commands or direct board calls, and compared as
 * canonical text across undo and redo. Small helpers load a document, select boxes by identifier
 * in a given order and save to compact JSON. Subclasses of the board, the owner and the box refuse
 * deletions, unlinks or a link pass on demand, so the tests can check that a refused or failed
 * step leaves boxes, links and the undo stack whole. Two parameter tables run edit round trips and
 * documents that load or are refused.
 */
#include "editors/diagram/SDiagramBoard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "editors/diagram/SDiagramUndo.h"
#include "tests/editors/diagram/FakeDiagramOwner.h"

namespace
{
// ASSERT in a void helper returns only from the helper on failure; the calling test keeps running,
// so later checks there fail as well.
void Load(SDiagramOwner& owner, const std::string& text)
{
    std::unique_ptr<SJsonObj> json = ParseJson(text);
    ASSERT_TRUE(json);
    ASSERT_TRUE(owner.LoadDocument(json.get()));
}

// Needs a loaded board; the tests compare the result with nullptr to tell that an identifier has
// no box.
SDiagramBox* Box(SDiagramOwner& owner, int id)
{
    return owner.m_board->FindBox(id);
}

// The selection keeps the order of the ids, and Copy writes boxes in that order, so {2, 1} and {1,
// 2} are different setups.
void SelectIds(SDiagramOwner& owner, std::initializer_list<int> ids)
{
    SArray<SDiagramBox*> set;
    for (int id : ids)
        set.Add(Box(owner, id));
    owner.m_board->SetSelection(set, nullptr, false);
}

// EXPECT rather than ASSERT: a failed save still returns the text of the empty object, and the
// caller's comparison reports it.
std::string Saved(SDiagramOwner& owner)
{
    SJsonObj json;
    EXPECT_TRUE(owner.SaveJson(&json));
    return json.GetCompactText().GetText();
}

// Steps of a document: the stack stays well formed and no link outlives a box.
void ExpectConsistent(const SDiagramOwner& owner)
{
    // An index of -1 is an empty stack; otherwise it is the top slot in use, which must stay below
    // DIAGRAM_UNDO_DEPTH, and every slot from 0 up to it must hold a record.
    const SUndoStack& stack = owner.GetUndoStack();
    ASSERT_GE(stack.GetIndex(), -1);
    ASSERT_LT(stack.GetIndex(), DIAGRAM_UNDO_DEPTH);
    for (int i = 0; i <= stack.GetIndex(); i++)
        EXPECT_NE(stack.GetRecord(i), nullptr) << "slot " << i;
    EXPECT_TRUE(LinksAreWhole(owner.m_board));
}

// One edit on the fixed four-box document; prepare runs before the snapshot, so a selection or
// clipboard it sets is part of the state that undo must bring back.
struct RoundTripRow
{
    const char* name;
    std::vector<std::pair<int, int>> links;
    std::function<void(FakeDiagramOwner&)> prepare;
    std::function<void(FakeDiagramOwner&)> edit;
};

class DiagramRoundTrip : public testing::TestWithParam<RoundTripRow>
{
};

// Box 1 with three links loses them all while link 2-3 stays; deleting 1 and 2 removes links 1-2
// and 2-3 but keeps 3-4; select all changes only the selection, yet undo must still find a step to
// take back.
const RoundTripRow ROUND_TRIPS[] = {
    {"move two boxes",
     {{1, 2}},
     [](FakeDiagramOwner& owner) { SelectIds(owner, {1, 2}); },
     [](FakeDiagramOwner& owner) {
         // The move is bracketed by BeginMoveRecord and CommitMoveRecord so it becomes one
         // undoable step; boxes 1 and 2 go from (0,0) and (100,0) to (30,-20) and (130,-20).
         owner.BeginMoveRecord();
         owner.m_board->MoveBoxes(owner.m_board->m_selection, 30, -20);
         owner.CommitMoveRecord();
     }},
    {"break all links of a box with three",
     {{1, 2}, {1, 3}, {1, 4}, {2, 3}},
     [](FakeDiagramOwner& owner) { SelectIds(owner, {1}); },
     [](FakeDiagramOwner& owner) { owner.RunMenuCommand(DIAGRAM_CMD_BREAK_LINKS); }},
    {"new box",
     {{1, 2}},
     [](FakeDiagramOwner& owner) { SelectIds(owner, {3, 2}); },
     [](FakeDiagramOwner& owner) {
         // The menu point places the new box; the selection {3, 2} from prepare must come back, in
         // that order, after undo.
         owner.m_menuPoint = {40, 60};
         owner.RunMenuCommand(DIAGRAM_CMD_NEW_BOX);
     }},
    {"delete two linked boxes",
     {{1, 2}, {2, 3}, {3, 4}},
     [](FakeDiagramOwner& owner) { SelectIds(owner, {1, 2}); },
     [](FakeDiagramOwner& owner) { owner.RunMenuCommand(DIAGRAM_CMD_DELETE); }},
    {"paste at a point",
     {{1, 2}},
     [](FakeDiagramOwner& owner) {
         // The copy happens in prepare so the clipboard is the same before and after; a failed
         // ASSERT here returns only from the lambda.
         SelectIds(owner, {4, 1});
         ASSERT_TRUE(owner.m_board->Copy());
     },
     [](FakeDiagramOwner& owner) {
         // Paste here puts the copied boxes 4 and 1 at the menu point as new boxes.
         owner.m_menuPoint = {100, 100};
         owner.RunMenuCommand(DIAGRAM_CMD_PASTE_HERE);
     }},
    {"select all", {{1, 2}}, [](FakeDiagramOwner& owner) { SelectIds(owner, {2}); },
     [](FakeDiagramOwner& owner) { owner.SelectAllBoxes(); }},
};
}  // namespace

// Each edit, undone, gives back the document before it; redone, the document
// after it.
TEST_P(DiagramRoundTrip, UndoAndRedoRestoreBothStates)
{
    const RoundTripRow& row = GetParam();
    FakeDiagramOwner owner;
    Load(owner, DiagramDocument({{1, 0, 0}, {2, 100, 0}, {3, 0, 100}, {4, 300, 300}}, row.links));
    row.prepare(owner);
    const std::string before = CanonicalState(owner);
    row.edit(owner);
    const std::string after = CanonicalState(owner);
    // Without this check an edit that did nothing would pass every equality below.
    ASSERT_NE(before, after) << row.name;
    ASSERT_TRUE(owner.StepUndo()) << row.name;
    EXPECT_EQ(CanonicalState(owner), before) << row.name;
    ASSERT_TRUE(owner.StepRedo()) << row.name;
    EXPECT_EQ(CanonicalState(owner), after) << row.name;
    // A second undo, after the redo, shows that redoing leaves the record able to restore the
    // before state again.
    ASSERT_TRUE(owner.StepUndo()) << row.name;
    EXPECT_EQ(CanonicalState(owner), before) << row.name;
    ExpectConsistent(owner);
}

INSTANTIATE_TEST_SUITE_P(Edits, DiagramRoundTrip, testing::ValuesIn(ROUND_TRIPS));

// New A, New B, delete A, undo, link A to B without a record, redo: the redo
// must neither push into the running step nor leave a link to a deleted box.
TEST(DiagramUndo, RedoOfADeletionAfterAnUnrecordedLinkKeepsTheStackWhole)
{
    // This sequence makes three records: new box A, new box B and the deletion of A; after the
    // undo of the deletion, the link from A to B exists on the board only.
    FakeDiagramOwner owner;
    ASSERT_TRUE(owner.NewDocument());
    owner.m_menuPoint = {0, 0};
    owner.RunMenuCommand(DIAGRAM_CMD_NEW_BOX);
    // A new box becomes the focus, so its identifier is read from there.
    const int a = owner.m_board->m_focus->m_id;
    owner.m_menuPoint = {200, 0};
    owner.RunMenuCommand(DIAGRAM_CMD_NEW_BOX);
    const int b = owner.m_board->m_focus->m_id;
    SelectIds(owner, {a});
    owner.RunMenuCommand(DIAGRAM_CMD_DELETE);
    ASSERT_EQ(Box(owner, a), nullptr);
    ASSERT_TRUE(owner.StepUndo());
    ASSERT_NE(Box(owner, a), nullptr);
    // AddLink goes straight to the board and leaves no record.
    owner.m_board->AddLink(Box(owner, a), Box(owner, b));
    // Redoing the deletion must take away A and this unrecorded link too, not only what the record
    // holds.
    ASSERT_TRUE(owner.StepRedo());
    ExpectConsistent(owner);
    EXPECT_EQ(Box(owner, a), nullptr);
    EXPECT_TRUE(owner.m_board->m_links.IsEmpty());
    // Return values are ignored: steps past either end of the stack may fail, and the stack must
    // stay well formed whether they do or not.
    for (int i = 0; i < 3; i++)
    {
        owner.StepUndo();
        ExpectConsistent(owner);
    }
    for (int i = 0; i < 3; i++)
    {
        owner.StepRedo();
        ExpectConsistent(owner);
    }
    EXPECT_EQ(Box(owner, a), nullptr);
    EXPECT_NE(Box(owner, b), nullptr);
}

namespace
{
// A board whose hooks refuse what the test names.
class VetoBoard : public SDiagramBoard
{
public:
    using SDiagramBoard::SDiagramBoard;
    // Refuses exactly the box whose id equals keepId; with keepId 0 no box of these documents,
    // numbered from 1, is refused.
    bool CanDeleteBox(SDiagramBox* box) override { return box->m_id != keepId; }
    // Only the link's first end counts: a link stored as a=1, b=2 is locked by lockedA 1, one
    // stored as a=2, b=3 is not.
    bool CanUnlink(SDiagramBox* a, SDiagramBox* b) override { return a->m_id != lockedA; }
    int keepId = 0;
    int lockedA = 0;
};

class VetoOwner : public FakeDiagramOwner
{
public:
    // Loading asks the owner for its board through this hook, so every board of a VetoOwner is a
    // VetoBoard and the cast in Board holds.
    SDiagramBoard* CreateBoard() override { return new VetoBoard(this); }
    VetoBoard* Board() { return static_cast<VetoBoard*>(m_board); }
};

// 0 means the box is gone and 1 that it is there; more would mean a deletion or undo duplicated
// it.
int CountBoxes(SDiagramOwner& owner, int id)
{
    int count = 0;
    for (int i = 0; i < owner.m_board->m_boxes.GetCount(); i++)
        count += owner.m_board->m_boxes[i]->m_id == id;
    return count;
}
}  // namespace

TEST(DiagramDelete, ARefusedBoxStaysAndIsNotRecorded)
{
    VetoOwner owner;
    Load(owner, DiagramDocument({{1, 0, 0}, {2, 100, 0}}, {{1, 2}}));
    // Box 2 is refused, so deleting {1, 2} removes box 1 and its link only.
    owner.Board()->keepId = 2;
    SelectIds(owner, {1, 2});
    owner.RunMenuCommand(DIAGRAM_CMD_DELETE);
    EXPECT_EQ(CountBoxes(owner, 1), 0);
    EXPECT_EQ(CountBoxes(owner, 2), 1);
    // The one record covers box 1 alone: undo brings back box 1 and link 1-2 without a second box
    // 2, and redo removes box 1 again.
    ASSERT_TRUE(owner.StepUndo());
    EXPECT_EQ(CountBoxes(owner, 1), 1);
    EXPECT_EQ(CountBoxes(owner, 2), 1);
    EXPECT_TRUE(owner.m_board->FindLink(Box(owner, 1), Box(owner, 2)));
    ASSERT_TRUE(owner.StepRedo());
    EXPECT_EQ(CountBoxes(owner, 1), 0);
    EXPECT_EQ(CountBoxes(owner, 2), 1);
    ExpectConsistent(owner);
}

TEST(DiagramDelete, ABoxWhoseLinkCannotGoStays)
{
    VetoOwner owner;
    Load(owner, DiagramDocument({{1, 0, 0}, {2, 100, 0}, {3, 0, 100}}, {{1, 2}, {2, 3}}));
    owner.Board()->lockedA = 1;
    SelectIds(owner, {1, 3});
    // Called on the board, bypassing the menu. Box 3's only link, 2-3, starts at 2 and may go, so
    // box 3 is deleted; box 1's link 1-2 starts at the locked 1, so box 1 stays. The return is the
    // count deleted.
    EXPECT_EQ(owner.m_board->DeleteBoxes(owner.m_board->m_selection), 1);
    owner.m_board->ClearSelection(false);
    EXPECT_NE(Box(owner, 1), nullptr);
    EXPECT_EQ(Box(owner, 3), nullptr);
    ExpectConsistent(owner);
}

// "Break all links", then the same link made again without a record: undo
// leaves one link, redo removes it.
TEST(DiagramUndo, ALinkRecordKnowsWhichWayItGoes)
{
    FakeDiagramOwner owner;
    Load(owner, DiagramDocument({{1, 0, 0}, {2, 100, 0}}, {{1, 2}}));
    SelectIds(owner, {1});
    // The record notes link 1-2 as removed.
    owner.RunMenuCommand(DIAGRAM_CMD_BREAK_LINKS);
    EXPECT_TRUE(owner.m_board->m_links.IsEmpty());
    // The same pair made again in the other direction, with no record.
    owner.m_board->AddLink(Box(owner, 2), Box(owner, 1));
    ASSERT_TRUE(owner.StepUndo());
    // Undo restores the broken link; a count of one shows it does not sit beside the 2-1 link as a
    // second one, and redo then leaves no link at all.
    EXPECT_EQ(owner.m_board->m_links.GetCount(), 1);
    ASSERT_TRUE(owner.StepRedo());
    EXPECT_TRUE(owner.m_board->m_links.IsEmpty());
}

TEST(DiagramUndo, EditsDoNothingWhileAMouseModeRuns)
{
    FakeDiagramOwner owner;
    Load(owner, DiagramDocument({{1, 0, 0}, {2, 100, 0}}, {{1, 2}}));
    SelectIds(owner, {1});
    // Set by hand as if a drag were running; every listed command and select all must answer false
    // and change nothing.
    owner.m_mode = DIAGRAM_MODE_MOVE;
    const std::string before = CanonicalState(owner);
    for (int command : {DIAGRAM_CMD_DELETE, DIAGRAM_CMD_BREAK_LINKS, DIAGRAM_CMD_CUT, DIAGRAM_CMD_NEW_BOX})
        EXPECT_FALSE(owner.RunMenuCommand(command));
    EXPECT_FALSE(owner.SelectAllBoxes());
    EXPECT_EQ(CanonicalState(owner), before);
}

// The editor keeps pointers to the hovered box and a link's source: a
// deletion of that box and a cleared document forget them, and clearing the
// document ends a running mode.
TEST(DiagramUndo, TheEditorForgetsBoxesThatGo)
{
    FakeDiagramOwner owner;
    Load(owner, DiagramDocument({{1, 0, 0}, {2, 100, 0}}, {}));
    // These editor fields point at box 1 as a hover or a link drag would leave them; deleting box
    // 1 must clear them.
    owner.m_hoveredBox = Box(owner, 1);
    owner.m_gripHovered = true;
    owner.m_linkSource = Box(owner, 1);
    SelectIds(owner, {1});
    owner.RunMenuCommand(DIAGRAM_CMD_DELETE);
    EXPECT_EQ(owner.m_hoveredBox, nullptr);
    EXPECT_FALSE(owner.m_gripHovered);
    EXPECT_EQ(owner.m_linkSource, nullptr);
    ASSERT_TRUE(owner.StepUndo());
    owner.m_hoveredBox = Box(owner, 2);
    owner.m_mode = DIAGRAM_MODE_LINK;
    // Clearing drops the board and the undo stack (index -1) and resets the mode, so no pointer
    // into the old boxes stays.
    owner.ClearDocument();
    EXPECT_EQ(owner.m_mode, DIAGRAM_MODE_NONE);
    EXPECT_EQ(owner.m_hoveredBox, nullptr);
    EXPECT_EQ(owner.m_board, nullptr);
    EXPECT_EQ(owner.GetUndoStack().GetIndex(), -1);
}

TEST(DiagramClipboard, CopyWritesTheSelectionInOrderAndPasteRenumbers)
{
    FakeDiagramOwner source;
    Load(source, DiagramDocument({{1, 10, 20}, {2, 100, 40}, {3, 0, 0}}, {{1, 2}}));
    // Selected as 2 then 1, so the clipboard lists box 2 first; link 1-2 joins the two copied
    // boxes, yet the text holds no links.
    SelectIds(source, {2, 1});
    ASSERT_TRUE(source.m_board->Copy());
    EXPECT_EQ(source.clipboard,
              "{\"signature\":\"7jKcxzIj\",\"boxes\":["
              "{\"type\":0,\"id\":2,\"value\":\"B2\",\"data\":\"\",\"x\":100,\"y\":40},"
              "{\"type\":0,\"id\":1,\"value\":\"B1\",\"data\":\"\",\"x\":10,\"y\":20}]}");

    FakeDiagramOwner target;
    Load(target, DiagramDocument({{7, 0, 0}}, {}));
    const VEC2 point = {100, 100};
    // The target's only box has id 7, so its next id is 8 and the pasted boxes get 8 and 9 in
    // clipboard order. Their bounds start at (10,20) in the source and are shifted so the top left
    // lands on (100,100); the first pasted box takes the focus.
    ASSERT_TRUE(target.m_board->Paste(&point, source.clipboard.c_str()));
    ASSERT_EQ(target.m_board->m_boxes.GetCount(), 3);
    EXPECT_EQ(target.m_board->m_boxes[1]->m_id, 8);
    EXPECT_EQ(target.m_board->m_boxes[2]->m_id, 9);
    const REC2 bounds = SDiagramBoard::GetBounds(target.m_board->m_selection);
    EXPECT_EQ(bounds.x, 100);
    EXPECT_EQ(bounds.y, 100);
    EXPECT_EQ(target.m_board->m_focus, target.m_board->m_boxes[1]);
    EXPECT_TRUE(target.m_board->m_links.IsEmpty());
}

TEST(DiagramClipboard, ForeignTextIsRefusedWithTheDocumentUnchanged)
{
    FakeDiagramOwner owner;
    Load(owner, DiagramDocument({{1, 0, 0}}, {}));
    const std::string before = Saved(owner);
    // Each text is refused: an empty object, an empty string, an array, the signature in another
    // letter case, another signature, an unknown box type, and an element that is not an object.
    // The saved document must not change and no record is pushed.
    for (const char* text : {"{}", "", "[1]", "{\"signature\":\"7JKCXZIJ\",\"boxes\":[]}",
                             "{\"signature\":\"Graph\",\"boxes\":[{\"type\":0}]}",
                             "{\"signature\":\"7jKcxzIj\",\"boxes\":[{\"type\":5,\"id\":3}]}",
                             "{\"signature\":\"7jKcxzIj\",\"boxes\":[{\"type\":0},7]}"})
    {
        EXPECT_FALSE(owner.m_board->Paste(nullptr, text)) << text;
        EXPECT_EQ(Saved(owner), before) << text;
    }
    EXPECT_EQ(owner.GetUndoStack().GetIndex(), -1);
}

TEST(DiagramClipboard, CutDeletesNothingWhenTheClipboardRefuses)
{
    FakeDiagramOwner owner;
    Load(owner, DiagramDocument({{1, 0, 0}, {2, 100, 0}}, {}));
    SelectIds(owner, {1});
    // A refusing clipboard makes Cut fail before any box is deleted; the same cut with the
    // clipboard accepting removes box 1.
    owner.refuseClipboard = true;
    EXPECT_FALSE(owner.m_board->Cut());
    EXPECT_EQ(owner.m_board->m_boxes.GetCount(), 2);
    owner.refuseClipboard = false;
    EXPECT_TRUE(owner.m_board->Cut());
    EXPECT_EQ(owner.m_board->m_boxes.GetCount(), 1);
}

TEST(DiagramClipboard, PasteWithoutAPointFollowsTheDragPointOrTheFocus)
{
    FakeDiagramOwner owner;
    Load(owner, DiagramDocument({{1, 10, 20}}, {}));
    SelectIds(owner, {1});
    ASSERT_TRUE(owner.m_board->Copy());
    // Without a point or a held button the paste lands 4 pixels right of and below the copied box:
    // (10,20) becomes (14,24).
    ASSERT_TRUE(owner.m_board->Paste(nullptr, nullptr));
    EXPECT_EQ(owner.m_board->m_focus->m_x, 14);
    EXPECT_EQ(owner.m_board->m_focus->m_y, 24);
    owner.leftDown = true;
    owner.dragPoint = {-40, 500};
    // With the left button down the drag point is used as it stands, here (-40,500).
    ASSERT_TRUE(owner.m_board->Paste(nullptr, nullptr));
    EXPECT_EQ(owner.m_board->m_focus->m_x, -40);
    EXPECT_EQ(owner.m_board->m_focus->m_y, 500);
}

namespace
{
// Identifiers held by exactly one box.
int CountBoxesById(SDiagramOwner& owner)
{
    // Counts each box whose identifier no other box shares; n boxes with distinct ids give n.
    int unique = 0;
    for (int i = 0; i < owner.m_board->m_boxes.GetCount(); i++)
        unique += CountBoxes(owner, owner.m_board->m_boxes[i]->m_id) == 1;
    return unique;
}

// A document and what loading it must give; the counts and nextId are checked only when loads is
// true.
struct LoadRow
{
    const char* name;
    std::string document;
    bool loads;
    int boxes;
    int links;
    int nextId;
    bool modified;  // loading gave boxes new identifiers
};

class DiagramLoad : public testing::TestWithParam<LoadRow>
{
};

// Worked rows: ids 1 to 3 without nextid give next 4; nextid 9 above box 1 stays 9; with nextid 2
// and a box 5, the box without an id takes a new one past 5 and next ends at 7; a repeated 2 gives
// next 4. Of links 1-9, 2-2, 0-1 and 1-2, only the last names two different stored boxes.
const LoadRow LOAD_ROWS[] = {
    {"no nextid", DiagramDocument({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{1, 3}}), true, 3, 1, 4, false},
    {"nextid above the boxes", DiagramDocument({{1, 0, 0}}, {}, 9), true, 1, 0, 9, false},
    {"box without identifier", DiagramDocument({{0, 0, 0}, {5, 0, 0}}, {}, 2), true, 2, 0, 7, true},
    {"repeated identifiers", DiagramDocument({{2, 0, 0}, {2, 10, 0}}, {}), true, 2, 0, 4, true},
    {"unknown type", "{\"board\":{\"boxes\":[{\"type\":3,\"id\":1}]}}", false, 0, 0, 0, false},
    {"element not an object", "{\"board\":{\"boxes\":[4]}}", false, 0, 0, 0, false},
    {"no boxes", "{\"board\":{\"links\":[]}}", false, 0, 0, 0, false},
    {"no board", "{\"x\":1}", false, 0, 0, 0, false},
    {"links to missing or the same box", DiagramDocument({{1, 0, 0}, {2, 0, 0}}, {{1, 9}, {2, 2}, {0, 1}, {1, 2}}),
     true, 2, 1, 3, false},
    {"far coordinates",
     "{\"board\":{\"x\":1073741824,\"y\":-1073741824,\"boxes\":[{\"id\":1,\"x\":1073741824,\"y\":-1073741824},"
     "{\"id\":2,\"x\":-1073741824,\"y\":1073741824}],\"links\":[{\"a\":1,\"b\":2}]}}",
     true, 2, 1, 3, false},
};
}  // namespace

TEST_P(DiagramLoad, LoadsOrLeavesNoBoard)
{
    const LoadRow& row = GetParam();
    FakeDiagramOwner owner;
    std::unique_ptr<SJsonObj> json = ParseJson(row.document);
    ASSERT_TRUE(json) << row.name;
    EXPECT_EQ(owner.LoadDocument(json.get()), row.loads) << row.name;
    if (!row.loads)
    {
        EXPECT_EQ(owner.m_board, nullptr) << row.name;
        return;
    }
    ASSERT_NE(owner.m_board, nullptr);
    EXPECT_EQ(owner.m_board->m_boxes.GetCount(), row.boxes) << row.name;
    EXPECT_EQ(owner.m_board->m_links.GetCount(), row.links) << row.name;
    EXPECT_EQ(owner.m_board->m_nextId, row.nextId) << row.name;
    EXPECT_EQ(owner.m_board->m_modified, row.modified) << row.name;
    // A new box must take exactly nextId and collide with nothing: every identifier, old and new,
    // is then held by one box.
    owner.m_menuPoint = {0, 0};
    owner.RunMenuCommand(DIAGRAM_CMD_NEW_BOX);
    EXPECT_EQ(owner.m_board->m_focus->m_id, row.nextId) << row.name;
    EXPECT_EQ(CountBoxesById(owner), row.boxes + 1) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Documents, DiagramLoad, testing::ValuesIn(LOAD_ROWS));

// A stored document whose boxes repeat identifiers opens: each later box of
// an identifier gets a new one, links go to the first box of the identifier
// they name (a link naming an identifier no stored box held stays out), and
// the document counts as modified. Undo then meets one box per identifier.
TEST(DiagramLoad, RepeatedIdentifiersGetNewOnes)
{
    // Read as raw bytes from the fixtures directory named at build time.
    std::ifstream in(std::string(KANDREL_FIXTURES_DIR) + "/json/diagram-repeated-ids.json", std::ios::binary);
    std::stringstream fixture;
    fixture << in.rdbuf();
    FakeDiagramOwner owner;
    Load(owner, fixture.str());
    const SDiagramBoard* board = owner.m_board;
    EXPECT_TRUE(board->m_modified);
    ASSERT_EQ(board->m_boxes.GetCount(), 4);
    std::vector<std::string> boxes;
    for (const SDiagramBox* box : board->m_boxes)
        boxes.push_back(std::to_string(box->m_id) + " " + box->m_value.GetText());
    // Boxes keep the file's order; the later boxes of repeated identifiers have taken 4 and 5, so
    // the next id is 6.
    EXPECT_EQ(boxes, (std::vector<std::string>{"1 first", "2 two", "4 second", "5 two again"}));
    EXPECT_EQ(board->m_nextId, 6);
    ASSERT_EQ(board->m_links.GetCount(), 1);
    EXPECT_TRUE(board->FindLink(Box(owner, 1), Box(owner, 2)));

    // Deleting box 4, then undo and redo, must meet one box per identifier; the redo leaves
    // nothing selected and no focus.
    SelectIds(owner, {4});
    owner.RunMenuCommand(DIAGRAM_CMD_DELETE);
    ASSERT_TRUE(owner.StepUndo());
    ASSERT_TRUE(owner.StepRedo());
    EXPECT_EQ(CanonicalState(owner), "00000001 first 0,0\n00000002 two 100,0\n00000005 two again 300,0\n"
                                     "link 1-2\nselected focus 0");

    // Saving writes what was loaded, with the new identifiers.
    SJsonObj json;
    ASSERT_TRUE(owner.SaveJson(&json));
    // Three boxes remain after the redone deletion; the third keeps its new id 5, and nextid 6 is
    // written.
    SJsonArray* saved = json.ReadObject("board")->ReadArray("boxes");
    ASSERT_EQ(saved->items.GetCount(), 3);
    EXPECT_EQ(static_cast<SJsonObj*>(saved->items[2])->ReadInt("id"), 5);
    EXPECT_EQ(json.ReadObject("board")->ReadInt("nextid"), 6);
}

TEST(DiagramSave, AnEmptyBoardAndALoadedOneSaveAsWritten)
{
    FakeDiagramOwner owner;
    SJsonObj none;
    // With no board there is nothing to save.
    EXPECT_FALSE(owner.SaveJson(&none));
    ASSERT_TRUE(owner.NewDocument());
    EXPECT_EQ(Saved(owner), "{\"board\":{\"nextid\":1,\"data\":\"\",\"x\":0,\"y\":0,\"boxes\":[],\"links\":[]}}");
    const std::string document =
        "{\"board\":{\"nextid\":4,\"data\":\"d\",\"x\":5,\"y\":-6,\"boxes\":["
        "{\"type\":0,\"id\":3,\"value\":\"B3\",\"data\":\"\",\"x\":0,\"y\":0},"
        "{\"type\":0,\"id\":1,\"value\":\"B1\",\"data\":\"x\",\"x\":100,\"y\":0}],"
        "\"links\":[{\"a\":1,\"b\":3,\"p\":0}]}}";
    Load(owner, document);
    // The loaded text comes back byte for byte: key order, box order (3 before 1), data fields and
    // the link's p.
    EXPECT_EQ(Saved(owner), document);
}

TEST(DiagramGeometry, SizesAndAnchorsFollowTheBoxes)
{
    FakeDiagramOwner owner;
    Load(owner, "{\"board\":{\"boxes\":[{\"id\":1},{\"id\":2,\"value\":\"ABCDEFGHIJKLMNO\",\"x\":200},"
                "{\"id\":3,\"y\":60000},{\"id\":4,\"x\":50,\"y\":200}],"
                "\"links\":[{\"a\":1,\"b\":2},{\"a\":1,\"b\":3},{\"a\":2,\"b\":4}]}}");
    // Box 1 has no value, so it takes the 50 by 50 size; box 2's fifteen characters measure 15 * 7
    // = 105 pixels, plus 8 gives 113, while its 14-pixel text height stays under 50.
    const REC2 empty = Box(owner, 1)->m_rect;
    EXPECT_EQ(empty.w, 50);
    EXPECT_EQ(empty.h, 50);
    EXPECT_EQ(Box(owner, 2)->m_rect.w, 15 * 7 + 8);
    EXPECT_EQ(Box(owner, 2)->m_rect.h, 50);
    // Sides are read in m_links order; the expected digits belong to link 1-2, then link 1-3 with
    // box 3 at y 60000, then link 2-4.
    std::vector<std::string> sides;
    for (const auto& entry : owner.m_board->m_links)
        sides.push_back(std::to_string(entry.first.sideA) + std::to_string(entry.first.sideB));
    // Right to left; beyond 4096 pixels top to top; left to top.
    EXPECT_EQ(sides, (std::vector<std::string>{"21", "00", "10"}));
    // Moving a box re-anchors its links.
    SArray<SDiagramBox*> moved;
    moved.Add(Box(owner, 4));
    // Box 4 goes from (50,200) to (450,0), right of box 2, whose edge is at 200 + 113 = 313, so
    // link 2-4 becomes right to left, 2 and 1.
    owner.m_board->MoveBoxes(moved, 400, -200);
    // The last entry is link 2-4, as the order of the sides above shows.
    const auto last = std::prev(owner.m_board->m_links.end());
    EXPECT_EQ(last->first.sideA, 2);
    EXPECT_EQ(last->first.sideB, 1);
}

TEST(DiagramCommands, NewBoxSnapsToTheGrid)
{
    struct Row
    {
        int grid;
        VEC2 point;
        VEC2 expected;
    };
    // Snapping truncates toward zero: with grid 8, -5 gives 0 and 13 gives 8, while -13 gives -8
    // and 20 gives 16; grids 1, 0 and -3 leave the point as it is.
    for (const Row& row : {Row{8, {-5, 13}, {0, 8}}, Row{8, {-13, 20}, {-8, 16}}, Row{1, {-5, 13}, {-5, 13}},
                           Row{0, {-5, 13}, {-5, 13}}, Row{-3, {7, 7}, {7, 7}}})
    {
        FakeDiagramOwner owner;
        // A fresh document per row, so each new box takes id 1 and leaves next at 2.
        ASSERT_TRUE(owner.NewDocument());
        owner.m_board->m_grid = row.grid;
        owner.m_menuPoint = row.point;
        owner.RunMenuCommand(DIAGRAM_CMD_NEW_BOX);
        SDiagramBox* box = owner.m_board->m_focus;
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_x, row.expected.x) << row.grid;
        EXPECT_EQ(box->m_y, row.expected.y) << row.grid;
        EXPECT_EQ(box->m_value, "New Box");
        EXPECT_EQ(box->m_id, 1);
        EXPECT_EQ(owner.m_board->m_nextId, 2);
    }
}

namespace
{
// Boxes whose second link pass fails while the owner says so.
class FailingPassOwner : public FakeDiagramOwner
{
public:
    // Pass 1 fails while failPasses is set; every other pass succeeds, so loading with the flag
    // off works.
    class Box : public SDiagramBox
    {
    public:
        explicit Box(FailingPassOwner* owner) : m_failing(owner) {}
        bool ResolveLinks(int pass) override { return !(pass == 1 && m_failing->failPasses); }
        FailingPassOwner* m_failing;
    };
    // Boxes of type 0, whether loaded, pasted or made, are built through this hook; any other type
    // gets null.
    SDiagramBox* CreateBox(int type) override { return type == 0 ? new Box(this) : nullptr; }
    bool failPasses = false;
};
}  // namespace

// A paste, a re-made deletion or a re-made creation whose link pass fails
// takes back every box it added, so trying again does not duplicate them.
TEST(DiagramUndo, AFailingLinkPassTakesBackEveryAddedBox)
{
    FailingPassOwner owner;
    Load(owner, DiagramDocument({{1, 0, 0}, {2, 100, 0}, {3, 0, 100}}, {{1, 2}}));
    SelectIds(owner, {1, 2});
    ASSERT_TRUE(owner.m_board->Copy());
    // The copy is taken before the failure is switched on; the failing paste must add nothing and
    // push no record.
    owner.failPasses = true;
    const std::string before = CanonicalState(owner);
    EXPECT_FALSE(owner.m_board->Paste(nullptr, nullptr));
    EXPECT_EQ(CanonicalState(owner), before);
    EXPECT_EQ(owner.GetUndoStack().GetIndex(), -1);

    owner.failPasses = false;
    // Boxes 1 and 2 are still selected, so this deletion is record 0 and the new box at (300,300)
    // is record 1.
    owner.RunMenuCommand(DIAGRAM_CMD_DELETE);
    owner.m_menuPoint = {300, 300};
    owner.RunMenuCommand(DIAGRAM_CMD_NEW_BOX);
    const int created = owner.m_board->m_focus->m_id;
    // Undoing the creation leaves the index at 0; the failing redo takes the box back and does not
    // advance.
    ASSERT_TRUE(owner.StepUndo());
    owner.failPasses = true;
    EXPECT_FALSE(owner.StepRedo());
    EXPECT_EQ(owner.m_board->FindBox(created), nullptr);
    // Undoing the deletion must add boxes 1 and 2 again; it fails in the link pass and leaves only
    // box 3, with the index at 0.
    EXPECT_FALSE(owner.StepUndo());
    EXPECT_EQ(owner.m_board->m_boxes.GetCount(), 1);
    EXPECT_EQ(owner.GetUndoStack().GetIndex(), 0);
    owner.failPasses = false;
    // With passes working, the same record restores both boxes and link 1-2.
    ASSERT_TRUE(owner.StepUndo());
    EXPECT_EQ(owner.m_board->m_boxes.GetCount(), 3);
    EXPECT_TRUE(owner.m_board->FindLink(Box(owner, 1), Box(owner, 2)));
    ExpectConsistent(owner);
}
