// Looks at the windows of the client program from outside, for the tests
// that run the real program:
//   windows IMAGE          every top-level window of the processes whose
//                          program file is IMAGE (no folder, any case), one
//                          line each: visible flag, class, owner flag, text
//   wait CLASS TEXT MS     waits up to MS for a visible top-level window of
//                          the class and text; exit 0 when it came
//   close CLASS TEXT       posts WM_CLOSE to the first visible such window
//   foreground IMAGE MS    takes the foreground with a window of its own,
//                          prints "ready", then waits up to MS for a window
//                          of IMAGE to take it; exit 0 when one did
// Exit 1 when the awaited thing did not happen, 2 for wrong arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string ImageOf(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return "";
    char path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    std::string image;
    if (QueryFullProcessImageNameA(process, 0, path, &size)) {
        const char* slash = std::strrchr(path, '\\');
        image = slash ? slash + 1 : path;
    }
    CloseHandle(process);
    return image;
}

struct Search {
    const char* image;
    const char* className;
    const char* text;
    HWND found;
};

BOOL CALLBACK ListWindow(HWND window, LPARAM parameter)
{
    Search* search = reinterpret_cast<Search*>(parameter);
    if (_stricmp(ImageOf(window).c_str(), search->image) != 0)
        return TRUE;
    char className[256] = {};
    char text[512] = {};
    GetClassNameA(window, className, sizeof(className));
    GetWindowTextA(window, text, sizeof(text));
    std::printf("%d\t%s\t%d\t%s\n", IsWindowVisible(window) ? 1 : 0, className,
                GetWindow(window, GW_OWNER) != nullptr ? 1 : 0, text);
    return TRUE;
}

BOOL CALLBACK FindVisible(HWND window, LPARAM parameter)
{
    Search* search = reinterpret_cast<Search*>(parameter);
    char className[256] = {};
    char text[512] = {};
    GetClassNameA(window, className, sizeof(className));
    GetWindowTextA(window, text, sizeof(text));
    if (IsWindowVisible(window) && std::strcmp(className, search->className) == 0 &&
        std::strcmp(text, search->text) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindVisibleWindow(const char* className, const char* text)
{
    Search search = {"", className, text, nullptr};
    EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

int TakeForeground(const char* image, DWORD waitMs)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KANDREL_PROBE";
    RegisterClassA(&windowClass);
    HWND own = CreateWindowExA(0, "KANDREL_PROBE", "probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                               nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!own)
        return 1;
    for (int i = 0; i < 100 && GetForegroundWindow() != own; i++) {
        SetForegroundWindow(own);
        Pump();
        Sleep(20);
    }
    if (GetForegroundWindow() != own)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < waitMs) {
        Pump();
        HWND foreground = GetForegroundWindow();
        if (foreground && foreground != own && _stricmp(ImageOf(foreground).c_str(), image) == 0)
            return 0;
        Sleep(20);
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "windows") == 0) {
        Search search = {argv[2], "", "", nullptr};
        EnumWindows(ListWindow, reinterpret_cast<LPARAM>(&search));
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "wait") == 0) {
        const DWORD waitMs = static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10));
        const DWORD start = GetTickCount();
        do {
            if (FindVisibleWindow(argv[2], argv[3]))
                return 0;
            Sleep(20);
        } while (GetTickCount() - start < waitMs);
        return 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "close") == 0) {
        HWND window = FindVisibleWindow(argv[2], argv[3]);
        return window && PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "foreground") == 0)
        return TakeForeground(argv[2], static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)));
    std::fprintf(stderr, "usage: windows IMAGE | wait CLASS TEXT MS | close CLASS TEXT | foreground IMAGE MS\n");
    return 2;
}
