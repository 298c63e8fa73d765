// The end-to-end driver: works the running client from outside, as a person
// does, and reports what it sees. One command per run; each prints one JSON
// object on stdout and exits 0 when the command did what it was asked, 1 when
// not (the object then carries "error"), 2 for a command line it does not know.
//
//   state                      the main window: found, hwnd, pid, visible, enabled, zoomed, rect
//   wait-window MS             waits for the main window to exist
//   wait-state KEY=0|1 MS      waits for visible / enabled / found / box to take the value
//   controls LAYOUT            each control of the layout: computed and queried screen rectangles
//   click NAME LAYOUT          presses and releases the left button on a control of the layout
//   click-product ID LAYOUT [double]
//                              clicks (or double-clicks) the tile of a catalogue product, placed
//                              from the per-user files as the client lays out its grid
//   product-tile ID LAYOUT     where that tile is, without clicking
//   box                        the visible toolkit windows the main window owns (message boxes, busy dialog)
//   answer enter|esc MS        activates the message box, presses the key, waits until it is gone
//   key enter|esc              presses the key for the foreground window
//   drag-caption DX DY         drags the main window by its caption
//   close                      clicks the close button of the main window's own frame
//   tray-click MS              clicks the client's icon in Wine's system tray window
//   placement                  the stored placement (HKCU\Software\Orlessan\Kandrel, DlgApp)
//   processes EXE              the processes running an image of that file name
//   wait-no-process EXE MS     waits until no process runs an image of that file name
//   user-folder                the per-user folder the client uses (Windows path)
//   close-class CLASS          asks every top-level window of that class to close (WM_CLOSE)
//   windows                    every visible top-level window: class, caption, rectangle
//
// Input goes through SendInput, every mouse event with its own screen point,
// with a pause between press and release; the journeys run on a display of
// their own.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/PAppData.h"
#include "core/SFile.h"
#include "core/SMem.h"
#include "tests/e2e/DriverLayout.h"

namespace
{
const char* const GUI_CLASS = "TAVRIK_GUI";
const char* const MAIN_CAPTION = "Tavrik Kandrel";
// The toolkit's control-rectangle query: WM_APP + 500 with wParam 1 and the
// screen point in lParam answers the control's cell rectangle, packed as four
// 16-bit fields (x, y, width, height), or 0 over no control.
const UINT RECT_QUERY = WM_APP + 500;
// The toolkit's own frame: border and caption height of a window that is not
// maximised, and the gap between sub-cells.
const int FRAME_BORDER = 4;
const int FRAME_CAPTION = 18;
const int CELL_GAP = 1;
// The grid's header row height and the scroll bar width of toolkit controls.
const int GRID_HEADER = 20;
const int SCROLL_BAR = 8;
const DWORD PRESS_PAUSE_MS = 60;

std::string g_out;

void Field(const char* name, const std::string& jsonValue)
{
    g_out += g_out.empty() ? "{" : ", ";
    g_out += "\"";
    g_out += name;
    g_out += "\": ";
    g_out += jsonValue;
}

std::string Quote(const char* text)
{
    std::string out = "\"";
    for (const char* p = text; *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += static_cast<char>(c);
        }
        else if (c < 0x20 || c >= 0x80)
        {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        }
        else
        {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string Number(long long value)
{
    return std::to_string(value);
}

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

std::string Rect(const REC2& r)
{
    return "[" + Number(r.x) + ", " + Number(r.y) + ", " + Number(r.w) + ", " + Number(r.h) + "]";
}

int Finish(int code)
{
    printf("%s}\n", g_out.empty() ? "{" : g_out.c_str());
    fflush(stdout);
    return code;
}

int Fail(const std::string& message)
{
    Field("error", Quote(message.c_str()));
    return Finish(1);
}

// --- Windows ------------------------------------------------------------------

struct FIND_MAIN
{
    HWND found;
};

BOOL CALLBACK FindMainProc(HWND hwnd, LPARAM lParam)
{
    char className[64] = {};
    char caption[128] = {};
    GetClassNameA(hwnd, className, sizeof className);
    if (strcmp(className, GUI_CLASS) != 0 || GetWindow(hwnd, GW_OWNER) != nullptr)
        return TRUE;
    GetWindowTextA(hwnd, caption, sizeof caption);
    if (strcmp(caption, MAIN_CAPTION) != 0)
        return TRUE;
    reinterpret_cast<FIND_MAIN*>(lParam)->found = hwnd;
    return FALSE;
}

HWND FindMain()
{
    FIND_MAIN find = {nullptr};
    EnumWindows(FindMainProc, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

struct FIND_OWNED
{
    HWND owner;
    std::vector<HWND> found;
};

BOOL CALLBACK FindOwnedProc(HWND hwnd, LPARAM lParam)
{
    FIND_OWNED* find = reinterpret_cast<FIND_OWNED*>(lParam);
    char className[64] = {};
    GetClassNameA(hwnd, className, sizeof className);
    if (strcmp(className, GUI_CLASS) == 0 && IsWindowVisible(hwnd) && GetWindow(hwnd, GW_OWNER) == find->owner)
        find->found.push_back(hwnd);
    return TRUE;
}

std::vector<HWND> FindBoxes(HWND main)
{
    FIND_OWNED find = {main, {}};
    if (main)
        EnumWindows(FindOwnedProc, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

REC2 WindowRect(HWND hwnd)
{
    RECT r = {};
    GetWindowRect(hwnd, &r);
    return REC2{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void DescribeMain(HWND main)
{
    Field("found", Bool(main != nullptr));
    if (!main)
        return;
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    Field("hwnd", Number(static_cast<long long>(reinterpret_cast<uintptr_t>(main))));
    Field("pid", Number(pid));
    Field("visible", Bool(IsWindowVisible(main)));
    Field("enabled", Bool(IsWindowEnabled(main)));
    Field("zoomed", Bool(IsZoomed(main)));
    Field("iconic", Bool(IsIconic(main)));
    Field("foreground", Bool(GetForegroundWindow() == main));
    Field("rect", Rect(WindowRect(main)));
    Field("boxes", Number(static_cast<long long>(FindBoxes(main).size())));
}

// --- Input ----------------------------------------------------------------------

// Every mouse event carries its own point. Under Wine the cursor is also set
// by the X server's pointer events, which each program turns into moves when
// it next reads its X queue: a client busy for a moment (a window mapped under
// the pointer, a warp it saw late) moves the cursor back to where the pointer
// was after this driver placed it, and a button event without a point would
// then press there.
void Mouse(DWORD flags, int x, int y)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = SDriverAbsolute(x, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = SDriverAbsolute(y, GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

void MoveTo(int x, int y)
{
    Mouse(0, x, y);
    Sleep(80);
}

void ClickAt(int x, int y, bool twice)
{
    MoveTo(x, y);
    Mouse(MOUSEEVENTF_LEFTDOWN, x, y);
    Sleep(twice ? 40 : PRESS_PAUSE_MS);
    Mouse(MOUSEEVENTF_LEFTUP, x, y);
    if (twice)
    {
        Sleep(40);
        Mouse(MOUSEEVENTF_LEFTDOWN, x, y);
        Sleep(40);
        Mouse(MOUSEEVENTF_LEFTUP, x, y);
    }
    Sleep(120);
}

void PressKey(WORD key)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    SendInput(1, &input, sizeof input);
    Sleep(PRESS_PAUSE_MS);
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
    Sleep(120);
}

bool KeyCode(const char* name, WORD* key)
{
    if (strcmp(name, "enter") == 0)
        *key = VK_RETURN;
    else if (strcmp(name, "esc") == 0)
        *key = VK_ESCAPE;
    else
        return false;
    return true;
}

// --- Layout -----------------------------------------------------------------------

bool ReadText(const char* path, SString* text)
{
    SMem mem;
    if (!mem.LoadFile(path))
        return false;
    *text = mem.ReadAll();
    return true;
}

// The client area of the own frame, in screen coordinates.
REC2 ClientArea(HWND main)
{
    const REC2 window = WindowRect(main);
    const int border = IsZoomed(main) ? 0 : FRAME_BORDER;
    const int top = border + FRAME_CAPTION;
    return REC2{window.x + border, window.y + top, window.w - 2 * border, window.h - top - border};
}

bool QueryRect(HWND main, int x, int y, REC2* rect)
{
    const LPARAM point = static_cast<LPARAM>(static_cast<uint32_t>((static_cast<uint16_t>(x)) |
                                                                   (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16)));
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(main, RECT_QUERY, 1, point, SMTO_ABORTIFHUNG, 3000, &answer) || answer == 0)
        return false;
    const uint64_t packed = static_cast<uint64_t>(answer);
    rect->x = static_cast<int16_t>(packed & 0xFFFF);
    rect->y = static_cast<int16_t>((packed >> 16) & 0xFFFF);
    rect->w = static_cast<int>((packed >> 32) & 0xFFFF);
    rect->h = static_cast<int>((packed >> 48) & 0xFFFF);
    return true;
}

bool Contains(const REC2& r, int x, int y)
{
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// The layout's controls placed on screen over the main window's client area.
bool ScreenControls(HWND main, const char* layoutPath, std::vector<DRIVER_CTRL>* ctrls, std::string* error)
{
    SString text;
    if (!ReadText(layoutPath, &text))
    {
        *error = std::string("cannot read the layout ") + layoutPath;
        return false;
    }
    const REC2 client = ClientArea(main);
    if (!SDriverLayout(text, client.w, client.h, CELL_GAP, ctrls))
    {
        *error = "the layout does not parse";
        return false;
    }
    for (DRIVER_CTRL& ctrl : *ctrls)
    {
        ctrl.rect.x += client.x;
        ctrl.rect.y += client.y;
    }
    return true;
}

// The control's centre, confirmed by the window: the query at the centre must
// name a control whose rectangle holds the centre and matches the layout's.
bool ConfirmedCentre(HWND main, const DRIVER_CTRL& ctrl, REC2* queried, std::string* error)
{
    const int x = ctrl.rect.x + ctrl.rect.w / 2;
    const int y = ctrl.rect.y + ctrl.rect.h / 2;
    if (!QueryRect(main, x, y, queried))
    {
        *error = std::string("the window names no control at the centre of ") + ctrl.name.GetText();
        return false;
    }
    if (!Contains(*queried, x, y) || queried->w != ctrl.rect.w || queried->h != ctrl.rect.h)
    {
        *error = std::string("the window's rectangle of ") + ctrl.name.GetText() + " " + Rect(*queried) +
                 " differs from the layout's " + Rect(ctrl.rect);
        return false;
    }
    return true;
}

// --- Commands ---------------------------------------------------------------------

// The value must hold for a while: a dialog that the client replaces by the
// next one leaves a moment without either.
int WaitFor(const char* key, int value, DWORD timeout)
{
    const DWORD start = GetTickCount();
    const DWORD STEADY_MS = 400;
    DWORD heldSince = 0;
    bool holding = false;
    for (;;)
    {
        HWND main = FindMain();
        int current = -1;
        if (strcmp(key, "found") == 0)
            current = main != nullptr;
        else if (main && strcmp(key, "visible") == 0)
            current = IsWindowVisible(main) ? 1 : 0;
        else if (main && strcmp(key, "enabled") == 0)
            current = IsWindowEnabled(main) ? 1 : 0;
        else if (main && strcmp(key, "box") == 0)
            current = FindBoxes(main).empty() ? 0 : 1;
        if (current != value)
        {
            holding = false;
        }
        else if (!holding)
        {
            holding = true;
            heldSince = GetTickCount();
        }
        if (holding && (GetTickCount() - heldSince >= STEADY_MS || strcmp(key, "found") == 0))
        {
            Field("waited_ms", Number(GetTickCount() - start));
            DescribeMain(main);
            return Finish(0);
        }
        if (GetTickCount() - start > timeout)
        {
            DescribeMain(main);
            return Fail(std::string("timed out waiting for ") + key + "=" + std::to_string(value));
        }
        Sleep(50);
    }
}

int Controls(HWND main, const char* layoutPath)
{
    std::vector<DRIVER_CTRL> ctrls;
    std::string error;
    if (!ScreenControls(main, layoutPath, &ctrls, &error))
        return Fail(error);
    std::string list = "[";
    bool allConfirmed = true;
    for (const DRIVER_CTRL& ctrl : ctrls)
    {
        REC2 queried = {};
        std::string problem;
        const bool confirmed = ConfirmedCentre(main, ctrl, &queried, &problem);
        allConfirmed = allConfirmed && confirmed;
        if (list.size() > 1)
            list += ", ";
        list += "{\"name\": " + Quote(ctrl.name) + ", \"id\": " + Number(ctrl.id) + ", \"rect\": " +
                Rect(ctrl.rect) + ", \"queried\": " + Rect(queried) + ", \"confirmed\": " + Bool(confirmed) + "}";
    }
    Field("controls", list + "]");
    Field("confirmed", Bool(allConfirmed));
    return Finish(allConfirmed ? 0 : 1);
}

int Click(HWND main, const char* name, const char* layoutPath)
{
    std::vector<DRIVER_CTRL> ctrls;
    std::string error;
    if (!ScreenControls(main, layoutPath, &ctrls, &error))
        return Fail(error);
    const DRIVER_CTRL* ctrl = SDriverFind(ctrls, name);
    if (!ctrl)
        return Fail(std::string("the layout has no control ") + name);
    REC2 queried = {};
    if (!ConfirmedCentre(main, *ctrl, &queried, &error))
        return Fail(error);
    const int x = queried.x + queried.w / 2;
    const int y = queried.y + queried.h / 2;
    ClickAt(x, y, false);
    Field("point", "[" + Number(x) + ", " + Number(y) + "]");
    Field("rect", Rect(queried));
    return Finish(0);
}

int ClickProduct(HWND main, const char* id, const char* layoutPath, bool click, bool twice)
{
    std::vector<DRIVER_CTRL> ctrls;
    std::string error;
    if (!ScreenControls(main, layoutPath, &ctrls, &error))
        return Fail(error);
    const DRIVER_CTRL* apps = SDriverFind(ctrls, "APPS");
    if (!apps)
        return Fail("the layout has no APPS grid");
    REC2 grid = {};
    if (!ConfirmedCentre(main, *apps, &grid, &error))
        return Fail(error);
    SString text;
    DRIVER_GRID settings = {};
    if (!ReadText(layoutPath, &text) || !SDriverGridSettings(text, "APPS", &settings))
        return Fail("no grid settings in the layout");

    // The grid as the client fills it from the per-user files.
    PAPP_DATA data;
    data.pathExists = PPathExists;
    data.SetPaths(PAppDataBase());
    data.LoadUserList();
    data.LoadCatalogue();
    std::vector<PAPP_SECTION> sections = data.BuildGrid();
    std::vector<DRIVER_SECTION> counts;
    int index = -1;
    int position = 0;
    for (const PAPP_SECTION& section : sections)
    {
        counts.push_back(DRIVER_SECTION{static_cast<int>(section.tiles.size())});
        for (const PAPP_TILE& tile : section.tiles)
        {
            if (index < 0 && SString(tile.product->ReadString("id")) == id)
                index = position;
            position++;
        }
    }
    if (index < 0)
        return Fail(std::string("no tile of ") + id + " in the grid the per-user files give");
    // A scroll bar takes its width when the content is taller than the grid.
    std::vector<REC2> tiles = SDriverTiles(settings, GRID_HEADER, grid.w, counts);
    int contentBottom = 0;
    for (const REC2& tile : tiles)
        contentBottom = std::max(contentBottom, tile.y + tile.h + settings.labelHeight + settings.space);
    if (contentBottom > grid.h)
        tiles = SDriverTiles(settings, GRID_HEADER, grid.w - SCROLL_BAR, counts);
    const REC2 tile = tiles[static_cast<size_t>(index)];
    const int x = grid.x + tile.x + tile.w / 2;
    const int y = grid.y + tile.y + tile.h / 2;
    if (!Contains(grid, x, y))
        return Fail(std::string("the tile of ") + id + " lies outside the visible grid");
    REC2 queried = {};
    if (!QueryRect(main, x, y, &queried) || queried.x != grid.x || queried.y != grid.y)
        return Fail("the window names another control than the grid at the tile");
    if (click)
    {
        ClickAt(x, y, twice);
    }
    Field("index", Number(index));
    Field("point", "[" + Number(x) + ", " + Number(y) + "]");
    Field("tile", Rect(REC2{grid.x + tile.x, grid.y + tile.y, tile.w, tile.h}));
    return Finish(0);
}

int Boxes(HWND main)
{
    std::string list = "[";
    for (HWND box : FindBoxes(main))
    {
        char caption[256] = {};
        GetWindowTextA(box, caption, sizeof caption);
        if (list.size() > 1)
            list += ", ";
        list += "{\"hwnd\": " + Number(static_cast<long long>(reinterpret_cast<uintptr_t>(box))) +
                ", \"caption\": " + Quote(caption) + ", \"rect\": " + Rect(WindowRect(box)) +
                ", \"enabled\": " + Bool(IsWindowEnabled(box)) + "}";
    }
    Field("boxes", list + "]");
    return Finish(0);
}

int Answer(HWND main, const char* keyName, DWORD timeout)
{
    WORD key = 0;
    if (!KeyCode(keyName, &key))
        return Fail(std::string("unknown key ") + keyName);
    std::vector<HWND> boxes = FindBoxes(main);
    if (boxes.empty())
        return Fail("no message box is shown");
    HWND box = boxes.back();
    const DWORD start = GetTickCount();
    // As a person does: a click on the box's caption gives it the keyboard
    // (another program's window may hold it), then the key. A key that went
    // elsewhere all the same is pressed again.
    for (int attempt = 0; IsWindow(box) && IsWindowVisible(box); attempt++)
    {
        if (GetTickCount() - start > timeout)
            return Fail("the message box stayed after the key");
        if (attempt % 40 == 0)
        {
            const REC2 rect = WindowRect(box);
            SetForegroundWindow(box);
            ClickAt(rect.x + rect.w / 3, rect.y + FRAME_BORDER + FRAME_CAPTION / 2, false);
            PressKey(key);
        }
        Sleep(50);
    }
    Field("waited_ms", Number(GetTickCount() - start));
    return Finish(0);
}

int DragCaption(HWND main, int dx, int dy)
{
    const REC2 window = WindowRect(main);
    const int border = IsZoomed(main) ? 0 : FRAME_BORDER;
    // Left of the caption's middle: past the icon, before the caption buttons.
    const int x = window.x + window.w / 3;
    const int y = window.y + border + FRAME_CAPTION / 2;
    const LRESULT hit = SendMessageA(main, WM_NCHITTEST, 0, MAKELPARAM(x, y));
    if (hit != HTCAPTION)
        return Fail("the frame does not answer HTCAPTION on the caption (" + std::to_string(hit) + ")");
    MoveTo(x, y);
    Mouse(MOUSEEVENTF_LEFTDOWN, x, y);
    Sleep(PRESS_PAUSE_MS);
    const int steps = 10;
    for (int i = 1; i <= steps; i++)
        MoveTo(x + dx * i / steps, y + dy * i / steps);
    Mouse(MOUSEEVENTF_LEFTUP, x + dx, y + dy);
    Sleep(200);
    Field("rect", Rect(WindowRect(main)));
    return Finish(0);
}

int Close(HWND main)
{
    const REC2 window = WindowRect(main);
    const int border = IsZoomed(main) ? 0 : FRAME_BORDER;
    // The close button is the caption's rightmost square slot.
    const int x = window.x + window.w - border - FRAME_CAPTION / 2;
    const int y = window.y + border + FRAME_CAPTION / 2;
    const LRESULT hit = SendMessageA(main, WM_NCHITTEST, 0, MAKELPARAM(x, y));
    if (hit != HTCLOSE)
        return Fail("the frame does not answer HTCLOSE at the close button (" + std::to_string(hit) + ")");
    ClickAt(x, y, false);
    Field("point", "[" + Number(x) + ", " + Number(y) + "]");
    return Finish(0);
}

// Wine shows notification icons in its own "Wine System Tray" window when the
// display has no system tray; its icons sit in a row of square slots.
int TrayClick(DWORD timeout)
{
    const DWORD start = GetTickCount();
    HWND tray = nullptr;
    while (!(tray = FindWindowA(nullptr, "Wine System Tray")) || !IsWindowVisible(tray))
    {
        if (GetTickCount() - start > timeout)
            return Fail("no Wine System Tray window");
        Sleep(100);
    }
    RECT client = {};
    GetClientRect(tray, &client);
    POINT corner = {0, 0};
    ClientToScreen(tray, &corner);
    // The client's icon is the tray's only one: the first slot, square in the
    // window's height.
    const int side = client.bottom - client.top;
    const int x = corner.x + side / 2;
    const int y = corner.y + side / 2;
    // A product's window may lie over the tray: the tray comes to the top,
    // as a person would uncover it, and the point must be the tray's.
    SetWindowPos(tray, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Sleep(150);
    HWND under = WindowFromPoint(POINT{x, y});
    if (under != tray && GetAncestor(under, GA_ROOT) != tray)
        return Fail("another window covers the tray icon");
    ClickAt(x, y, false);
    Field("point", "[" + Number(x) + ", " + Number(y) + "]");
    Field("tray", Rect(WindowRect(tray)));
    return Finish(0);
}

int Placement()
{
    char value[1024] = {};
    DWORD size = sizeof value - 1;
    const LSTATUS status =
        RegGetValueA(HKEY_CURRENT_USER, "Software\\Orlessan\\Kandrel", "DlgApp", RRF_RT_REG_SZ, nullptr, value, &size);
    Field("stored", Bool(status == ERROR_SUCCESS));
    if (status == ERROR_SUCCESS)
        Field("value", Quote(value));
    return Finish(0);
}

std::vector<DWORD> Processes(const char* exeName)
{
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    {
        if (_stricmp(entry.szExeFile, exeName) == 0)
            found.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

int ListProcesses(const char* exeName)
{
    std::string list = "[";
    for (DWORD pid : Processes(exeName))
    {
        if (list.size() > 1)
            list += ", ";
        list += Number(pid);
    }
    Field("pids", list + "]");
    return Finish(0);
}

int WaitNoProcess(const char* exeName, DWORD timeout)
{
    const DWORD start = GetTickCount();
    while (!Processes(exeName).empty())
    {
        if (GetTickCount() - start > timeout)
            return Fail(std::string(exeName) + " still runs");
        Sleep(100);
    }
    Field("waited_ms", Number(GetTickCount() - start));
    return Finish(0);
}

BOOL CALLBACK CloseClassProc(HWND hwnd, LPARAM lParam)
{
    char className[128] = {};
    GetClassNameA(hwnd, className, sizeof className);
    if (strcmp(className, reinterpret_cast<const char*>(lParam)) == 0)
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return TRUE;
}

BOOL CALLBACK ListProc(HWND hwnd, LPARAM lParam)
{
    if (!IsWindowVisible(hwnd))
        return TRUE;
    std::string* list = reinterpret_cast<std::string*>(lParam);
    char className[128] = {};
    char caption[128] = {};
    GetClassNameA(hwnd, className, sizeof className);
    GetWindowTextA(hwnd, caption, sizeof caption);
    if (list->size() > 1)
        *list += ", ";
    *list += "{\"class\": " + Quote(className) + ", \"caption\": " + Quote(caption) + ", \"rect\": " +
             Rect(WindowRect(hwnd)) + "}";
    return TRUE;
}

int Usage()
{
    fprintf(stderr, "usage: kandrel_driver COMMAND [ARGS]; see the source's head for the commands\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    auto arg = [&](int i) -> const char* { return i < argc ? argv[i] : ""; };
    auto ms = [&](int i, DWORD fallback) -> DWORD { return i < argc ? static_cast<DWORD>(atol(argv[i])) : fallback; };

    if (command == "state")
    {
        DescribeMain(FindMain());
        return Finish(0);
    }
    if (command == "wait-window")
        return WaitFor("found", 1, ms(2, 30000));
    if (command == "wait-state")
    {
        const char* setting = arg(2);
        const char* equals = strchr(setting, '=');
        if (!equals)
            return Usage();
        return WaitFor(std::string(setting, equals).c_str(), atoi(equals + 1), ms(3, 15000));
    }
    if (command == "processes")
        return ListProcesses(arg(2));
    if (command == "wait-no-process")
        return WaitNoProcess(arg(2), ms(3, 10000));
    if (command == "placement")
        return Placement();
    if (command == "user-folder")
    {
        PAPP_DATA data;
        data.SetPaths(PAppDataBase());
        Field("path", Quote(data.userFolder));
        return Finish(0);
    }
    if (command == "close-class")
    {
        EnumWindows(CloseClassProc, reinterpret_cast<LPARAM>(arg(2)));
        return Finish(0);
    }
    if (command == "windows")
    {
        std::string list = "[";
        EnumWindows(ListProc, reinterpret_cast<LPARAM>(&list));
        Field("windows", list + "]");
        return Finish(0);
    }
    if (command == "tray-click")
        return TrayClick(ms(2, 5000));
    if (command == "key")
    {
        WORD key = 0;
        if (!KeyCode(arg(2), &key))
            return Usage();
        PressKey(key);
        return Finish(0);
    }

    HWND main = FindMain();
    if (!main)
        return Fail("the client's main window is not there");
    if (command == "controls")
        return Controls(main, arg(2));
    if (command == "click")
        return Click(main, arg(2), arg(3));
    if (command == "click-product")
        return ClickProduct(main, arg(2), arg(3), true, strcmp(arg(4), "double") == 0);
    if (command == "product-tile")
        return ClickProduct(main, arg(2), arg(3), false, false);
    if (command == "box")
        return Boxes(main);
    if (command == "answer")
        return Answer(main, arg(2), ms(3, 5000));
    if (command == "close")
        return Close(main);
    if (command == "drag-caption")
        return DragCaption(main, atoi(arg(2)), atoi(arg(3)));
    return Usage();
}
