#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "gui/SGuiBase.h"
#include "gui/list/SListModel.h"

class SGpu;
class SGuiListPropertyGui;

// The list control (type code LST): plain lists, multi-column grids, trees
// and property lists. The rows, columns, cells, selection and searches are
// the model's (SListModel); the control gives it the window's side: the
// scroll range, the owner's notifications through SGuiBase::Notify, and the
// drawing, which also leaves the hit records that HitTest reads.
//
// Notifications to the owner:
//   CTRL_NOTIFY_LIST_SELECT  a = 1 from the user, data LISTCTRL_NOTIFY {row, 1 selected / 0, 0 or 1 for a
//                            multiple-selection change}
//   CTRL_NOTIFY_LIST_MOVE    data LISTCTRL_NOTIFY {row, target, as child, after, 0, row}
//   CTRL_NOTIFY_LIST_DELETE  a = the row, before its children go
class SGuiList : public SGuiBase, public SListModel, private SListHost
{
public:
    SGuiList();
    // Empties the selection without notifying, then every row and column;
    // lets go of the editor popup.
    ~SGuiList() override;

    SString GetTypeName() override;
    // The base's set-up, scroll steps 0 and 4 rows, the colours, no rows and
    // one default column.
    bool Create(uint64_t style) override;
    void Draw(SGpu* gpu, REC2* inner) override;
    // A press takes the keyboard focus (not with LIST_OPTION_NOFOCUS); left
    // and right presses and clicks go to OnMouseButton, a right click then
    // sends CTRL_NOTIFY_LIST_CONTEXT (a = the click point); pointer moves
    // and leaving go to OnHover, a double click to OnDoubleClick, and while
    // the list holds the capture, moves to OnDragMove, the release to
    // OnDragEnd and the loss to OnCaptureLost. The keys (OnEditKey, then
    // SListModel::HandleKey with the modifiers of the moment), the
    // wheel (4 rows, not with LIST_OPTION_NOWHEEL or while a cell is being
    // edited) and the view size on CTRL_EVENT_LAYOUT (pixels across, whole
    // rows down); every event then goes to the base, whose answer is the
    // list's.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;

    // One button event (0 left, 1 right; pressed, else a click) at a point
    // in control coordinates, with the modifiers of the moment; repaints.
    void OnMouseButton(VEC2 point, int button, bool pressed);
    // The pointer moved to the point ((-1, -1): it left): the hover and the
    // hot row follow, and over an icon with a tip of an enabled cell that
    // tip shows below the icon; elsewhere the tooltip hides. A pressed
    // number whose pointer moves more than 6 pixels across, with the left
    // button still down, starts a value drag on the mouse capture. During
    // a drag only the hover and the hot row follow, and no tooltip shows.
    void OnHover(VEC2 point, bool duringDrag = false);
    // The pointer moved while the list holds the capture. A row drag takes
    // the row under the pointer as its target (none: the top level), as a
    // child with Ctrl, after it with Shift, asks the owner
    // (CTRL_NOTIFY_LIST_DRAG_OVER) and shows the answer as the cursor; a
    // value drag changes the number by one step per 2 pixels across
    // (CTRL_NOTIFY_LIST_EDIT_END per step, which may veto it), keeping the
    // pointer inside the control at its edges.
    void OnDragMove(VEC2 point);
    // The captured button was released: a row drag drops (DROP, the move,
    // then DROPPED) or is cancelled (DRAG_CANCEL); a value drag ends. The
    // window's cursor is restored.
    void OnDragEnd();
    // The capture was taken away: a row drag ends as a cancel, a value drag
    // ends; the window's cursor is restored.
    void OnCaptureLost();

    // --- In-place editing (SGuiListEdit.cpp) ------------------------------------
    // Enter on a lone real focus row opens its second-column cell's editor
    // (when enabled) and sends CTRL_NOTIFY_LIST_ACTIVATE (a = the row); F2
    // opens the focus row's first-column cell's editor. True when the key
    // was taken.
    bool OnEditKey(int key);
    // A double click on a cell, value or reset button of an enabled cell
    // opens its editor; CTRL_NOTIFY_LIST_DBLCLK follows in every case.
    void OnDoubleClick(VEC2 point);
    // The rest of SGuiListSub::BeginEdit, once the owner agreed: the cell is
    // looked up, scrolled into view and its editor opened over it (a Boolean
    // toggles at once; a CUSTOM cell opens nothing).
    void OpenEditor(ID rowId, ID columnId);
    // Lets go of the editor popup (SGui::DeleteLater) and forgets its cell.
    void ReleaseEditor();
    // The list in the window with that serial number, or null.
    static SGuiList* Find(HWND window, int serial);

    // The editor popup of the cell being or last edited, or null. Cleared
    // only by ReleaseEditor: at the next edit, when the cell's row goes, and
    // when the list goes.
    SGuiListPropertyGui* m_editor;

    // --- Row drags and sorting, in this order -----------------------------------
    // Each sends its notification (data: LISTCTRL_NOTIFY with the row
    // identifiers, 1 for as child and after, the data value, and for
    // CTRL_NOTIFY_LIST_DROPPED the identifier after the move) to the owner
    // and then to the parent control's OnNotify (the list's own without
    // one); only the owner's answer counts: a nonzero answer refuses the
    // drag, the target or the drop.
    virtual bool OnBeginDrag(SGuiListItem* row);
    virtual bool OnCanDrop(SGuiListItem* row, SGuiListItem* target, bool asChild, bool after, int64_t data);
    virtual bool OnDrop(SGuiListItem* row, SGuiListItem* target, bool asChild, bool after, int64_t data);
    virtual int64_t OnDropped(SGuiListItem* row, SGuiListItem* target, bool asChild, bool after, int64_t data,
                              ID movedId);
    virtual int64_t OnDragCancel(SGuiListItem* row);
    // SListModel::CompareRows; nothing in the toolkit sorts: for subclasses
    // and applications.
    virtual int CompareItems(SGuiListItem* row, SGuiListItem* other, ID column, int64_t unused, int kind);

    // --- Drawing steps ----------------------------------------------------------
    // The shown children of parent and their expanded subtrees; rows above
    // the scroll position are only counted. False once the rows rectangle
    // has no height left (nothing more is drawn).
    bool DrawItems(SGpu* gpu, const REC2* inner, REC2* rows, REC2* rowHeader, SGuiListItem* parent, int* counter,
                   int* depth, const SArray<int>& widths, int h);
    // The cells of one row, left to right, with their hit records.
    void DrawRow(SGpu* gpu, const REC2* inner, REC2* row, SGuiListItem* item, int depth, const SArray<int>& widths);
    void DrawRowBack(SGpu* gpu, const REC2* rect, uint32_t cellColor, bool selected, bool hot);
    void DrawCellText(SGpu* gpu, const REC2* rect, const char* text, uint32_t color, uint32_t align, bool bold,
                      bool selected, bool password);

    // --- Colours, 0xAABBGGRR --------------------------------------------------------
    uint32_t m_colorRow;
    uint32_t m_colorSelected;
    // 0xFF000000: m_colorSelected.
    uint32_t m_colorSelectedInactive;
    uint32_t m_colorHot;
    uint32_t m_colorRowDisabled;
    uint32_t m_colorHeader;
    uint32_t m_colorCheckOn;
    uint32_t m_colorCheckOff;
    uint32_t m_colorText;
    uint32_t m_colorTextSelected;
    // 0xFF000000: m_colorTextSelected.
    uint32_t m_colorTextSelectedInactive;
    uint32_t m_colorTextDisabled;
    uint32_t m_colorHeaderText;
    uint32_t m_colorExpandSign;
    uint32_t m_colorTreeLines;
    uint32_t m_colorCheckFrame;

private:
    // SListHost: the model's view of the control.
    LIST_VIEW GetListView() const override;
    void SetListContentSize(int width, int rows) override;
    void SetListScrollY(int rows) override;
    int64_t ListNotify(int code, int64_t a, int64_t b, void* data) override;
    void CloseListEditor() override;
    void ListValueDragEnded() override;

    // A left press on the focus row may start a row drag: the owner is
    // asked (CTRL_NOTIFY_LIST_DRAG_BEGIN) and the list takes the capture.
    void BeginRowDrag();
    // Starts a value drag when the pointer at the point has moved far
    // enough from the pressed number with the left button down.
    void BeginValueDrag(VEC2 point);
    void DragRowTo(VEC2 point);
    void DragValue();
    void DropRow();
    // The list holds the toolkit's mouse capture.
    bool HoldsCapture() const;
    // Lets the toolkit's mouse capture go when the list holds it.
    void ReleaseDragCapture();
    // One of the global cursors on the window; CURSOR_COUNT: the normal one.
    void SetDragCursor(int type);

    void DrawHeader(SGpu* gpu, const REC2* inner, const REC2* rows, const SArray<int>& widths, int h);
    void DrawHeaderCell(SGpu* gpu, const REC2* rect, const SGuiListCol* column);
    // The text colour rule: disabled list, selected row, the given colour.
    uint32_t TextColor(uint32_t color, bool selected) const;
    void DrawTreeLines(SGpu* gpu, const REC2& cell, const SGuiListItem* item, int depth, int h);
    void DrawExpandIcon(SGpu* gpu, const REC2& rect, const SGuiListItem* item);
    void DrawMarkup(SGpu* gpu, REC2* rect, const SGuiListSub* cell, uint32_t color, bool selected);
    bool HasImage(int index) const;
    // One drag notification; the owner's answer.
    int64_t NotifyDrag(int code, const SGuiListItem* row, const SGuiListItem* target, bool asChild, bool after,
                       int64_t data, ID movedId);
    // Asks the window for a repaint while the control is visible.
    void Repaint();

    // Set by Draw for its steps: whether the list has the keyboard focus,
    // the total width of the columns, and per depth whether the row being
    // drawn at that depth has a next sibling.
    bool m_drawFocused;
    int m_drawTotalWidth;
    std::vector<bool> m_drawHasNext;
};
