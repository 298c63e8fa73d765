#pragma once

#include <cstdint>

#include "core/SArray.h"
#include "core/SString.h"
#include "core/Types.h"
#include "platform/SFont.h"

class SGpu;
class SGui;
class SGuiCell;
class SGuiPage;
class SJsonItem;
class SShader;
class SSurface;

// The base of every control. A control is built (constructor, then Create),
// placed in a cell of a window, which owns it, and used on that window's
// thread only. Its coordinates are those of its cell: {0, 0} is the cell's
// top-left corner.
//
// When a control is deleted, its destructor has the toolkit forget every
// pointer to it (focus, mouse capture, the window's hover, press and caret
// controls, maps and timer, the cells' page focus), so nothing calls it
// afterwards.
class SGuiBase
{
public:
    // Takes the next serial number; not usable before Create.
    SGuiBase();
    virtual ~SGuiBase();
    SGuiBase(const SGuiBase&) = delete;
    SGuiBase& operator=(const SGuiBase&) = delete;

    // --- Virtual operations, in this order ----------------------------------
    virtual SString GetTypeName();
    // One-time set-up with the default colours, fonts and flags; false when
    // already created. Subclasses call it first.
    virtual bool Create(uint64_t style);
    // Called by the factory last, with the owning page.
    virtual void OnInit(SGuiPage* page);
    // Called before the window drops its device resources.
    virtual void FreeResources();
    virtual void SetOption(uint64_t option);
    // A disabled control loses the focus first; then CTRL_EVENT_ENABLE.
    virtual void Enable(bool enabled);
    // Stores the caption and answers the control's answer to
    // CTRL_EVENT_CAPTION.
    virtual int64_t SetCaption(const char* text);
    virtual SString GetCaption();
    virtual bool HasCaption();
    // Edit and document commands; the window calls them for key shortcuts
    // only when the matching CTRL_CAN_ bit is set.
    virtual void Undo();
    virtual void Redo();
    virtual void Cut();
    virtual void Copy();
    virtual void Paste();
    virtual void Delete();
    virtual void SelectAll();
    virtual void Find();
    virtual void Replace();
    virtual void Goto();
    virtual void Deselect();
    virtual void New();
    virtual void Open();
    virtual void Save();
    virtual void SaveAs();
    // Fills the caret rectangle, clipped to the inner rectangle, while the
    // caret is active and in its visible phase.
    virtual void DrawCaret(SGpu* gpu);
    // Every control draws itself into the inner rectangle.
    virtual void Draw(SGpu* gpu, REC2* inner) = 0;
    // True when Draw covers the whole inner rectangle with opaque pixels, so
    // the window need not paint its background there first (false here).
    virtual bool IsOpaque() const;
    // The shown scroll bars, their thumbs and the corner between them.
    virtual void DrawScrollBars(SGpu* gpu, REC2* inner);
    // The default input handling that every control calls for the codes it
    // does not consume: presses and drags on the scroll bars, the end of a
    // drag, the caret's end on focus loss, hiding the tooltip. Answers 0.
    virtual int64_t OnEvent(int code, int64_t a, int64_t b, void* data);
    // CTRL_NOTIFY_ codes of child controls and of the control itself.
    virtual int64_t OnNotify(SGuiBase* sender, int code, int64_t a, int64_t b, void* data);

    // --- Plain operations ------------------------------------------------------
    // Stores both pointers and releases the own fonts' formats; a control in
    // a cell of a window is then told by CTRL_EVENT_FONT.
    void SetFonts(SFont* font, SFont* boldFont);
    // The font to draw with: the pointer when set, else the own font (the own
    // bold font only when it has a format; else the regular choice).
    SFont* GetFont(bool bold);
    // Negative values are stored as 0; the scroll position is pulled back so
    // that no empty space shows past the content.
    void SetContentSize(int width, int height);
    void SetViewSize(int width, int height);
    // The cell's local rectangle less the shown scroll bars; zero without a
    // cell or when a size would be negative.
    REC2 GetInnerRect() const;
    int GetInnerHeight() const;
    bool IsHScrollShown() const;
    bool IsVScrollShown() const;
    // Track and thumb of a bar in control coordinates; all zero when the bar
    // is not shown. The thumb is at least 8 pixels long; with inset it loses
    // one pixel on its outer side across the bar.
    void GetHScrollBar(REC2* track, REC2* thumb, bool inset) const;
    void GetVScrollBar(REC2* track, REC2* thumb, bool inset) const;
    // A press (control coordinates) on a thumb starts its drag and captures
    // the mouse; on a track it jumps the view so that the content under the
    // pressed fraction of the track becomes the scroll position. Without
    // press, a step of the drag under way. True when the scroll position was
    // set (the caller repaints).
    bool TrackScrollBar(VEC2 point, bool press);
    // The point (control coordinates) lies in the inner rectangle, right and
    // bottom edges excluded.
    bool ContainsPoint(int x, int y) const;
    // In a cell of a window and holding the keyboard focus.
    bool IsFocused() const;
    // Notifies the owner (the cell's page, else its window) and returns its
    // answer; codes from CTRL_NOTIFY_FIRST then also reach OnNotify of the
    // parent control, or of this control when it has none.
    int64_t Notify(int code, int64_t a, int64_t b, void* data);
    // The owner notification alone (GUI_NOTIFY_ codes).
    int64_t NotifyOwner(int code, int64_t a, int64_t b, void* data);
    // Ends a running caret and resets its geometry and colour.
    void StopCaret();
    // The caret rectangle clipped to the inner rectangle; zero when they do
    // not overlap.
    REC2 GetCaretRect() const;
    // The window of the control's cell, or null.
    SGui* GetWindow() const;
    // Makes the icon from the module's PNG resource through the renderer of
    // the control's window (none outside a window). An old icon the control
    // made is deleted from the renderer; one it was given is handed back to
    // the caller, who deletes it. Otherwise null.
    SSurface* SetIcon(int resourceId);

    // Unique in the process; the control's timer is serial + 100.
    int m_serial;
    ID m_id;
    // Owned copy of the control's layout object, written back on save.
    SJsonItem* m_layout;
    SString m_name;
    // The cell that holds the control; its window and page are the control's.
    SGuiCell* m_cell;
    bool m_created;
    // Three-letter layout type code.
    uint32_t m_typeCode;
    uint64_t m_style;
    uint64_t m_option;
    uint32_t m_align;
    // Painted only with both shown flags; focus needs m_shown; repaints after
    // input need m_visible; mouse input needs m_enabled.
    bool m_visible;
    bool m_shown;
    bool m_enabled;
    SString m_caption;
    SString m_tooltip;
    // Receives the CTRL_NOTIFY_ codes in OnNotify; null = the control itself.
    SGuiBase* m_parentCtrl;
    // Colours, 0xAABBGGRR; a border colour of GUI_DEFAULT_COLOR means the
    // accent colour.
    uint32_t m_backColor;
    uint32_t m_textColor;
    uint32_t m_darkColor;
    uint32_t m_accentColor;
    uint32_t m_borderColor;
    // Fonts drawn with (not owned); null = the own fonts.
    SFont* m_font;
    SFont* m_boldFont;
    SFont m_ownFont;
    SFont m_ownBoldFont;
    int m_scrollBarWidth;
    int m_scrollX;
    int m_scrollY;
    int m_contentWidth;
    int m_contentHeight;
    int m_viewWidth;
    int m_viewHeight;
    // The bars may appear; each shows when the view is smaller than the
    // content along its axis.
    bool m_hScroll;
    bool m_vScroll;
    int m_scrollStepX;
    int m_scrollStepY;
    // -1 none, 0 the horizontal thumb dragged, 1 the vertical one; the
    // pointer's offset inside the dragged thumb.
    int m_dragPart;
    int m_grabOffset;
    int m_caretWidth;
    int m_caretHeight;
    // GUI_DEFAULT_COLOR draws 0xE0E0E0.
    uint32_t m_caretColor;
    bool m_caretActive;
    // Control coordinates.
    REC2 m_caretRect;
    // 0 hidden, else drawn; flipped by the window's timer 1.
    int m_caretPhase;
    int m_imageMode;
    // A surface of the window's renderer; owned means made by the control.
    SSurface* m_icon;
    bool m_iconOwned;
    // Effect chain the control's images are drawn through; nothing sets it.
    SShader* m_imageEffect;
    // Images by number (surfaces of the window's renderer), null unless set.
    SArray<SSurface*>* m_images;
    // CTRL_CAN_ bits of the edit shortcuts the control serves.
    uint32_t m_capabilities;

protected:
    // Clamps the scroll position into content - view on both axes.
    void ClampScroll();

private:
    // Scrolls one axis to the fraction (clamped to 0..1) of the content and
    // limits both axes to content - view.
    void ScrollToFraction(bool horizontal, float fraction);
    // Caret off and the window's caret timer killed, when this control is
    // the window's caret control.
    void EndCaret();
    // The control's tooltip below its bottom-left corner, when it has one
    // and its window is the foreground window.
    void ShowOwnTooltip();
};

// The serial number the next control takes; starts at ID_USER.
extern int g_ctrlSerial;
