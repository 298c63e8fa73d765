#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "editors/graph/SGraphUndo.h"
#include "tests/editors/graph/GraphTestOwner.h"

// A board that can refuse deletions and pastes and notes the focus it hears.
class EditBoard : public SGraphBoard
{
public:
    using SGraphBoard::SGraphBoard;
    int refuseDeleteId = 0;
    bool refuseDeleteAll = false;
    bool refusePaste = false;
    int focusCalls = 0;
    SGraphBox* lastFocus = nullptr;

    bool CanDeleteBoxes(const SArray<SGraphBox*>&) override { return !refuseDeleteAll; }
    bool CanDeleteBox(SGraphBox* box) override { return box->id != refuseDeleteId; }
    bool CanPasteBox(SGraphBox*) override { return !refusePaste; }
    void OnFocusChanged(SGraphBox* focused) override
    {
        focusCalls++;
        lastFocus = focused;
    }
};

// An owner and its board, with helpers that build boxes with a left, a right
// and a centre plug.
struct EditFixture
{
    GraphTestOwner owner;
    EditBoard board{&owner};

    EditFixture() { owner.board = &board; }

    SGraphBox* Box(int x, int y)
    {
        SGraphBox* box = AddBox(&board, x, y);
        AddPlug(box, GRAPH_PLUG_LEFT);
        AddPlug(box, GRAPH_PLUG_RIGHT);
        AddPlug(box, GRAPH_PLUG_CENTER);
        return box;
    }
    static SGraphPlug* Left(SGraphBox* box) { return box->plugs[0]; }
    static SGraphPlug* Right(SGraphBox* box) { return box->plugs[1]; }
    static SGraphPlug* Centre(SGraphBox* box) { return box->plugs[2]; }

    // Parent's right plug to child's left plug, without a record.
    static void Child(SGraphBox* parent, SGraphBox* child) { Right(parent)->Link(Left(child), false); }

    static SArray<SGraphBox*> List(std::initializer_list<SGraphBox*> boxes)
    {
        SArray<SGraphBox*> list;
        for (SGraphBox* box : boxes)
            list.Add(box);
        return list;
    }
};

// The document in a form that ignores what undo may reorder: boxes by
// identifier, a plug's links as sorted sets. Positions, states, plug order,
// selection and focus are kept.
inline std::string Canonical(const SGraphBoard& board)
{
    std::vector<const SGraphBox*> boxes(board.boxes.begin(), board.boxes.end());
    std::sort(boxes.begin(), boxes.end(), [](const SGraphBox* a, const SGraphBox* b) { return a->id < b->id; });
    auto ids = [](const SArray<SGraphPlug*>& plugs) {
        std::vector<int> v;
        for (const SGraphPlug* p : plugs)
            v.push_back(p->id);
        std::sort(v.begin(), v.end());
        std::string s;
        for (int id : v)
            s += std::to_string(id) + ",";
        return s;
    };
    std::string out;
    for (const SGraphBox* box : boxes)
    {
        out += "box " + std::to_string(box->id) + " @" + std::to_string(box->x) + "," + std::to_string(box->y) +
               (box->expanded ? " open" : " shut") + "\n";
        for (const SGraphPlug* plug : box->plugs)
            out += "  plug " + std::to_string(plug->id) + " k" + std::to_string(plug->kind) + " >" + ids(plug->targets) +
                   " <" + ids(plug->sources) + "\n";
    }
    out += "sel";
    for (const SGraphBox* box : board.selection)
        out += " " + std::to_string(box->id);
    out += " focus " + std::to_string(board.focus ? board.focus->id : 0);
    return out;
}
