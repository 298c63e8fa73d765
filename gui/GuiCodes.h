#pragma once

// The toolkit's event and notification codes, private window messages, window
// styles, cell kinds and control capability bits.
//
// Every handler receives (code, a, b, data): a and b are 64-bit and carry an
// integer or a pointer as the code says, data is a pointer; pointers are
// valid only during the call. Every handler answers a 64-bit number whose
// meaning the code gives; the defaults answer 0.

#include <cstdint>

#include "gui/text/TextStyles.h"
#include "gui/WindowStyles.h"
#include "platform/SWnd.h"
#include "platform/SWndApp.h"

class SGui;
class SGuiBase;

// --- Window events: SGui::OnEvent ---------------------------------------------
enum
{
    GUI_EVENT_CREATE = 1001,      // after the window and its renderer exist; nonzero: creation fails
    GUI_EVENT_LAYOUT = 1002,      // the layout was built and laid out: look controls up here
    GUI_EVENT_READY = 1003,       // after every page's OnCreate
    GUI_EVENT_CLOSE = 1004,       // WM_CLOSE; -1 refuses, anything else accepts
    GUI_EVENT_DESTROY = 1005,     // WM_DESTROY, before the window resets and unregisters
    GUI_EVENT_FOCUS = 1006,       // a = 1 gained, 0 lost (data: FOCUS_CHANGE); nonzero: no default
    GUI_EVENT_SHOW = 1007,        // before a modal window shows; nonzero: no showing and no loop
    GUI_EVENT_SHOWN = 1008,       // after a modal window showed
    GUI_EVENT_END_MODAL = 1009,   // a = requested result; -1 refuses
    GUI_EVENT_MODAL_END = 1010,   // after the modal loop; a = the result
    GUI_EVENT_KEYDOWN = 1011,     // a = virtual key, b = lParam; nonzero: handled
    GUI_EVENT_KEYUP = 1012,       // a = virtual key, b = lParam; nonzero: handled
    GUI_EVENT_CHAR = 1013,        // a = character, b = lParam; nonzero: handled
    GUI_EVENT_TIMER = 1014,       // a = timer id (below 100, not 1)
    GUI_EVENT_DROP = 1015,        // a = SStringArray* of paths, b = VEC2* in layout coordinates
    GUI_EVENT_MAXIMIZE = 1016,
    GUI_EVENT_MINIMIZE = 1017,
    GUI_EVENT_RESTORE = 1018,
    GUI_EVENT_SIZING = 1019,
    GUI_EVENT_MOVE = 1020,
    GUI_EVENT_WORKER = 1021,      // a = the poster's code, b = its value
    GUI_EVENT_ACTIVATE = 1023,    // a second start of the application
};

// --- Control events: SGuiBase::OnEvent ------------------------------------------
// Mouse buttons: code = 2004 + 12 x zone + 4 x button + action, zone 0 inside
// the inner rectangle and 1 in the scroll-bar area, button 0 left, 1 middle,
// 2 right, action 0 down, 1 up, 2 click, 3 double click; a = VEC2* point in
// control coordinates.
enum
{
    CTRL_EVENT_KEYDOWN = 2001,  // a = virtual key, b = lParam
    CTRL_EVENT_KEYUP = 2002,
    CTRL_EVENT_CHAR = 2003,     // a = character, b = lParam
    CTRL_EVENT_LDOWN = 2004,
    CTRL_EVENT_LUP = 2005,
    CTRL_EVENT_LCLICK = 2006,
    CTRL_EVENT_LDBLCLK = 2007,
    CTRL_EVENT_MDOWN = 2008,
    CTRL_EVENT_MUP = 2009,
    CTRL_EVENT_MCLICK = 2010,
    CTRL_EVENT_MDBLCLK = 2011,
    CTRL_EVENT_RDOWN = 2012,
    CTRL_EVENT_RUP = 2013,
    CTRL_EVENT_RCLICK = 2014,
    CTRL_EVENT_RDBLCLK = 2015,
    CTRL_EVENT_NC_LDOWN = 2016,
    CTRL_EVENT_NC_LUP = 2017,
    CTRL_EVENT_NC_LCLICK = 2018,
    CTRL_EVENT_NC_LDBLCLK = 2019,
    CTRL_EVENT_NC_MDOWN = 2020,
    CTRL_EVENT_NC_MUP = 2021,
    CTRL_EVENT_NC_MCLICK = 2022,
    CTRL_EVENT_NC_MDBLCLK = 2023,
    CTRL_EVENT_NC_RDOWN = 2024,
    CTRL_EVENT_NC_RUP = 2025,
    CTRL_EVENT_NC_RCLICK = 2026,
    CTRL_EVENT_NC_RDBLCLK = 2027,
    CTRL_EVENT_ENTER = 2028,           // a = the control left, or null
    CTRL_EVENT_MOVE_MOUSE = 2029,      // a = point, b = the MK_ flags of the buttons and keys held
    CTRL_EVENT_NC_MOVE_MOUSE = 2030,   // a = point, b = the MK_ flags
    CTRL_EVENT_LEAVE = 2031,           // a = the control entered, or null
    CTRL_EVENT_CAPTURE_MOVE = 2032,    // a = point, b = capture button
    CTRL_EVENT_SCROLL_DRAG = 2033,     // as CAPTURE_MOVE, during a thumb drag
    CTRL_EVENT_CAPTURE_UP = 2034,
    CTRL_EVENT_SCROLL_END = 2035,
    CTRL_EVENT_CAPTURE_LOST = 2036,
    CTRL_EVENT_WHEEL = 2037,           // a = 1 towards the user, else 0
    CTRL_EVENT_SCROLL = 2038,
    CTRL_EVENT_FOCUS = 2039,           // a = 1 gained, 0 lost (data: FOCUS_CHANGE)
    CTRL_EVENT_LAYOUT = 2040,
    CTRL_EVENT_MOVE = 2041,
    CTRL_EVENT_CAPTION = 2042,         // its answer is SGuiBase::SetCaption's result
    CTRL_EVENT_ENABLE = 2044,          // a = 1 enabled, 0 disabled
    CTRL_EVENT_FONT = 2045,
    CTRL_EVENT_TIMER = 2046,           // the timer serial + 100 fired
    CTRL_EVENT_DROP = 2047,            // a = SStringArray* of paths, b = point
};

// --- Owner notifications: SGuiPage / SGui::OnCtrlEvent ----------------------------
enum
{
    GUI_NOTIFY_CHANGE = 3001,
    GUI_NOTIFY_FOCUS = 3002,   // a = 1 gained, 0 lost (data: FOCUS_CHANGE)
    GUI_NOTIFY_KEY = 3003,     // a = virtual key, b = lParam; nonzero: handled
    GUI_NOTIFY_MOUSE = 3004,   // a = MOUSE_NOTIFY*; nonzero: handled
    GUI_NOTIFY_DRAW = 3005,    // a = SGpu*, b = REC2* inner rectangle
    GUI_NOTIFY_LAYOUT = 3006,
    GUI_NOTIFY_WHEEL = 3007,
    GUI_NOTIFY_SCROLL = 3008,
    GUI_NOTIFY_DROP = 3009,    // nonzero: the window gets no GUI_EVENT_DROP
};

// --- Control notifications: the owner, then the parent control's OnNotify ------
// Codes from CTRL_NOTIFY_FIRST up also reach SGuiBase::OnNotify.
enum
{
    CTRL_NOTIFY_FIRST = 4000,
    CTRL_NOTIFY_BUTTON_CLICK = 4000,
    CTRL_NOTIFY_BUTTON_TOGGLE = 4001,
    CTRL_NOTIFY_COMBO_SELECT = 4002,
    CTRL_NOTIFY_CURVE_DONE = 4003,
    CTRL_NOTIFY_CURVE_CHANGE = 4004,
    CTRL_NOTIFY_LIST_SELECT = 4005,
    CTRL_NOTIFY_LIST_DBLCLK = 4006,
    CTRL_NOTIFY_LIST_CONTEXT = 4007,
    CTRL_NOTIFY_LIST_MOVE = 4009,
    CTRL_NOTIFY_LIST_ACTIVATE = 4010,
    CTRL_NOTIFY_LIST_DELETE = 4011,
    CTRL_NOTIFY_LIST_EXPAND = 4012,
    CTRL_NOTIFY_LIST_CHECK = 4013,
    CTRL_NOTIFY_LIST_ICON = 4014,
    CTRL_NOTIFY_LIST_VALUE_CLICK = 4015,
    CTRL_NOTIFY_LIST_EDIT_BEGIN = 4016,
    CTRL_NOTIFY_LIST_EDIT_END = 4017,
    CTRL_NOTIFY_LIST_DRAG_BEGIN = 4018,
    CTRL_NOTIFY_LIST_DRAG_OVER = 4019,
    CTRL_NOTIFY_LIST_DROP = 4020,
    CTRL_NOTIFY_LIST_DROPPED = 4021,
    CTRL_NOTIFY_LIST_DRAG_CANCEL = 4022,
    CTRL_NOTIFY_MENU_COMMAND = 4023,
    CTRL_NOTIFY_SLIDER_CHANGE = 4024,
    CTRL_NOTIFY_TAB_SELECT = 4025,
    CTRL_NOTIFY_TEXT_CHANGE = 4026,
    CTRL_NOTIFY_TEXT_AUTOCOMPLETE = 4027,
    CTRL_NOTIFY_TEXT_AUTOCOMPLETE_ACCEPT = 4028,
    CTRL_NOTIFY_TEXT_CHAR = 4029,
    CTRL_NOTIFY_TEXT_DRAW = 4030,
    CTRL_NOTIFY_THUMBNAIL_CLICK = 4031,
    CTRL_NOTIFY_THUMBNAIL_CURRENT = 4032,
    CTRL_NOTIFY_THUMBNAIL_ACTIVATE = 4033,
    CTRL_NOTIFY_THUMBNAIL_DRAW = 4034,
    CTRL_NOTIFY_VIDEO_END = 4037,
    CTRL_NOTIFY_WEB_NAVIGATE = 4038,
    CTRL_NOTIFY_WEB_PROGRESS = 4039,
    CTRL_NOTIFY_WEB_COMPLETE = 4040,
    CTRL_NOTIFY_WEB_TITLE = 4041,
    CTRL_NOTIFY_WEB_STATUS = 4042,
    CTRL_NOTIFY_WEB_QUIT = 4043,
};

// --- Mouse notification -----------------------------------------------------------
// One button bit (MOUSE_LEFT, MOUSE_MIDDLE, MOUSE_RIGHT) OR one action bit.
enum
{
    MOUSE_DOWN = 0x8,
    MOUSE_UP = 0x10,
    MOUSE_CLICK = 0x20,
    MOUSE_DBLCLK = 0x40,
};

// Argument a of GUI_NOTIFY_MOUSE.
struct MOUSE_NOTIFY
{
    int action;
    int x;        // control coordinates
    int y;
    int screenX;  // pointer in screen coordinates
    int screenY;
};

// Data of a focus loss: where the focus goes. window is null when it goes to
// no toolkit window, control null when it goes to a window as a whole.
struct FOCUS_CHANGE
{
    SGui* window;
    SGuiBase* control;
};

// --- Private messages of toolkit windows ---------------------------------------------
enum
{
    GUI_MSG_TRAY = WM_APP + 1004,     // the notification-area icon (uID 10)
    GUI_MSG_WORKER = WM_APP + 2020,   // wParam code, lParam value: becomes GUI_EVENT_WORKER
    GUI_MSG_REPAINT = WM_APP + 2021,  // one per pending repaint
    GUI_MSG_VIDEO_END = WM_APP + 2022,  // wParam a video control's serial, lParam its play count
    GUI_MSG_BOX_OK = WM_APP + 2040,   // a stock dialog to itself
};

// --- Stock dialog answers: the modal result of a stock dialog ---------------------
enum
{
    BOX_RESULT_OK = 0,
    BOX_RESULT_YES = 1,
    BOX_RESULT_NO = 2,
    BOX_RESULT_RETRY = 3,
    BOX_RESULT_IGNORE = 4,
    BOX_RESULT_CANCEL = -1,
};

// --- Window styles: gui/WindowStyles.h ------------------------------------------------

// --- Layout cells ---------------------------------------------------------------------
enum
{
    GUI_CELL_NONE = 0,  // empty, painted with its colour
    GUI_CELL_CTRL = 1,  // controls, the current one shown
    GUI_CELL_COLS = 2,  // sub-cells left to right
    GUI_CELL_ROWS = 3,  // sub-cells top to bottom
    GUI_CELL_PAGE = 4,  // pages, the current one shown
};

// Border mask: the sides that keep the 1-pixel gap to the window background.
enum
{
    GUI_CELL_LEFT = 0x1,
    GUI_CELL_RIGHT = 0x2,
    GUI_CELL_TOP = 0x4,
    GUI_CELL_BOTTOM = 0x8,
    GUI_CELL_ALL_SIDES = 0xF,
};

// --- Control capability word: the edit shortcuts a control serves ---------------
enum
{
    CTRL_CAN_UNDO = 0x1,
    CTRL_CAN_CUT = 0x2,
    CTRL_CAN_COPY = 0x4,
    CTRL_CAN_PASTE = 0x8,
    CTRL_CAN_DELETE = 0x10,
    CTRL_CAN_SELECTALL = 0x20,
    CTRL_CAN_FIND = 0x40,
    CTRL_CAN_REPLACE = 0x80,
    CTRL_CAN_GOTO = 0x100,
    CTRL_CAN_DESELECT = 0x200,
    CTRL_CAN_NEW = 0x400,
    CTRL_CAN_OPEN = 0x800,
    CTRL_CAN_SAVE = 0x1000,
    CTRL_CAN_SAVEAS = 0x2000,
};

// Option bit of every control: its owner gets GUI_NOTIFY_DRAW after it drew.
constexpr uint64_t CTRL_OPTION_DRAW = 0x100000000ull;

// The check-box style of buttons, which the layout engine tests (the text
// control's styles, the frame's TEXT_STYLE_STATUS among them, are in
// TextStyles.h).
constexpr uint64_t BUTTON_STYLE_CHECKBOX = 0x2;

// The colour value that stands for "the default colour".
constexpr uint32_t GUI_DEFAULT_COLOR = 0xFF000000;
