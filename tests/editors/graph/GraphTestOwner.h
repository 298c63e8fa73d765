#pragma once

#include <cstring>
#include <memory>

#include "core/SJsonObj.h"
#include "editors/graph/SGraphBoard.h"
#include "editors/graph/SGraphBox.h"
#include "editors/graph/SGraphOwner.h"
#include "editors/graph/SGraphPlug.h"
#include "editors/graph/SGraphSection.h"

// An owner for graph documents without a window: a fixed-width font (every
// character 10 by 14 pixels), a plain scroll state and a cell rectangle the
// test sets.
class GraphTestOwner : public SGraphOwner
{
public:
    static constexpr int CHAR_WIDTH = 10;
    static constexpr int LINE_HEIGHT = 14;

    uint32_t options = GRAPH_OPTION_EDIT | GRAPH_OPTION_UNDO;
    int grid = 8;
    float zoom = 1.0f;
    VEC2 contentSize = {0, 0};
    VEC2 viewSize = {0, 0};
    VEC2 scrollPos = {0, 0};
    REC2 cellRect = {0, 0, 0, 0};
    REC2 innerRect = {0, 0, 0, 0};

    uint32_t GetGraphOptions() const override { return options; }
    int GetLinkPasses() const override { return 2; }
    int GetGrid() const override { return grid; }
    float GetZoom() const override { return zoom; }
    uint32_t GetLinkColor() const override { return 0xC0C0C0; }
    uint32_t GetArrowColor() const override { return 0x080808; }
    uint32_t GetFocusColor() const override { return 0xE0E0; }
    uint32_t GetSelectionColor() const override { return 0x80FF; }

    VEC2 MeasureText(const char* text) const override
    {
        const int n = static_cast<int>(std::strlen(text));
        return n == 0 ? VEC2{0, 0} : VEC2{n * CHAR_WIDTH, LINE_HEIGHT};
    }
    // Wraps by characters: seven to a 75-pixel line.
    REC2 MeasureWrapped(const char* text) const override
    {
        const int n = static_cast<int>(std::strlen(text));
        const int perLine = 75 / CHAR_WIDTH;
        if (n == 0)
            return {0, 0, 0, 0};
        const int lines = (n + perLine - 1) / perLine;
        return {0, 0, (n < perLine ? n : perLine) * CHAR_WIDTH, lines * LINE_HEIGHT};
    }

    SGraphBox* CreateBox(int type) override { return type == 0 ? new SGraphBox() : nullptr; }

    // The board undo records act on; the test sets it.
    SGraphBoard* board = nullptr;
    SGraphBoard* GetBoard() const override { return board; }

    // A clipboard that holds one text and can refuse to take one.
    const char* signature = "XlitmvwZ";
    SString clipboard;
    bool clipboardRefuses = false;
    const char* GetClipboardSignature() const override { return signature; }
    bool SetClipboardText(const char* text) override
    {
        if (clipboardRefuses)
            return false;
        clipboard = text;
        return true;
    }
    SString GetClipboardText() override { return clipboard; }

    VEC2 GetContentSize() const override { return contentSize; }
    void SetContentSize(VEC2 size) override { contentSize = size; }
    VEC2 GetViewSize() const override { return viewSize; }
    VEC2 GetScrollPos() const override { return scrollPos; }
    void SetScrollPos(VEC2 position) override { scrollPos = position; }
    REC2 GetCellRect() const override { return cellRect; }
    REC2 GetInnerRect() const override { return innerRect; }

#ifdef _WIN32
    SFont* descriptionFont = nullptr;
    SFont* GetDescriptionFont() override { return descriptionFont; }
#endif
};

// Runs the editor's load protocol on a board: Load, both link passes,
// FinishLoad. Returns the number of the step that failed (1 load, 2 pass 0,
// 3 pass 1, 4 finish), 0 when all succeeded.
inline int LoadGraph(SGraphBoard* board, const char* text)
{
    SJsonObj json;
    if (!json.Parse(text))
        return -1;
    if (!board->Load(&json, nullptr))
        return 1;
    if (!board->ResolveLinks(0))
        return 2;
    if (!board->ResolveLinks(1))
        return 3;
    return board->FinishLoad() ? 0 : 4;
}

// A box made by hand, as an application fills one: given an owner, a board,
// an identifier and a position, appended to the board and sized.
inline SGraphBox* AddBox(SGraphBoard* board, int x, int y)
{
    SGraphBox* box = new SGraphBox();
    box->owner = board->owner;
    box->board = board;
    box->id = board->nextId++;
    box->x = x;
    box->y = y;
    board->boxes.Add(box);
    box->UpdateSize();
    return box;
}

inline SGraphPlug* AddPlug(SGraphBox* box, int kind, const char* name = "")
{
    SGraphPlug* plug = new SGraphPlug(box);
    plug->id = box->board->nextId++;
    plug->kind = kind;
    plug->name = name;
    box->plugs.Add(plug);
    box->UpdateSize();
    return plug;
}
