#pragma once

#include <unordered_map>

#include "core/SArray.h"
#include "core/SString.h"
#include "core/Types.h"
#include "editors/graph/SGraphOwner.h"

class SGpu;
class SGraphBox;
class SGraphPlug;
class SGraphSection;
class SGraphUndo;
class SGraphUndo_MoveBox;
class SGraphUndo_SelectBox;
class SJsonArray;
class SJsonObj;

// Loaded positions and scroll offsets stay within this distance of the origin,
// and a resizable box's user size within 0..GRAPH_MAX_USER_SIZE, so that the
// rectangle sums of sizing, drawing and hit testing stay in 32 bits.
constexpr int GRAPH_MAX_POSITION = 1 << 28;
constexpr int GRAPH_MAX_USER_SIZE = 65535;

// Header band of the sections, and the top of the boxes in document mode with
// and without sections.
constexpr int GRAPH_HEADER_HEIGHT = 40;
constexpr int GRAPH_DOCUMENT_TOP = 48;
constexpr int GRAPH_DOCUMENT_TOP_BARE = 8;

// The document of the graph editor: columns (sections), boxes with their plugs
// and links, the selection, the identifier counter, a free text, the grid and
// the scroll offset. Applications derive from it and override the hooks:
// those named Can* are asked before an edit and veto it with false, those
// named On* are called when it happens.
class SGraphBoard
{
public:
    SGraphOwner* owner;
    // Handed to every new box and plug; boxes and plugs share it.
    int nextId;
    // The document differs from the one stored: loading gave boxes or plugs
    // new identifiers (repeated ones, or none stored). Edits do not set it.
    bool modified;
    SString data;
    SArray<SGraphSection*> sections;
    // Drawing order: later boxes are drawn on top and hit first.
    SArray<SGraphBox*> boxes;
    SGraphBox* focus;
    SArray<SGraphBox*> selection;
    int grid;
    int scrollX;
    int scrollY;

    explicit SGraphBoard(SGraphOwner* graphOwner);
    SGraphBoard(const SGraphBoard&) = delete;
    SGraphBoard& operator=(const SGraphBoard&) = delete;

    // --- Virtual operations, in this order ---------------------------------
    virtual ~SGraphBoard();
    // Deletes sections and boxes and resets the counter, data, grid and
    // scroll offset; calls no hook.
    virtual void Clear();
    virtual bool Load(SJsonObj* object, const VEC2* offset);
    virtual bool LoadSections(SJsonArray* array, const VEC2* offset);
    // out (or null) receives the boxes appended to the board.
    virtual bool LoadBoxes(SJsonArray* array, const VEC2* offset, SArray<SGraphBox*>* out);
    virtual bool ResolveLinks(int pass);
    // After the link passes: makes the identifiers unique (NumberIdentifiers),
    // then runs the sections' and boxes' own FinishLoad.
    virtual bool FinishLoad();
    virtual bool Save(SJsonObj* object) const;
    virtual bool CanDeleteBoxes(const SArray<SGraphBox*>& list) { return true; }
    virtual void OnBoxesDeleted() {}
    virtual bool CanDeleteBox(SGraphBox* box) { return true; }
    virtual void OnDeleteBox(SGraphBox* box) {}
    virtual void OnFocusChanged(SGraphBox* focused) {}
    virtual bool CanLink(SGraphPlug* source, SGraphPlug* target) { return true; }
    virtual void OnLink(SGraphPlug* source, SGraphPlug* target) {}
    virtual bool CanUnlink(SGraphPlug* plug, SGraphPlug* target) { return true; }
    virtual void OnUnlink(SGraphPlug* plug, SGraphPlug* target) {}
    virtual bool CanLinkToBox(SGraphPlug* plug, SGraphBox* box) { return false; }
    virtual void OnLinkToBox(SGraphPlug* plug, SGraphBox* box) {}
    virtual void CollectMovingBoxes(SArray<SGraphBox*>* list) {}
    virtual void OnBoxMoved(SGraphBox* box) {}
    virtual void OnBoxResized(SGraphBox* box) {}
    virtual void OnSectionsChanged() {}
    // Reserved for applications; nothing calls it.
    virtual void SpareHook() {}
    // Copy, then, when the text reached the clipboard, DeleteSelected.
    virtual bool Cut();
    // The selected boxes as text on the owner's clipboard; false when a box
    // cannot be written or the clipboard does not take the text.
    virtual bool Copy();
    virtual bool CanPasteBox(SGraphBox* box) { return true; }
    // Adds the boxes of a clipboard text (null: the clipboard's) with new
    // identifiers, at the point given (board coordinates) or next to the
    // selection; all or nothing. The pasted boxes become the selection.
    virtual bool Paste(const VEC2* point, const char* text);
    virtual void OnPaste(const SArray<SGraphBox*>& pasted) {}
    virtual void OnUndoRecord(SGraphUndo* record) {}
    // First step of Draw.
    virtual void OnDraw(SGpu* gpu) {}

#ifdef _WIN32
    // Section bodies, links, boxes, then section headers, so that headers
    // lie above boxes and descriptions below them.
    void Draw(SGpu* gpu);
#endif

    // --- Extent and columns ---------------------------------------------------
    // Document mode: moves the boxes below the top margin and gives the owner
    // the content height. Nothing otherwise.
    void UpdateExtent();
    // The boxes' bounds, widened to span every column when there are any.
    REC2 GetExtent() const;
    // Inserts a new column after the given one (null or a foreign section:
    // as the last) and moves the boxes at or right of its left edge.
    SGraphSection* InsertSection(SGraphSection* after);
    // The following column, if any, takes the deleted one's width.
    void DeleteSection(SGraphSection* section);
    // Index of the column at board x (its gap counts with the next column);
    // -1 left of 0 and past the last.
    int GetSectionAt(int x) const;
    // Left edge of the column at that index.
    int GetSectionX(int index) const;
    // Sum of every column's width and gap.
    int GetSectionsWidth() const;

    // --- Deletion -------------------------------------------------------------
    // Unlinks and deletes one box of the board, asked first (CanDeleteBox,
    // then OnDeleteBox) when ask is set. The box also leaves the selection
    // and stops being the focus, without a hook.
    bool DeleteBox(SGraphBox* box, bool ask);
    // Deletes the boxes the board allows, in one undo record of them; then
    // arranges the trees anew. Returns how many were deleted.
    int DeleteBoxes(const SArray<SGraphBox*>& list);
    // Deletes the selected boxes and empties the selection.
    void DeleteSelected();
    // Unlinks and deletes each box still in the board, asking and telling
    // nothing; they also leave the selection and the focus.
    void RemoveBoxes(const SArray<SGraphBox*>& list);
    // Removes every link to and from the box's plugs.
    void DetachBox(SGraphBox* box);

    // --- Selection ------------------------------------------------------------
    void GetSelectedIds(SArray<int>* out) const;
    void ClearSelection(bool record);
    // The focus is the given box when it is in the list, else the first.
    void SetSelection(const SArray<SGraphBox*>& list, SGraphBox* focusBox, bool record);
    // Selecting a box is recorded, deselecting it is not.
    void ToggleSelect(SGraphBox* box);
    // Adds the boxes right of x (at or past it), or left of it when before is
    // set, and focuses the first of them.
    void SelectFromX(int x, bool before);
    // SetSelection without a record: what undo records use.
    void ApplySelection(const SArray<SGraphBox*>& list, SGraphBox* focusBox);
    // A record of the selection as it is now (null unless asked for and undo
    // is on); CommitSelectUndo adds the selection after the change and
    // pushes it.
    SGraphUndo_SelectBox* CreateSelectUndo(bool record);
    bool CommitSelectUndo(SGraphUndo_SelectBox* record);
    // A move record with the boxes' present positions, not pushed.
    SGraphUndo_MoveBox* CreateMoveUndo(bool record, const SArray<SGraphBox*>* list);

    // --- Tree layout ------------------------------------------------------------
    // Tree mode: places the descendants of the root of the box's tree (of the
    // first box without a parent for null) in columns right of their parents.
    // The move record, when asked for and any box was placed, is pushed and,
    // when chained, joined to the record below it.
    bool AutoArrange(SGraphBox* box, bool record, bool chained);

    // --- Look-ups -------------------------------------------------------------
    // Appends the box of each identifier in order; false at an identifier that
    // is 0 or names no box (what was found stays appended).
    bool FindBoxesByIds(const SArray<int>& ids, SArray<SGraphBox*>* out) const;
    SGraphBox* FindBoxById(int id) const;
    // Searches the boxes in order, in each the up-plug and then the plugs.
    SGraphPlug* FindPlugById(int id) const;
    // The union of the boxes' outer rectangles; all zero for none.
    static REC2 GetBounds(const SArray<SGraphBox*>& list);

    // --- View ---------------------------------------------------------------
    // What drawing adds to board coordinates: the scroll x, and the scroll y
    // or, in document mode, the owner's negated vertical scroll position.
    VEC2 GetViewOffset() const;
    // The part of the board the owner's cell shows, at its zoom.
    REC2 GetVisibleArea() const;
    // The area links are culled against, in view coordinates: the owner's
    // inner rectangle grown by 10 (divided by the zoom outside document mode).
    REC2 GetLinkCullArea() const;
    void ScrollTo(int y);
    void ScrollBy(int dy);

    // v less its remainder by the grid (a grid below 1 counting as 1).
    int Snap(int v) const;
    bool IsTreeMode() const;

    // Drops the identifier index of a running link pass; every plug that
    // dies calls it.
    void ForgetPlugIndex();

private:
    // While a link pass runs, the first plug of each identifier in board
    // order, so that resolving a document's links takes linear time.
    std::unordered_map<int, SGraphPlug*> plugIndex;
    bool plugIndexed = false;
    // While DeleteBoxes calls its hooks, boxes that leave the board (a hook
    // may delete boxes itself) are kept here and deleted at its end, so
    // that its own list never points at freed memory.
    int deletionHold = 0;
    SArray<SGraphBox*> heldBoxes;

    // Keeps identifiers unique, so that links and undo records never meet
    // two holders of one: the boxes and plugs without an identifier and,
    // with renumberRepeats, every later holder (board order: box, up-plug,
    // plugs) of one already held get new identifiers past every one in use,
    // and the document counts as modified. The counter then lies past them
    // all. False for a repeat without renumberRepeats, or when the counter
    // would overflow.
    bool NumberIdentifiers(bool renumberRepeats);
    // Sets the owner's vertical scroll position, and limits its horizontal
    // one, to the content.
    void SetOwnerScroll(int64_t y);
};
