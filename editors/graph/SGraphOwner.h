#pragma once

#include <cstdint>

#include "core/SString.h"
#include "core/Types.h"
#include "editors/SUndoStack.h"

class SGraphBoard;
class SGraphBox;
class SGraphPlug;
class SGraphSection;
class SGraphUndo;
#ifdef _WIN32
class SFont;
#endif

// Option bits of the graph editor's option word.
enum : uint32_t
{
    GRAPH_OPTION_EDIT = 0x1,          // cut, copy and paste work
    GRAPH_OPTION_UNDO = 0x2,          // edits make undo records
    GRAPH_OPTION_TREE = 0x4,          // boxes form trees through their left and right plugs
    GRAPH_OPTION_ADDSECTION = 0x8,    // the background menu offers "Add section"
    GRAPH_OPTION_DOCUMENT = 0x10,     // the owner's vertical scroll position is the board's vertical offset
    GRAPH_OPTION_NONAMES = 0x20,      // boxes are saved without "name"
    GRAPH_OPTION_NOPLUGNAMES = 0x40,  // plugs are saved without "name"
};

// What a hit test found (GRAPH_HIT::kind).
enum
{
    GRAPH_HIT_NONE = 0,
    GRAPH_HIT_SECTION = 1,
    GRAPH_HIT_BOX = 2,
    GRAPH_HIT_PLUG = 3,
};

// A hit-test record. The caller clears it, fills board, x, y, boardX and
// boardY, and hands it to the hit tests of the sections and boxes.
struct GRAPH_HIT
{
    SGraphBoard* board;
    int x;  // control coordinates
    int y;
    int boardX;  // board coordinates
    int boardY;
    int kind;  // GRAPH_HIT_
    SGraphSection* section;
    SGraphBox* box;
    SGraphPlug* plug;
    bool grip;    // a section header's right edge, or a box's resize grip
    bool header;  // a box's header band
    bool body;    // the body of a box that is not resizable
    bool expand;  // a box's expand/collapse marker
};

// What the graph document needs of the editor control that owns it. The
// document never talks to the window itself: the control answers these from
// its fields, its font and its scroll bars.
class SGraphOwner
{
public:
    virtual ~SGraphOwner() = default;

    virtual uint32_t GetGraphOptions() const = 0;
    // How many link passes a load runs.
    virtual int GetLinkPasses() const = 0;
    virtual int GetGrid() const = 0;
    // The drawing scale, 0.1 to 1.0.
    virtual float GetZoom() const = 0;

    // Colours (0xAABBGGRR) that links and selected boxes are drawn in.
    virtual uint32_t GetLinkColor() const = 0;
    virtual uint32_t GetArrowColor() const = 0;
    virtual uint32_t GetFocusColor() const = 0;
    virtual uint32_t GetSelectionColor() const = 0;

    // Width and height of the text as one line in the control's font; {0, 0}
    // for an empty text.
    virtual VEC2 MeasureText(const char* text) const = 0;
    // The rectangle the text takes when wrapped into a 75 by 1000 box in the
    // control's font; all zero for an empty text.
    virtual REC2 MeasureWrapped(const char* text) const = 0;

    // A new box of that type, in no board yet; null for a type the control
    // does not make.
    virtual SGraphBox* CreateBox(int type) = 0;

    // The document the owner edits (the one its undo records act on).
    virtual SGraphBoard* GetBoard() const = 0;

    // An empty undo record of that type (GRAPH_UNDO_); null for a type that
    // has no record. The document fills it and hands it to AddUndo.
    virtual SGraphUndo* CreateUndo(int type);
    // Takes the record; null is ignored.
    void AddUndo(SGraphUndo* record);
    // Marks the record at the undo index as belonging with the one below it,
    // when there is one below.
    void ChainLastUndo();
    // One undo or redo step; false while GRAPH_OPTION_UNDO is clear.
    bool StepUndo();
    bool StepRedo();
    const SUndoStack& GetUndoStack() const { return m_undo; }
    // Forgets every record, as a new document does.
    void ClearUndo() { m_undo.Clear(); }

    // The text that marks clipboard contents as this editor's.
    virtual const char* GetClipboardSignature() const = 0;
    // False when the text did not reach the clipboard.
    virtual bool SetClipboardText(const char* text) = 0;
    // Empty when the clipboard holds no text.
    virtual SString GetClipboardText() = 0;

    // Document mode: the scrollable content size, the visible size and the
    // scroll position of the control.
    virtual VEC2 GetContentSize() const = 0;
    virtual void SetContentSize(VEC2 size) = 0;
    virtual VEC2 GetViewSize() const = 0;
    virtual VEC2 GetScrollPos() const = 0;
    virtual void SetScrollPos(VEC2 position) = 0;

    // The control's cell rectangle (zero without a cell) and that rectangle
    // less the scroll bars that are shown: the areas drawing culls against.
    virtual REC2 GetCellRect() const = 0;
    virtual REC2 GetInnerRect() const = 0;

#ifdef _WIN32
    // The Courier New font that section descriptions are drawn in; the rest
    // of the document is drawn in the renderer's current font.
    virtual SFont* GetDescriptionFont() = 0;
#endif

private:
    SUndoStack m_undo;
};
