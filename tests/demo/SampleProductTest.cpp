// The demo's sample product, started under Wine from a folder of the test's
// own, the way the client starts an installed product.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string>

namespace {

// The build passes the program as a path of the build machine; under Wine
// that machine's root is drive Z.
std::string SampleProductPath()
{
    // "/build/sample.exe" becomes "Z:\build\sample.exe". A path that is not rooted keeps its
    // letters and only has its slashes turned.
    std::string path = KANDREL_SAMPLE_PRODUCT;
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// True only when every byte went out and fclose succeeded, because buffered data can still fail to
// reach the file at close.
bool WriteTextFile(const std::string& path, const std::string& content)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = fwrite(content.data(), 1, content.size(), file) == content.size();
    return fclose(file) == 0 && written;
}

// "<missing>" keeps an absent file apart from an empty one in the EXPECT_EQ output.
std::string ReadTextFile(const std::string& path)
{
    std::string content;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return "<missing>";
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
        content.append(buffer, read);
    fclose(file);
    return content;
}

// The folder must end in a backslash, since "*" is appended directly. A set makes the comparisons
// independent of the order entries are found in. A missing folder gives an empty set.
std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name = entry.cFileName;
        if (name != "." && name != "..")
            names.insert(name);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return names;
}

// Removes contents depth first, then the folder itself. Failures are ignored, so it may be called
// on a folder that does not exist, as SetUp does.
void RemoveTree(const std::string& folder)
{
    for (const std::string& name : Names(folder)) {
        std::string path = folder + name;
        if (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY)
            RemoveTree(path + "\\");
        else
            DeleteFileA(path.c_str());
    }
    RemoveDirectoryA(folder.c_str());
}

// Handed to EnumWindows through its LPARAM; window stays null until a match is found.
struct WindowSearch
{
    DWORD processId;
    HWND window;
};

// Matches a visible window of the started process with the sample's class. Returning FALSE stops
// the enumeration at the first match.
BOOL CALLBACK FindProductWindow(HWND window, LPARAM parameter)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[64] = {};
    GetClassNameA(window, className, sizeof(className));
    if (owner == search->processId && IsWindowVisible(window) && strcmp(className, "KandrelSampleProduct") == 0) {
        search->window = window;
        return FALSE;
    }
    return TRUE;
}

std::string Caption(HWND window)
{
    // The buffer is zeroed, so a window whose text cannot be read yields an empty string; longer
    // captions are cut at 255 characters.
    char text[256] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

// Each test has a folder of its own under the temporary folder: product\ holds
// the program, elsewhere\ is the working folder it is started in.
class SampleProductTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        // Characters other than letters and digits, such as the slash of parameterised test names,
        // become '-' so the name can be a folder name.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '-';
        // The process id keeps parallel runs of the same test out of each other's folders.
        m_root = std::string(temp) + "kandrel-sample-" + name + "-" + std::to_string(GetCurrentProcessId()) + "\\";
        // Clears what a run that died before TearDown may have left.
        RemoveTree(m_root);
        ASSERT_TRUE(CreateDirectoryA(m_root.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(Product().c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(Elsewhere().c_str(), nullptr));
    }
    void TearDown() override
    {
        // A program still running, for example after a failed assertion before Close, is killed
        // and waited for so its files are let go before the folder is removed.
        if (m_process) {
            TerminateProcess(m_process, 1);
            WaitForSingleObject(m_process, 5000);
            CloseHandle(m_process);
        }
        RemoveTree(m_root);
    }

    std::string Product() const { return m_root + "product\\"; }
    std::string Elsewhere() const { return m_root + "elsewhere\\"; }
    // No trailing backslash: this is the exact text the product writes after "cwd=" in its log.
    std::string WorkingFolder() const { return m_root + "elsewhere"; }

    // Copies the program in as exeName and starts it from elsewhere\; returns
    // its visible window, or null when none came.
    HWND Start(const std::string& exeName)
    {
        std::string exe = Product() + exeName;
        // Overwriting is allowed, so a test may start the same executable name several times.
        if (!CopyFileA(SampleProductPath().c_str(), exe.c_str(), FALSE))
            return nullptr;
        // Quoted because the temporary path may contain spaces. CreateProcessA may write into the
        // command-line buffer, so it gets a writable string.
        std::string commandLine = "\"" + exe + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                            WorkingFolder().c_str(), &startup, &info))
            return nullptr;
        // The thread handle is not needed. The process handle stays in m_process for Close and
        // TearDown.
        CloseHandle(info.hThread);
        m_process = info.hProcess;
        WindowSearch search = {info.dwProcessId, nullptr};
        // Polls up to 300 times, 50 ms apart, about 15 seconds in all, for the window to appear.
        for (int i = 0; i < 300 && !search.window; ++i) {
            EnumWindows(FindProductWindow, reinterpret_cast<LPARAM>(&search));
            if (!search.window)
                Sleep(50);
        }
        return search.window;
    }

    // Closes the window as a user does; returns the exit code, or -1 when the
    // program did not end.
    long Close(HWND window)
    {
        // Posted rather than sent, so the test does not block inside the product's window
        // procedure.
        PostMessageA(window, WM_CLOSE, 0, 0);
        // On a timeout m_process stays set, and TearDown terminates it.
        if (WaitForSingleObject(m_process, 10000) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(m_process, &code);
        CloseHandle(m_process);
        m_process = nullptr;
        return static_cast<long>(code);
    }

    // One whole run: start, close, exit code 0.
    void Run(const std::string& exeName)
    {
        HWND window = Start(exeName);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(Close(window), 0);
    }

    std::string m_root;
    HANDLE m_process = nullptr;
};

TEST_F(SampleProductTest, WritesItsFilesInItsOwnFolderAndHoldsItsAssetsWhileRunning)
{
    ASSERT_TRUE(WriteTextFile(Product() + "product.txt", "name=Orbit\r\nversion=1.0\r\n"));
    ASSERT_TRUE(WriteTextFile(Product() + "assets.dat", "level data"));

    HWND window = Start("Orbit.exe");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Caption(window), "Orbit 1.0");
    RECT client = {};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right - client.left, 360);
    EXPECT_EQ(client.bottom - client.top, 200);
    // The data file is open without delete sharing, as a running game holds it.
    EXPECT_FALSE(DeleteFileA((Product() + "assets.dat").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    ASSERT_EQ(Close(window), 0);

    EXPECT_EQ(ReadTextFile(Product() + "launches.log"), "launched 1.0 cwd=" + WorkingFolder() + "\r\n");
    EXPECT_EQ(ReadTextFile(Product() + "progress.sav"), "1\r\n");
    EXPECT_EQ(ReadTextFile(Product() + "settings.ini"),
              "[product]\r\nname=Orbit\r\nversion=1.0\r\n[window]\r\nwidth=360\r\nheight=200\r\n");
    EXPECT_EQ(Names(Product()), (std::set<std::string>{"Orbit.exe", "product.txt", "assets.dat", "launches.log",
                                                       "progress.sav", "settings.ini"}));
    EXPECT_TRUE(Names(Elsewhere()).empty());
    EXPECT_EQ(Names(m_root), (std::set<std::string>{"product", "elsewhere"}));
    // Deleting now succeeds, so the hold on the data file ended with the process.
    EXPECT_TRUE(DeleteFileA((Product() + "assets.dat").c_str()));
}

// The second start reads the changed version: the log gains a second line and the save goes from 1
// to 2.
TEST_F(SampleProductTest, EveryStartAppendsToTheLogAndCountsOnInTheSave)
{
    ASSERT_TRUE(WriteTextFile(Product() + "product.txt", "name=Maze Runner\nversion=2.3\n"));
    Run("MazeRunner.exe");
    ASSERT_TRUE(WriteTextFile(Product() + "product.txt", "name=Maze Runner\nversion=2.4\n"));
    HWND window = Start("MazeRunner.exe");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Caption(window), "Maze Runner 2.4");
    ASSERT_EQ(Close(window), 0);

    std::string cwd = " cwd=" + WorkingFolder() + "\r\n";
    EXPECT_EQ(ReadTextFile(Product() + "launches.log"), "launched 2.3" + cwd + "launched 2.4" + cwd);
    EXPECT_EQ(ReadTextFile(Product() + "progress.sav"), "2\r\n");
}

// The save an update ships holds 0; one the user damaged starts over.
TEST_F(SampleProductTest, CountsOnFromTheSaveItFinds)
{
    // A valid count is incremented; text, a negative count and an empty file all restart at 1.
    const struct
    {
        const char* save;
        const char* counted;
    } rows[] = {
        {"0", "1\r\n"},
        {"41\r\n", "42\r\n"},
        {"not a number", "1\r\n"},
        {"-5", "1\r\n"},
        {"", "1\r\n"},
    };
    ASSERT_TRUE(WriteTextFile(Product() + "product.txt", "name=Notes Lite\r\nversion=0.9\r\n"));
    for (const auto& row : rows) {
        // Labels any failure in this iteration with the save text that was written.
        SCOPED_TRACE(row.save);
        ASSERT_TRUE(WriteTextFile(Product() + "progress.sav", row.save));
        Run("NotesLite.exe");
        EXPECT_EQ(ReadTextFile(Product() + "progress.sav"), row.counted);
    }
}

// With no product.txt the caption is the executable's name without ".exe", and the version is
// "unknown".
TEST_F(SampleProductTest, WithoutProductFileTakesItsNameFromTheExecutable)
{
    HWND window = Start("Mystery.exe");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Caption(window), "Mystery unknown");
    ASSERT_EQ(Close(window), 0);
    EXPECT_EQ(ReadTextFile(Product() + "launches.log"), "launched unknown cwd=" + WorkingFolder() + "\r\n");
}

}  // namespace
