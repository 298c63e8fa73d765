#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

#include "core/SArray.h"
#include "core/SLock.h"
#include "core/SMap.h"
#include "core/SString.h"
#include "core/Types.h"
#include "gui/SGuiCell.h"
#include "platform/SGpu.h"

class SFont;
class SGuiBase;
class SGuiPage;
class SImage;
class SJsonObj;
class SStream;
class SSurface;

// Called by SGui::DoModal once, after the placement was restored and before
// the window is shown, with (window, 0, 0).
using SModalCallback = void (*)(SGui* window, int64_t a, int64_t b);

// A toolkit window or dialog: one Win32 window of class GUI_CLASS_NAME,
// drawn entirely by the toolkit through its own renderer, with a tree of
// layout cells that holds the controls. Applications derive from it and
// override the virtual operations.
//
// A window lives on the thread that created it; only Invalidate, Redraw and
// GetFocusCtrl may be called from other threads.
class SGui
{
public:
    // Defaults of Reset; no Win32 window yet.
    SGui();
    // Hides and destroys the window, resets, unregisters.
    virtual ~SGui();
    SGui(const SGui&) = delete;
    SGui& operator=(const SGui&) = delete;

    // --- Virtual operations, in this order ------------------------------------
    // Stores the modified flag.
    virtual void SetModified(bool modified);
    // Window events (GUI_EVENT_); answers 0.
    virtual int64_t OnEvent(int code, int64_t a, int64_t b, void* data);
    // Owner notifications of the controls whose cell has no page; answers 0.
    virtual int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data);
    // The factory's hook for the application's own controls; null.
    virtual SGuiBase* CreateCustomCtrl(uint32_t typeCode, ID id, SJsonObj* object);
    // The page object of a page of the layout; null.
    virtual SGuiPage* CreatePage(SGuiCell* pageCell, int index);
    // The window procedure.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

    // --- Creation ---------------------------------------------------------------
    // Creates the hidden window (a popup owned by the parent, or a child with
    // GUI_STYLE_CHILD) of the client size of the rect (0 x 0 without one),
    // its renderer (offscreen 2 x 2 in design mode) and registers it; then
    // GUI_EVENT_CREATE, whose nonzero answer destroys the window again. False
    // when the window exists already, cannot be made or was refused.
    bool Create(const char* caption, uint64_t style, const REC2* rect, HWND parent, int borderWidth, bool design);
    // Every control's FreeResources, the layout cleared, the tray icon
    // removed, the renderer released and every field back to its default.
    void Reset();
    // Deletes every control and cell and empties the lists and maps. With the
    // flag, also forgets the caret control and drops a focus inside this
    // window without notifications.
    void ClearLayout(bool reset);

    // The way to release a popup window object (menus, drop-downs, editor
    // popups): hides the window and deletes the object at once when none of
    // its own messages is being handled, otherwise when the outermost one
    // returns, so a handler never runs on a deleted object. The Win32 window
    // may already be gone (an owner destroys its owned windows first).
    static void DeleteLater(SGui* window);

    // --- Window maps --------------------------------------------------------------
    // Under g_guiMapLock, then g_threadMapLock: enters the window in g_guiMap
    // and in its thread's record; an existing entry stays.
    void Register();
    // Removes the first entry naming this object from both maps.
    void Unregister();
    // The toolkit window of the parent (or owner) window, or null.
    SGui* GetParentGui() const;

    // --- Controls -----------------------------------------------------------------
    SGuiBase* FindCtrl(ID id) const;
    // Exact, case-sensitive.
    SGuiBase* FindCtrlByName(const char* name) const;
    // The lowest identifier from ID_USER that no control of the tree has;
    // ID_NONE after 65,535 collisions.
    ID GetFreeCtrlId() const;
    // Forgets every pointer to a control that is being deleted: the focus,
    // the mouse capture, and in its window the hovered, pressed and caret
    // controls, the three maps, the control's timer and the cells' page
    // focus. Called by the control's destructor.
    static void ForgetCtrl(SGuiBase* ctrl);

    // --- Layout (format, build and engine) ------------------------------------
    // Reads the window keys (cell null) and the cell tree of a layout into the
    // window, or a cell object into the cell. A missing object or root, a
    // control cell without a "ctrls" array or a sub-cell entry without a
    // "cell" object clears the whole layout and answers false.
    bool LoadLayout(SJsonObj* object, SGuiCell* cell, bool edit);
    // Empties the object and writes the window keys with the tree (cell
    // null) or the cell's keys; false only without an object.
    bool SaveLayout(SJsonObj* out, SGuiCell* cell = nullptr) const;
    // Creates the hidden window from a layout, fills the control maps (the
    // first control of a name or identifier in tree order wins), lays it out,
    // then GUI_EVENT_LAYOUT, every page's OnCreate and GUI_EVENT_READY.
    bool CreateFromLayout(SJsonObj* object, HWND parent, bool edit);
    // With both null a full pass: rectangles from the client size, the cell
    // lists rebuilt, CTRL_EVENT_LAYOUT and GUI_NOTIFY_LAYOUT for every control
    // of every visible leaf cell. Otherwise lays out from the cell (the root
    // when null) and answers false on reaching the stop cell.
    bool UpdateLayout(SGuiCell* cell, SGuiCell* stop);
    // Appends the visible leaf and split cells of the tree, in tree order,
    // giving each visible sub-cell its local size.
    void CollectCells(SGuiCell* cell);
    // The current control of the visible control cell under the point.
    SGuiBase* FindCtrlAt(int x, int y) const;
    // The split cell and sub-cell index whose sizer gap holds the point.
    bool FindSizerAt(int x, int y, SGuiCell** cell, int* index) const;
    // One step of the sizer drag under way, from the pointer position.
    void DragSizer();

    // --- Control factory ----------------------------------------------------------
    // Builds a control from its layout object: the cell's page hook, the
    // window's hook, then the built-in class of the type code. Index -1
    // appends it to the cell (made a control cell), another index replaces
    // the control there. Null, with the cell as it was, for an unknown type
    // code; null, without the new control, when its Create fails.
    static SGuiBase* CreateCtrlFromJson(SJsonObj* object, SGuiCell* cell, int index, SGui* window, bool edit);

    // --- Sizes and coordinates --------------------------------------------------
    // The own frame: b = the border width with GUI_STYLE_BORDER when not
    // maximised, else 0; the top adds the caption height with
    // GUI_STYLE_BORDER | GUI_STYLE_CAPTION.
    void GetFrameInsets(int* side, int* top) const;
    VEC2 GetClientSize() const;
    void SetClientSize(int width, int height);
    // The outer width; the height stays.
    void SetWidth(int width);
    // Client point (inside the own frame) to the screen and back, in place.
    void MapToScreen(VEC2* point) const;
    void MapFromScreen(VEC2* point) const;
    VEC2 GetMousePos() const;
    // The work area of the monitor nearest the window rectangle.
    REC2 GetWorkArea() const;
    // The virtual desktop of the window; the zero GUID on any failure.
    GUID GetDesktopId() const;

    // --- Mouse ------------------------------------------------------------------------
    // Null puts the cursor back where it is, so that the window's cursor is
    // asked for again.
    void SetMouseCursor(HCURSOR cursor);
    // Gives the mouse capture to the application window on behalf of the
    // control (null: the window itself) while a button is down; nothing when
    // no button is down or a capture runs.
    void CaptureMouse(SGuiBase* ctrl);

    // --- Focus: one focused control per process, guarded by g_guiLock ---------
    static SGuiBase* GetFocusCtrl();
    // Moves the focus to the control (null removes it) and gives this window
    // the Win32 focus. Refused for a control that is not in a cell, not
    // created or not shown. With notify the old control is told of the loss,
    // then its owner when it answered 0; then the new one of the gain, then
    // its owner when it answered 0.
    void SetFocusCtrl(SGuiBase* ctrl, bool notify);

    // --- Modal loop ------------------------------------------------------------------
    // Disables every other visible, input-taking, non-child window on this
    // window's chain of parent windows; answers exactly those it disabled.
    SArray<SGui*> DisableParents();
    // Runs this window as a modal dialog: parents disabled, the placement
    // loaded and saved under a "company:application:name" key, shown, a
    // message loop for every window of the thread until EndModal. Answers
    // the modal result, or BOX_RESULT_CANCEL at once when the window does
    // not exist.
    int64_t DoModal(ID focusId, const char* placementKey, SModalCallback callback);
    // Ends the running modal loop of this window with the result; false
    // outside a loop or when GUI_EVENT_END_MODAL answers -1.
    bool EndModal(int64_t result);

    // --- Repaint --------------------------------------------------------------------------
    // From any thread: one GUI_MSG_REPAINT at a time, none while hidden.
    void Invalidate();
    // On the window's thread paints at once; elsewhere as Invalidate.
    void Redraw();
    // Draws one frame: the own frame, the background, every leaf cell and
    // control, the sizer grips, the design outlines, the veil of a disabled
    // window and the focus bracket. Nothing when the frame cannot begin.
    void Paint();
    // One control and its cell, inside the translation to the client origin;
    // a control that is not created or not shown paints as its empty cell.
    void PaintCtrl(SGuiBase* ctrl);
    // In client coordinates, the inner rectangle of the largest control that
    // Paint draws and that covers it opaquely; empty without one.
    REC2 GetOpaqueRect() const;
    // The border bands, the caption bar with its buttons, icon and text, in
    // window coordinates.
    void PaintFrame();

    // --- Saved placement: a compact JSON record under HKEY_CURRENT_USER, key
    // "Software\company\application", value name -------------------------------
    // False without a window or when the registry refuses the write.
    bool SavePlacement(const char* company, const char* application, const char* name);
    // Restores the normal rectangle (moved onto the nearest monitor's work
    // area; a window that is not resizable keeps its size), the sizer sizes
    // and the shown, minimised and maximised states unless kept. False
    // without a window, without a record or for a malformed one (the window
    // then stays where it is).
    bool LoadPlacement(const char* company, const char* application, const char* name, bool keepVisibility,
                       bool keepMinimised);

    // --- Input state and icons ------------------------------------------------
    // A disabled window drops the capture, the hover and the focus, takes no
    // input and is drawn veiled.
    void SetDisabled(bool disabled);
    // The caption icon from a copy of the image (none for null or an empty
    // image); with GUI_STYLE_TRAY also the notification-area icon.
    void SetIcon(SImage* image);
    // SetIcon with the image decoded from the rest of the stream (an empty
    // image without a stream or readable picture).
    void SetIconFromStream(SStream* stream);

    // --- Fields, in order ---------------------------------------------------------
    // A design canvas of the layout editor: offscreen renderer, design gaps.
    bool m_designMode;
    DWORD m_threadId;
    // WM_PAINT goes to DefWindowProcA (a window painted by a hosted control).
    bool m_systemPainted;
    HWND m_hwnd;
    SGpu m_gpu;
    uint64_t m_style;
    // Tracking limits of the client area; 0 = none.
    int m_minWidth;
    int m_minHeight;
    int m_maxWidth;
    int m_maxHeight;
    int m_borderWidth;
    int m_captionHeight;
    // Pixels between cells, after a sizer, and extra in design mode (set by
    // the constructor only).
    int m_gap;
    int m_sizerGap;
    int m_designGap;
    SFont* m_captionFont;
    // Set by an accepted close and by Reset, cleared by Create; timers are
    // ignored while it is set.
    bool m_closing;
    bool m_restored;
    bool m_closeEnabled;
    bool m_inputEnabled;
    bool m_disabled;
    // The toolkit's record of the shown state: whoever shows or hides the
    // window sets it.
    bool m_visible;
    // A TAB splits it into a left and a centred part.
    SString m_caption;
    HCURSOR m_cursor;
    bool m_cursorShown;
    // Owned by the renderer.
    SSurface* m_icon;
    NOTIFYICONDATAA m_trayData;
    // A GUI_MSG_REPAINT is queued; guarded by the window lock.
    bool m_repaintPending;
    bool m_modified;
    // Position of the client area inside the window (the own frame).
    int m_clientOriginX;
    int m_clientOriginY;
    bool m_modal;
    int64_t m_modalResult;
    // Colours, 0xAABBGGRR.
    uint32_t m_borderColor;
    uint32_t m_captionColor;
    uint32_t m_captionTextColor;
    uint32_t m_frameButtonColor;
    uint32_t m_cellColor;
    uint32_t m_backgroundColor;
    uint32_t m_sizerColor;
    uint32_t m_focusColor;
    SGuiCell m_root;
    // Visible cells without sub-cells, visible split cells, every page cell
    // of the layout, and the page objects (not owned).
    SArray<SGuiCell*> m_leafCells;
    SArray<SGuiCell*> m_splitCells;
    SArray<SGuiCell*> m_pageCells;
    SArray<SGuiPage*> m_pages;
    // Controls by serial number (timers), identifier and name.
    SMap<int, SGuiBase*> m_serialMap;
    SMap<ID, SGuiBase*> m_idMap;
    SMapString<SGuiBase*> m_nameMap;
    SGuiBase* m_hoverCtrl;
    SGuiBase* m_pressedLeft;
    SGuiBase* m_pressedMiddle;
    SGuiBase* m_pressedRight;
    bool m_captionPressed;
    // The control whose caret blinks on timer 1.
    SGuiBase* m_caretCtrl;
    // Guards m_repaintPending.
    SLock m_windowLock;
    // Outer size of the designed window, and the outlined cell (design mode).
    int m_designWidth;
    int m_designHeight;
    SGuiCell* m_designSelection;
    // A sizer drag under way: the split cell, the gap and the last point.
    SGuiCell* m_sizerCell;
    int m_sizerIndex;
    int m_sizerLastX;
    int m_sizerLastY;
    // Messages of this window being handled (SGuiWindowProc), and a deferred
    // delete waiting for the outermost one to return.
    int m_dispatchDepth;
    bool m_deletePending;

private:
    // --- Window procedure: input and routing (SGuiWndProc.cpp) ----------------
    // Each answers true when a handler took the message (the procedure then
    // returns 0 without the default handling).
    bool OnCloseRequest();
    void OnWindowMove();
    bool OnKey(UINT message, WPARAM key, LPARAM lParam);
    void RunShortcut(SGuiBase* ctrl, WPARAM key);
    void OnTimer(UINT_PTR id);
    void OnMouseMove(WPARAM keys, LPARAM lParam);
    bool OnButton(int button, int action, LPARAM lParam);
    void OnWheel(WPARAM wParam);
    void OnMouseLeave();
    void OnCapture(UINT message, WPARAM button, LPARAM lParam);
    bool OnFocusLoss(HWND receiver);
    void OnDropFiles(HDROP drop);
    // The packed screen rectangle of the control under the screen point;
    // false without a control.
    bool OnCtrlRectQuery(LPARAM lParam, LRESULT* answer);
    void OnRepaintMessage();
    // Leave to the hovered control, then enter to the new one.
    void SetHoverCtrl(SGuiBase* ctrl);
    // The client point of a mouse message in layout coordinates.
    VEC2 LayoutPointOf(LPARAM lParam) const;

    // --- Own frame and window states (SGuiFrame.cpp) ---------------------------
    void OnFrameCreate();
    void OnFrameSize(WPARAM kind);
    void OnMinMaxInfo(MINMAXINFO* info);
    void OnPosChanging(WINDOWPOS* pos);
    // The hit code of a screen point (signed 16-bit coordinates in lParam).
    LRESULT FrameHitTest(LPARAM lParam);
    void OnNcMouseMove();
    bool OnNcButtonDown(WPARAM hit);
    bool OnNcButtonUp(WPARAM hit, LPARAM lParam);
    bool OnNcDoubleClick(WPARAM hit);
    void OnTrayMessage(LPARAM lParam);
    // Shows a hidden window (maximised when it was) and brings it forward.
    void ShowRequested();
    // Hides a shown window.
    void HideToTray();

    // Fields of the table back to their defaults (not the window, renderer,
    // layout or tray record).
    void ResetFields();
    // The client origin from the frame insets.
    void UpdateClientOrigin();
    // Under the window lock: posts GUI_MSG_REPAINT unless one is pending.
    void PostRepaint();
    // Forgets the control in this window's fields, maps and cells.
    void ForgetOwnCtrl(SGuiBase* ctrl);
    // The cell's colour over its rectangle, reaching one pixel further into
    // every side whose border bit is cleared.
    void FillCell(const SGuiCell* cell);
    // Layout reading: one cell object into the cell; false for a broken
    // layout.
    bool LoadCell(SJsonObj* object, SGuiCell* cell, bool edit);
    // Design mode: a control without an identifier of its own gets a free one,
    // written into its layout copy too.
    void GiveUniqueId(SGuiBase* ctrl);
    // Centres the window on its parent toolkit window, else on the work area.
    void CenterOnParent();
    // After a cell was cleared for new content: drops the cell lists, every
    // pointer to a cell that left the tree and the pages of cleared page
    // cells.
    void ForgetCellsOutsideTree();
};

// Window class of every toolkit window.
constexpr const char* GUI_CLASS_NAME = "TAVRIK_GUI";

// Every toolkit window of the process by handle, guarded by g_guiMapLock
// (taken before g_threadMapLock, never after it).
extern SMap<HWND, SGui*> g_guiMap;
extern CRITICAL_SECTION g_guiMapLock;
// Guards g_focusCtrl.
extern SLock g_guiLock;
// The control with the keyboard focus, or null.
extern SGuiBase* g_focusCtrl;
// Windows draw a mark under the focused control.
extern bool g_drawFocusMark;

// The window procedure of GUI_CLASS_NAME: answers 0 while the framework has
// no module instance; else hands the message to the registered window, or to
// DefWindowProcA for a window not registered (yet).
LRESULT CALLBACK SGuiWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
