#pragma once

#include <cstdint>

#include "core/SString.h"
#include "core/Types.h"
#include "editors/SUndoStack.h"

class SDiagramBoard;
class SDiagramBox;
class SDiagramUndo;
class SJsonObj;
struct DIAGRAM_LOAD_OFFSET;

// Option bits of a diagram editor.
constexpr uint32_t DIAGRAM_OPTION_EDIT = 0x1;
constexpr uint32_t DIAGRAM_OPTION_UNDO = 0x2;

constexpr int DIAGRAM_LINK_PASSES = 2;
constexpr int DIAGRAM_UNDO_DEPTH = SUndoStack::DEPTH;
constexpr const char* DIAGRAM_CLIPBOARD_SIGNATURE = "7jKcxzIj";

// Mouse modes of the editor.
enum
{
    DIAGRAM_MODE_NONE = 0,
    DIAGRAM_MODE_BAND = 1,
    DIAGRAM_MODE_MOVE = 2,
    DIAGRAM_MODE_PAN = 3,
    DIAGRAM_MODE_LINK = 4,
};

// Context menu commands.
enum
{
    DIAGRAM_CMD_PASTE_HERE = 10,
    DIAGRAM_CMD_NEW_BOX = 11,
    DIAGRAM_CMD_BREAK_LINKS = 100,
    DIAGRAM_CMD_CUT = 101,
    DIAGRAM_CMD_COPY = 102,
    DIAGRAM_CMD_PASTE = 103,
    DIAGRAM_CMD_DELETE = 104,
};

// Boxes and scroll offsets stay within this distance of the origin, so sums
// of positions, sizes and offsets fit 32 bits.
constexpr int DIAGRAM_COORD_LIMIT = 1 << 28;
int SDiagramClampCoord(int64_t value);

// The editor that a diagram board belongs to, apart from its window: the
// options, the factories of boards, boxes and records, the undo stack, and
// the few services of the platform that the document needs (text measuring,
// the clipboard, the pointer). The diagram control implements the services;
// tests give their own.
class SDiagramOwner
{
public:
    SDiagramOwner();
    virtual ~SDiagramOwner();
    SDiagramOwner(const SDiagramOwner&) = delete;
    SDiagramOwner& operator=(const SDiagramOwner&) = delete;

    // A new board owned by this editor.
    virtual SDiagramBoard* CreateBoard();
    // Type 0 gives a new base box; any other type null.
    virtual SDiagramBox* CreateBox(int type);
    // An empty record of type 3, 4, 7, 8 or 10, owned by the caller until
    // pushed; null for any other type.
    virtual SDiagramUndo* CreateUndo(int type);
    // Ends a running mouse mode and deletes the pending move record, every
    // undo record and the board.
    virtual void ClearDocument();
    virtual bool OnNewBoard() { return true; }
    virtual bool LoadJson(SJsonObj* json, const DIAGRAM_LOAD_OFFSET* offset);
    virtual bool ResolveLinks(int pass);
    virtual bool FinishLoad();
    virtual bool SaveJson(SJsonObj* json);

    // Clears the document, loads it and runs the link passes; a failure
    // leaves no board.
    bool LoadDocument(SJsonObj* json);
    // A new empty board; false (and no board) when OnNewBoard refuses it.
    bool NewDocument();

    // Commands of the context menus (identifiers below), run on the menu
    // point; keys run the same edits. While a mouse mode runs no edit runs:
    // the mode holds boxes and a pending record that an edit could take away.
    // True when the view needs a repaint.
    bool RunMenuCommand(int command);
    bool SelectAllBoxes();
    // A pending move record of the selection's identifiers and positions,
    // made as a drag move starts; completed and pushed as it ends.
    void BeginMoveRecord();
    void CommitMoveRecord();

    // The undo stack, with the option checks.
    void AddUndo(SDiagramUndo* record);
    bool StepUndo();
    bool StepRedo();
    const SUndoStack& GetUndoStack() const { return m_undo; }

    // Services of the platform.
    // Size of the text laid out in 200 x 200 centred, middled and wrapped.
    virtual VEC2F MeasureText(const SString& text) = 0;
    // False when the clipboard did not take the text.
    virtual bool SetClipboardText(const char* text) = 0;
    virtual SString GetClipboardText() = 0;
    // The pointer's board point while the logical left button is held.
    virtual bool GetLeftDragPoint(VEC2* boardPoint) = 0;
    // A repaint of the editor, when it is shown.
    virtual void Repaint() = 0;

    // Called by the board just before a box is deleted: every pointer the
    // editor keeps to it is cleared here.
    virtual void ForgetBox(SDiagramBox* box);

    uint32_t m_options = DIAGRAM_OPTION_EDIT | DIAGRAM_OPTION_UNDO;
    int m_linkPasses = DIAGRAM_LINK_PASSES;
    SString m_signature;
    int m_mode = DIAGRAM_MODE_NONE;
    SDiagramBox* m_hoveredBox = nullptr;
    bool m_gripHovered = false;
    SDiagramBox* m_linkSource = nullptr;
    SDiagramBoard* m_board = nullptr;
    SDiagramUndo* m_pendingMove = nullptr;
    // Board point of the last right-button release.
    VEC2 m_menuPoint = {0, 0};

protected:
    // A running mouse mode ends without effect (the control kills its timer
    // and capture here).
    virtual void EndMode();

private:
    SUndoStack m_undo;
};
