// The demo's stand-in for a published product. Copied under each product's
// executable name, it behaves like a small game in its own folder:
//  - product.txt beside it gives its name and version ("name=..." and
//    "version=..." lines);
//  - every start appends "launched VERSION cwd=FOLDER" to launches.log, counts
//    itself in progress.sav (the save an update must keep) and rewrites
//    settings.ini (a file an update removes);
//  - assets.dat stays open, without delete sharing, as long as it runs;
//  - a 360 x 200 window shows the name, the version and the launch count.
// Everything it writes lies in its own folder, whatever the working folder.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

const char* const kWindowClass = "KandrelSampleProduct";
const int kClientWidth = 360;
const int kClientHeight = 200;

struct Product
{
    std::string folder;  // ends with a backslash
    std::string name;
    std::string version;
    long launches = 0;
};

Product g_product;

std::string OwnFolder(std::string* exeName)
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    std::string full(path, length);
    size_t slash = full.find_last_of('\\');
    *exeName = full.substr(slash + 1);
    return full.substr(0, slash + 1);
}

bool ReadWholeFile(const std::string& path, std::string* content)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    content->clear();
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        content->append(buffer, read);
    CloseHandle(file);
    return true;
}

bool WriteBytes(HANDLE file, const std::string& content)
{
    DWORD written = 0;
    return WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
           written == content.size();
}

// Files rewritten whole go to a temporary file first, then replace the old one,
// so a crash never leaves half a save.
bool WriteWhole(const std::string& path, const std::string& content)
{
    std::string temporary = path + ".tmp";
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = WriteBytes(file, content);
    CloseHandle(file);
    if (!written || !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

void AppendLine(const std::string& path, const std::string& line)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    WriteBytes(file, line + "\r\n");
    CloseHandle(file);
}

// "key=value" lines, LF or CR LF; a missing key leaves the value as it was.
void ReadProductFile(const std::string& text, Product* product)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t equals = line.find('=');
        if (equals != std::string::npos) {
            std::string key = line.substr(0, equals);
            std::string value = line.substr(equals + 1);
            if (key == "name")
                product->name = value;
            else if (key == "version")
                product->version = value;
        }
        start = end + 1;
    }
}

// A save that is missing or holds no number counts as no launch yet.
long ReadLaunchCount(const std::string& path)
{
    std::string text;
    if (!ReadWholeFile(path, &text))
        return 0;
    char* end = nullptr;
    long count = strtol(text.c_str(), &end, 10);
    return end != text.c_str() && count > 0 ? count : 0;
}

void Start(Product* product)
{
    std::string exeName;
    product->folder = OwnFolder(&exeName);
    product->name = exeName.substr(0, exeName.find_last_of('.'));
    product->version = "unknown";
    std::string text;
    if (ReadWholeFile(product->folder + "product.txt", &text))
        ReadProductFile(text, product);

    char cwd[MAX_PATH];
    DWORD cwdLength = GetCurrentDirectoryA(MAX_PATH, cwd);
    std::string workingFolder = cwdLength > 0 && cwdLength < MAX_PATH ? std::string(cwd, cwdLength) : std::string();
    AppendLine(product->folder + "launches.log", "launched " + product->version + " cwd=" + workingFolder);

    std::string save = product->folder + "progress.sav";
    product->launches = ReadLaunchCount(save) + 1;
    WriteWhole(save, std::to_string(product->launches) + "\r\n");
    WriteWhole(product->folder + "settings.ini",
                "[product]\r\nname=" + product->name + "\r\nversion=" + product->version + "\r\n[window]\r\nwidth=" +
                    std::to_string(kClientWidth) + "\r\nheight=" + std::to_string(kClientHeight) + "\r\n");
}

void Paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH background = CreateSolidBrush(RGB(32, 48, 80));
    FillRect(dc, &client, background);
    DeleteObject(background);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(240, 240, 240));

    HFONT title = CreateFontA(-28, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Liberation Sans");
    HFONT body = CreateFontA(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Liberation Sans");
    HGDIOBJ previous = SelectObject(dc, title);
    RECT line = {20, 30, client.right - 20, 70};
    DrawTextA(dc, g_product.name.c_str(), -1, &line, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
    SelectObject(dc, body);
    std::string version = "Version " + g_product.version;
    line = {20, 90, client.right - 20, 115};
    DrawTextA(dc, version.c_str(), -1, &line, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
    std::string launches = "Launches: " + std::to_string(g_product.launches);
    line = {20, 120, client.right - 20, 145};
    DrawTextA(dc, launches.c_str(), -1, &line, DT_LEFT | DT_SINGLELINE);
    SelectObject(dc, previous);
    DeleteObject(title);
    DeleteObject(body);
    EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    Start(&g_product);
    // Held open for the whole run, readable by others but not deletable, as a
    // game holds its data packs.
    HANDLE assets = CreateFileA((g_product.folder + "assets.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassA(&windowClass);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRect(&frame, style, FALSE);
    std::string caption = g_product.name + " " + g_product.version;
    HWND window = CreateWindowA(kWindowClass, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                                nullptr);
    int exitCode = 1;
    if (window) {
        ShowWindow(window, showCommand);
        UpdateWindow(window);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        exitCode = 0;
    }
    if (assets != INVALID_HANDLE_VALUE)
        CloseHandle(assets);
    return exitCode;
}
