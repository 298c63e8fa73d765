// Keyboard, typing, mouse, wheel, caret and context-menu commands of the
// text editor. The decisions (key targets, typing filters, the edits with
// their undo records) are the text model's; this file reads the input state
// and runs the mouse loops.
#include "gui/text/SGuiText.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "platform/SCursor.h"
#include "platform/SModifierKeys.h"

namespace
{
// Timer id set on the owning window's handle. Only the first control to take the caret sets it, so
// a later taker reuses the timer that is already running.
constexpr int CARET_TIMER = 1;
constexpr UINT CARET_BLINK_MS = 1000;
// Display columns per second while a drag holds the pointer left or right
// of the text area.
constexpr int DRAG_COLUMN_RATE = 100;
// PM_REMOVE with every input queue (keys, mouse, raw input, touch, pointer).
constexpr UINT DRAG_PEEK_FLAGS = 0x1C070001;

// Commands of the context menu's rows.
enum
{
    // Command numbers handed to the context menu's AddItem. They come back as a in
    // CTRL_NOTIFY_MENU_COMMAND, where OnNotify maps them to the edit commands.
    MENU_UNDO = 1000,
    MENU_CUT = 1001,
    MENU_COPY = 1002,
    MENU_PASTE = 1003,
    MENU_DELETE = 1004,
    MENU_SELECT_ALL = 1005,
};

// Half-open test: for rect x 10, w 100, x 109 is inside and x 110 is not. A rect with zero or
// negative width or height contains no point.
bool Contains(const REC2& rect, VEC2 point)
{
    return point.x >= rect.x && point.x - rect.x < rect.w && point.y >= rect.y && point.y - rect.y < rect.h;
}

// The TEXT_NAV_ key of a virtual key, or -1.
int NavKeyOf(int key)
{
    // Only these eight keys go through the model's Navigate; every other key falls to the switch
    // in OnKeyDown.
    switch (key)
    {
    case VK_UP:
        return TEXT_NAV_UP;
    case VK_DOWN:
        return TEXT_NAV_DOWN;
    case VK_PRIOR:
        return TEXT_NAV_PAGEUP;
    case VK_NEXT:
        return TEXT_NAV_PAGEDOWN;
    case VK_LEFT:
        return TEXT_NAV_LEFT;
    case VK_RIGHT:
        return TEXT_NAV_RIGHT;
    case VK_HOME:
        return TEXT_NAV_HOME;
    case VK_END:
        return TEXT_NAV_END;
    default:
        return -1;
    }
}

// A drag owns the input while the button is held: queued input is dropped.
void DropQueuedInput()
{
    // Loops until PeekMessageA finds nothing left, so presses made mid-drag are discarded rather
    // than delivered after the button is released.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, DRAG_PEEK_FLAGS))
    {
    }
}

// One axis of a drag's automatic scrolling: the direction it last moved in
// and the fraction of a step carried between passes.
struct DragAxis
{
    // -1, 0 or 1, as worked out by the drag loops from the pointer's side of the text area.
    int direction = 0;
    double carry = 0.0;

    // Whole steps for this pass; a change of direction starts afresh.
    int Steps(int newDirection, unsigned int elapsedMs, int perSecond)
    {
        // Turning round or stopping clears the carry, so a fraction left from one side never adds
        // a step on the other.
        if (newDirection != direction)
        {
            direction = newDirection;
            carry = 0.0;
        }
        return newDirection == 0 ? 0 : STextAutoScrollSteps(&carry, elapsedMs, perSecond);
    }
};
}  // namespace

bool SGuiText::InputAllowed() const
{
    // Static text takes no keys, clicks or caret even when enabled; the wheel checks only
    // m_enabled.
    return m_enabled && !HasTextOption(TEXT_OPTION_STATIC);
}

int64_t SGuiText::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    // Editors route every event through OnEditorEvent first; other text controls only re-lay out.
    // Both then pass the event on to the base class.
    if (IsEditor())
        OnEditorEvent(code, a);
    else if (code == CTRL_EVENT_LAYOUT)
        UpdateLayout();
    return SGuiBase::OnEvent(code, a, b, data);
}

void SGuiText::OnEditorEvent(int code, int64_t a)
{
    // For mouse events a holds a pointer to the point, in the same coordinates as m_textArea. For
    // other events a is a plain value, so point is read only in the mouse cases.
    const VEC2* point = reinterpret_cast<const VEC2*>(a);
    const bool input = InputAllowed();
    switch (code)
    {
    case CTRL_EVENT_KEYDOWN:
        if (input)
        {
            m_caretPhase = 1;
            OnKeyDown(static_cast<int>(a));
        }
        break;
    case CTRL_EVENT_CHAR:
        // Ctrl+Enter acts through its key alone.
        if (input && !(a == 13 && (SGetModifierKeys() & MODIFIER_CTRL)))
        {
            m_caretPhase = 1;
            OnChar(static_cast<char>(a));
        }
        break;
    case CTRL_EVENT_LDOWN:
        if (input && point)
        {
            m_caretPhase = 1;
            OnGutterDown(*point);
        }
        break;
    case CTRL_EVENT_LDBLCLK:
        if (input && point)
            SelectWord(*point);
        break;
    case CTRL_EVENT_MDOWN:
        if (input)
        {
            m_caretPhase = 1;
            if (SGui* window = GetWindow())
                window->SetFocusCtrl(this, true);
        }
        break;
    case CTRL_EVENT_RDOWN:
    case CTRL_EVENT_RCLICK:
        if (input && point)
        {
            if (code == CTRL_EVENT_RDOWN)
                m_caretPhase = 1;
            OnRightButton(*point, code == CTRL_EVENT_RCLICK);
        }
        break;
    case CTRL_EVENT_MOVE_MOUSE:
        if (input && point)
        {
            SGui* window = GetWindow();
            // The I-beam needs a non-empty model, a point inside the text area and that entry in
            // the cursor table; otherwise a null handle is passed.
            const bool overText = m_model.HasText() && Contains(m_textArea, *point);
            if (window)
                window->SetMouseCursor(overText && g_cursors.GetCount() > CURSOR_IBEAM
                                           ? g_cursors[CURSOR_IBEAM]->GetHandle()
                                           : nullptr);
        }
        break;
    case CTRL_EVENT_WHEEL:
        // a == 1 moves m_scrollY forward by m_scrollStepY lines; any other value moves it back.
        if (m_enabled)
            ScrollLines(a == 1 ? m_scrollStepY : -m_scrollStepY);
        break;
    case CTRL_EVENT_FOCUS:
        // a == 1 marks focus gained; StartCaret also checks focus itself.
        if (input && a == 1)
            StartCaret();
        break;
    case CTRL_EVENT_LAYOUT:
        // Areas are recomputed first, so the content and view sizes below are measured against the
        // new layout.
        UpdateLayout();
        SetContentSize(GetMaxColumns(), GetLineCount());
        SetViewSize(GetVisibleColumns(), GetVisibleLines());
        break;
    case CTRL_EVENT_CAPTION:
    {
        // The text lives only in the lines.
        const SString caption = m_caption;
        // The caption was copied first because it is cleared before SetText reads the copy.
        m_caption = "";
        SetText(caption.GetText());
        break;
    }
    case CTRL_EVENT_FONT:
        // The caret is stopped and rebuilt at the new line height, with a negative height clamped
        // to 0. It restarts only when input is allowed and the control is focused.
        StopCaret();
        m_caretColor = GUI_DEFAULT_COLOR;
        m_caretPhase = 0;
        m_caretActive = false;
        m_caretHeight = std::max(0, static_cast<int>(GetLineHeight()));
        m_caretWidth = 1;
        if (input)
            StartCaret();
        break;
    default:
        break;
    }
}

void SGuiText::StartCaret()
{
    SGui* window = GetWindow();
    // Returns early when already active, so one control never starts the blink twice; without a
    // window or focus nothing starts.
    if (m_caretActive || !window || !IsFocused())
        return;
    m_caretActive = true;
    // A non-null m_caretCtrl means the timer is already running for another control; this control
    // takes over the caret without setting the timer again.
    const bool blinking = window->m_caretCtrl != nullptr;
    window->m_caretCtrl = this;
    if (!blinking && window->m_hwnd)
        SetTimer(window->m_hwnd, CARET_TIMER, CARET_BLINK_MS, nullptr);
}

void SGuiText::ScrollLines(int lines)
{
    // Widened to long long so a large step cannot overflow int before STextLimitScroll clamps it
    // against the line count and visible lines.
    m_scrollY = STextLimitScroll(static_cast<long long>(m_scrollY) + lines, GetLineCount(), GetVisibleLines());
    InvalidateIfShown();
}

VEC2 SGuiText::GetPointerPos()
{
    SGui* window = GetWindow();
    // Without a window or cell the pointer reads as the origin.
    if (!window || !m_cell)
        return VEC2{0, 0};
    // The window gives layout coordinates; the control's origin is its cell's.
    VEC2 pointer = window->GetMousePos();
    // E.g. mouse at 130,90 with the cell at 100,50 gives 30,40.
    pointer.x -= m_cell->m_rect.x;
    pointer.y -= m_cell->m_rect.y;
    return pointer;
}

// --- Keys and typing ------------------------------------------------------------------

void SGuiText::OnKeyDown(int key)
{
    // An empty model drops keys before OnKeyHook sees them.
    if (!m_model.HasText())
        return;
    const int modifiers = SGetModifierKeys();
    const bool shift = (modifiers & MODIFIER_SHIFT) != 0;
    const bool ctrl = (modifiers & MODIFIER_CTRL) != 0;
    // A false hook swallows the key, and a model without a caret stops here too; in both cases
    // OnKeyDone is not called.
    if (!OnKeyHook(key, shift, ctrl) || !m_model.HasCaret())
        return;

    bool moved = false;
    const int nav = NavKeyOf(key);
    if (nav != -1)
    {
        // Ctrl+Up/Down scroll the view without moving the caret and leave moved false, since
        // ScrollLines repaints itself. The other navigation keys go to the model with the page
        // size from GetVisibleLines.
        if (ctrl && (key == VK_UP || key == VK_DOWN))
            ScrollLines(key == VK_UP ? -m_scrollStepY : m_scrollStepY);
        else if (m_model.Navigate(nav, shift, ctrl, GetVisibleLines()))
        {
            // Only a move the model accepted asks for scrolling to the caret and a repaint.
            m_scrollRequest = STextModel::SCROLL_CARET;
            moved = true;
        }
    }
    else
    {
        switch (key)
        {
        case VK_BACK:
            // Edits report OnTextChanged only when the model says the text changed.
            if (m_model.Backspace())
                OnTextChanged();
            break;
        case VK_TAB:
            // Ctrl+Tab is left alone; Shift+Tab passes shift on to TabKey.
            if (!ctrl && m_model.TabKey(shift))
                OnTextChanged();
            break;
        case VK_RETURN:
            if (ctrl && !shift && HasTextOption(TEXT_OPTION_BRTAG) && !HasTextOption(TEXT_OPTION_READONLY) &&
                !HasTextOption(TEXT_OPTION_NUMERIC))
            {
                // The line break, and with it the change notifications,
                // come from the Enter that follows.
                moved = m_model.InsertBreakTag();
                // OnChar runs the same filters as a typed Enter, so the typing rules or the
                // owner's CTRL_NOTIFY_TEXT_CHAR reply can still refuse the break after the tag
                // went in; moved still repaints the tag.
                OnChar(13);
            }
            break;
        case 'U':
            // Ctrl+U uncomments and Ctrl+Y comments; numeric fields skip both.
            if (ctrl && !shift && !HasTextOption(TEXT_OPTION_NUMERIC))
                Uncomment();
            break;
        case 'Y':
            if (ctrl && !shift && !HasTextOption(TEXT_OPTION_NUMERIC))
                Comment();
            break;
        case VK_F3:
            // F3 repeats the last search with the stored text; a hit replaces FindNext's caret
            // scroll request with centring.
            if (FindNext(false))
                m_scrollRequest = STextModel::SCROLL_CENTER;
            break;
        default:
            break;
        }
    }
    // Runs for every key that passed the hook and caret checks, whether or not anything happened.
    OnKeyDone(key, shift, ctrl);
    if (moved)
        InvalidateIfShown();
}

void SGuiText::OnChar(char character)
{
    // Three filters in order: an empty model, the option-based typing rule, then the control's own
    // IsCharAllowed.
    if (!m_model.HasText() || !STextTypingAllowed(m_option, character) || !IsCharAllowed(character))
        return;
    // Bytes from 128 up reach the owner negative.
    const int64_t widened = static_cast<signed char>(character);
    // A nonzero reply from the owner consumes the character.
    if (Notify(CTRL_NOTIFY_TEXT_CHAR, widened, 0, nullptr) != 0)
        return;
    const int kind = STextTypedKind(character);
    if (kind == TEXT_TYPED_DROP)
        return;
    // Enter goes through TypeEnter and is reported to OnCharTyped as 13.
    if (kind == TEXT_TYPED_ENTER)
    {
        if (m_model.TypeEnter())
        {
            OnCharTyped(13);
            OnTextChanged();
        }
        return;
    }
    if (!m_model.TypeChar(character))
        return;
    OnCharTyped(character);
    OnTextChanged();
    // Completion fires only after the character is in the text and the change is reported. The
    // break ensures one notification even if the trigger list holds the character twice.
    for (char trigger : m_triggerChars)
    {
        if (trigger == character)
        {
            TriggerAutoComplete(character);
            break;
        }
    }
}

void SGuiText::TriggerAutoComplete(char character)
{
    // Read-only controls never ask for completion; the character is widened signed, as in OnChar.
    if (HasTextOption(TEXT_OPTION_READONLY))
        return;
    Notify(CTRL_NOTIFY_TEXT_AUTOCOMPLETE, static_cast<signed char>(character), 0, nullptr);
}

// --- Mouse ------------------------------------------------------------------------------

void SGuiText::OnGutterDown(VEC2 point)
{
    // Every left press arrives here. Presses outside the gutter go to OnMouseDown with dragging
    // when they are inside the text area, and are otherwise ignored once focus is set.
    if (!m_model.HasText())
        return;
    SGui* window = GetWindow();
    if (window)
        window->SetFocusCtrl(this, true);
    if (!Contains(m_gutter, point))
    {
        if (Contains(m_textArea, point))
            OnMouseDown(point, true);
        return;
    }

    const float lineHeight = GetLineHeight();
    // Row under the pointer plus the scroll offset, kept in long long so an out-of-range row is
    // rejected below instead of wrapping.
    const long long pressed = static_cast<long long>(STextRowAt(point.y - m_gutter.y, lineHeight)) + m_scrollY;
    if (pressed < 0 || pressed >= GetLineCount())
        return;
    // first is the fixed end; the selection always runs from it to the line under the pointer.
    const int first = static_cast<int>(pressed);
    m_model.SelectLines(first, first);
    InvalidateIfShown();
    if (!window)
        return;

    int lastTarget = first;
    DragAxis vertical;
    DWORD before = timeGetTime();
    // Polls the button state rather than waiting for messages, sleeping 1 ms a pass. m_scrollY is
    // changed directly while the button is held.
    while (SIsLeftButtonDown())
    {
        DropQueuedInput();
        const DWORD now = timeGetTime();
        // Unsigned subtraction of DWORD times stays correct when timeGetTime wraps around.
        const unsigned int elapsed = now - before;
        before = now;
        const VEC2 pointer = GetPointerPos();
        const int lastLine = GetLineCount() - 1;
        const int areaBottom = m_textArea.y + m_textArea.h;
        const int direction = pointer.y < m_textArea.y ? -1 : (pointer.y >= areaBottom ? 1 : 0);
        // E.g. area y 20, h 200: pointer y 230 gives 230 - 220 + 1 = 11, and y 5 gives 15. The
        // distance sets the line rate through STextDragLineRate.
        const int distance = direction < 0 ? m_textArea.y - pointer.y : pointer.y - areaBottom + 1;
        const int steps = vertical.Steps(direction, elapsed, STextDragLineRate(distance));
        const int scrollY = STextLimitScroll(static_cast<long long>(m_scrollY) + direction * static_cast<long long>(steps),
                                             GetLineCount(), GetVisibleLines());
        const bool scrolled = scrollY != m_scrollY;
        m_scrollY = scrollY;

        long long target;
        // While scrolling, the selection end follows the edge: up to the first visible line, down
        // to the last partly visible one (ceil count minus 1).
        if (direction < 0)
            target = m_scrollY;
        else if (direction > 0)
            target = static_cast<long long>(m_scrollY) + GetVisibleLinesCeil() - 1;
        else
            target = static_cast<long long>(STextRowAt(pointer.y - m_gutter.y, lineHeight)) + m_scrollY;
        // Clamped to 0..lastLine, so dragging past the end selects through the last line.
        const int line = static_cast<int>(std::max(0LL, std::min(target, static_cast<long long>(lastLine))));
        // A downward scroll reselects even with an unchanged target; any other scroll alone only
        // repaints.
        if (line != lastTarget || (scrolled && direction > 0))
        {
            lastTarget = line;
            m_model.SelectLines(first, line);
            window->Redraw();
        }
        else if (scrolled)
        {
            window->Redraw();
        }
        Sleep(1);
    }
}

bool SGuiText::OnMouseDown(VEC2 point, bool drag)
{
    const STextSelection& selection = m_model.GetSelection();
    // Shift extends from a plain caret, or from a selection whose caret is
    // at its start; a caret at a selection's end is only placed.
    const bool extend =
        (SGetModifierKeys() & MODIFIER_SHIFT) != 0 && m_model.HasCaret() && selection.caretAtStart;
    // The current selection's start is the anchor, kept only when extending.
    int anchorLine = selection.startLine;
    int anchorColumn = selection.startColumn;
    int line;
    int column;
    // Tab-aware mapping; line -1 means the point hits no text, so nothing changes and false is
    // returned.
    STextPosFromPointTab(GetGrid(), m_model, point.x, point.y, &line, &column);
    if (line == -1)
        return false;
    if (!extend)
    {
        anchorLine = line;
        anchorColumn = column;
    }
    // The pointer's position goes in the first pair and the anchor in the second, as in the drag
    // loop below.
    m_model.SetSelectionRaw(line, column, anchorLine, anchorColumn, -1);
    m_scrollRequest = STextModel::SCROLL_CARET;
    InvalidateIfShown();

    SGui* window = GetWindow();
    // Right presses call this with drag false and stop once the caret is placed.
    if (!drag || !window)
        return true;
    int lastLine = line;
    int lastColumn = column;
    DragAxis vertical;
    DragAxis horizontal;
    DWORD before = timeGetTime();
    while (SIsLeftButtonDown())
    {
        DropQueuedInput();
        const DWORD now = timeGetTime();
        const unsigned int elapsed = now - before;
        before = now;
        const VEC2 pointer = GetPointerPos();
        const REC2& area = m_textArea;
        const int areaBottom = area.y + area.h;
        const int areaRight = area.x + area.w;
        const int rowDirection = pointer.y < area.y ? -1 : (pointer.y >= areaBottom ? 1 : 0);
        // Sideways only while the pointer's row is inside.
        const int columnDirection =
            rowDirection != 0 ? 0 : (pointer.x < area.x ? -1 : (pointer.x >= areaRight ? 1 : 0));
        const int distance = rowDirection < 0 ? area.y - pointer.y : pointer.y - areaBottom + 1;
        const int lineSteps = vertical.Steps(rowDirection, elapsed, STextDragLineRate(distance));
        // Sideways scrolling runs at a fixed DRAG_COLUMN_RATE, whatever the pointer's distance.
        const int columnSteps = horizontal.Steps(columnDirection, elapsed, DRAG_COLUMN_RATE);

        const int scrollY =
            STextLimitScroll(static_cast<long long>(m_scrollY) + rowDirection * static_cast<long long>(lineSteps),
                             GetLineCount(), GetVisibleLines());
        // The horizontal limit uses m_contentWidth and the visible columns, as the vertical one
        // uses the line count.
        const int scrollX = STextLimitScroll(
            static_cast<long long>(m_scrollX) + columnDirection * static_cast<long long>(columnSteps), m_contentWidth,
            GetVisibleColumns());
        const bool scrolled = scrollY != m_scrollY || scrollX != m_scrollX;
        m_scrollY = scrollY;
        m_scrollX = scrollX;

        int posLine;
        int posColumn;
        STextDragPos(GetGrid(), m_model, pointer.x, pointer.y, &posLine, &posColumn);
        // A -1 line keeps the last selection; an unchanged position with a scroll only repaints.
        if (posLine != -1 && (posLine != lastLine || posColumn != lastColumn))
        {
            lastLine = posLine;
            lastColumn = posColumn;
            m_model.SetSelectionRaw(posLine, posColumn, anchorLine, anchorColumn, -1);
            window->Redraw();
        }
        else if (scrolled)
        {
            window->Redraw();
        }
        Sleep(1);
    }
    return true;
}

void SGuiText::SelectWord(VEC2 point)
{
    if (!m_model.HasText() || !Contains(m_textArea, point))
        return;
    // Selects the word at the caret; the point only decides whether the double-click counts.
    if (m_model.SelectWordAtCaret())
        InvalidateIfShown();
}

void SGuiText::BuildContextMenu()
{
    SGui* window = GetWindow();
    m_contextMenu.m_ownerWnd = window ? window->m_hwnd : nullptr;
    m_contextMenu.m_parentCtrl = this;
    // In design mode (or without a popup window) the menu has no rows.
    if (!m_contextMenu.Create(0))
        return;
    struct Row
    {
        int command;
        const char* text;
        bool separatorAfter;
    };
    // Each row holds its command, a label with its shortcut after a tab, and whether a separator
    // follows. A failed AddItem ends the build, keeping the rows already added.
    static const Row rows[] = {
        {MENU_UNDO, "Undo\tCtrl+Z", true},    {MENU_CUT, "Cut\tCtrl+X", false},         {MENU_COPY, "Copy\tCtrl+C", false},
        {MENU_PASTE, "Paste\tCtrl+V", false},  {MENU_DELETE, "Delete\tDel", true},          {MENU_SELECT_ALL, "Select All\tCtrl+A", false},
    };
    for (const Row& row : rows)
    {
        if (!m_contextMenu.AddItem(row.command, row.text, false))
            return;
        if (row.separatorAfter)
            m_contextMenu.AddSeparator();
    }
}

void SGuiText::OnRightButton(VEC2 point, bool click)
{
    if (!m_model.HasText())
        return;
    SGui* window = GetWindow();
    // Focus is taken first, even when the press is outside the text area.
    if (window && !IsFocused())
        window->SetFocusCtrl(this, true);
    if (!Contains(m_textArea, point))
        return;
    // CTRL_EVENT_RCLICK shows the menu; CTRL_EVENT_RDOWN only places the caret.
    if (click)
    {
        if (!window || !m_cell)
            return;
        // 4 pixels up and left of the pointer: cell at 100,50 and point 30,40 give 126,86 before
        // MapToScreen.
        VEC2 screen = {m_cell->m_rect.x + point.x - 4, m_cell->m_rect.y + point.y - 4};
        window->MapToScreen(&screen);
        // OnShowMenu can refuse the popup.
        if (OnShowMenu(screen.x, screen.y))
            m_contextMenu.ShowPopup(screen.x, screen.y, nullptr);
        return;
    }
    // A press inside the selection keeps it for the context menu.
    int line;
    int column;
    GetPosFromPoint(point.x, point.y, &line, &column);
    // A press inside the selection keeps it, so Cut, Copy and Delete act on it.
    if (line != -1 && m_model.IsInSelection(line, column))
        return;
    OnMouseDown(point, false);
}

int64_t SGuiText::OnNotify(SGuiBase*, int code, int64_t a, int64_t, void*)
{
    // Only menu commands are handled, and the result is 0 in every case.
    if (code != CTRL_NOTIFY_MENU_COMMAND)
        return 0;
    // a is the row's command number from BuildContextMenu; unknown numbers are ignored.
    switch (a)
    {
    case MENU_UNDO:
        Undo();
        break;
    case MENU_CUT:
        Cut();
        break;
    case MENU_COPY:
        Copy();
        break;
    case MENU_PASTE:
        Paste();
        break;
    case MENU_DELETE:
        Delete();
        break;
    case MENU_SELECT_ALL:
        SelectAll();
        break;
    default:
        break;
    }
    return 0;
}
