#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/PWorkerReport.h"
#include "tests/app/StoredZip.h"
#include "core/SJsonObj.h"
#include "core/SMd5.h"
#include "tests/core/ZipFixtures.h"

// The workers' tests run against the download service that
// tests/net/server-env.sh starts (routes /download/NAME from ROOT/download,
// faults from ROOT/faults.json). Each test uses names of its own, so tests
// may run side by side against the one service.

inline std::string Md5(const std::string& bytes)
{
    SMd5 md5;
    md5.Update(bytes.data(), uint32_t(bytes.size()));
    md5.Final();
    return md5.GetText().GetText();
}

inline bool WriteWholeFile(const std::string& path, const std::string& content)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = fwrite(content.data(), 1, content.size(), file) == content.size();
    return fclose(file) == 0 && written;
}

inline bool PathExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Every file below the folder, as relative paths with backslashes.
inline void ListFiles(const std::string& folder, const std::string& prefix, std::vector<std::string>* files)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(folder + "\\" + name, prefix + name + "\\", files);
        else
            files->push_back(prefix + name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

inline void DeleteTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string path = folder + "\\" + name;
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

// A message-only window that records the worker messages posted to it.
class ReportWindow
{
public:
    ReportWindow()
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "KandrelTestReports";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, "KandrelTestReports", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
        SetWindowLongPtrA(m_window, GWLP_USERDATA, LONG_PTR(this));
    }
    ~ReportWindow() { DestroyWindow(m_window); }
    ReportWindow(const ReportWindow&) = delete;
    ReportWindow& operator=(const ReportWindow&) = delete;

    HWND Handle() const { return m_window; }

    // Delivers what was posted so far.
    void Pump()
    {
        MSG message;
        while (PeekMessageA(&message, m_window, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
    // The codes (wParam), in order.
    std::vector<int> Codes()
    {
        Pump();
        std::vector<int> codes;
        for (const auto& report : reports)
            codes.push_back(report.first);
        return codes;
    }

    std::vector<std::pair<int, int>> reports;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<ReportWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == APP_MSG_WORKER && self) {
            self->reports.push_back({int(wParam), int(lParam)});
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    HWND m_window;
};

class ServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* port = getenv("KANDREL_TEST_HTTPS_PORT");
        const char* root = getenv("KANDREL_TEST_HTTPS_ROOT");
        const char* log = getenv("KANDREL_TEST_HTTPS_LOG");
        if (!port || !root || !log)
            GTEST_SKIP() << "the local HTTPS test service is not running (tests/net/server-env.sh)";
        m_port = port;
        m_root = WindowsPath(root);
        m_log = WindowsPath(log);
        CreateDirectoryA((m_root + "\\download").c_str(), nullptr);
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        for (const char* p = info->name(); *p; ++p) {
            if (isalnum(static_cast<unsigned char>(*p)))
                m_tag += *p;
        }
        std::string suite;
        for (const char* p = info->test_suite_name(); *p; ++p) {
            if (isalnum(static_cast<unsigned char>(*p)))
                suite += *p;
        }
        m_work = WindowsPath(KANDREL_TEST_BINARY_DIR) + "\\app-work\\" + suite + "-" + m_tag;
        DeleteTree(m_work);
        CreateDirectoryA((WindowsPath(KANDREL_TEST_BINARY_DIR) + "\\app-work").c_str(), nullptr);
        CreateDirectoryA(m_work.c_str(), nullptr);
        // The workers' temporary files go to a folder of this test's own, so
        // the test can see that none is left behind.
        m_temp = m_work + "\\temp";
        CreateDirectoryA(m_temp.c_str(), nullptr);
        SetEnvironmentVariableA("TMP", m_temp.c_str());
        SetEnvironmentVariableA("TEMP", m_temp.c_str());
    }

    void TearDown() override
    {
        for (const std::string& name : m_served) {
            SetFault(name, nullptr);
            DeleteFileA((m_root + "\\download\\" + name).c_str());
        }
    }

    static std::string WindowsPath(const char* unixPath)
    {
        std::string path = std::string("Z:") + unixPath;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }

    // A name unique to this test: the test's name plus the suffix.
    std::string Name(const char* suffix) const { return m_tag + suffix; }

    void Serve(const std::string& name, const std::string& content)
    {
        ASSERT_TRUE(WriteWholeFile(m_root + "\\download\\" + name, content));
        m_served.push_back(name);
    }

    std::string Url(const std::string& name) const
    {
        return "https://localhost:" + m_port + "/download/" + name + "?api=1";
    }

    // Sets (or, with null, removes) the fault of a name. Tests of other
    // processes change the same file: a named mutex orders the changes and
    // the file is replaced whole, so the service never reads half of it.
    void SetFault(const std::string& name, const char* fault)
    {
        HANDLE mutex = CreateMutexA(nullptr, FALSE, "KandrelTestServiceFaults");
        WaitForSingleObject(mutex, INFINITE);
        std::string path = m_root + "\\faults.json";
        SJsonObj faults;
        if (!faults.Parse(ReadWholeFile(path).c_str()))
            faults.Parse("{}");
        SJsonObj updated;
        updated.Parse("{}");
        for (int i = 0; i < faults.names.GetCount(); ++i) {
            if (name != faults.names[i]->GetText())
                updated.SetString(*faults.names[i], faults.ReadString(*faults.names[i]));
        }
        if (fault)
            updated.SetString(name.c_str(), fault);
        std::string temporary = path + "." + std::to_string(GetCurrentProcessId());
        WriteWholeFile(temporary, updated.GetCompactText().GetText());
        MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }

    // How many requests the service logged for the name.
    int Requests(const std::string& name) const
    {
        std::string log = ReadWholeFile(m_log);
        std::string needle = "\"path\": \"/download/" + name + "?";
        int count = 0;
        for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1))
            ++count;
        return count;
    }

    // True while the service holds back the body of a request for the name
    // (the fault "stall").
    bool Stalled(const std::string& name) const { return PathExists(m_root + "\\stalled\\" + name); }

    // Files left in the workers' temporary folder.
    std::vector<std::string> TempFiles() const
    {
        std::vector<std::string> files;
        ListFiles(m_temp, "", &files);
        return files;
    }

    std::string m_port;
    std::string m_root;
    std::string m_log;
    std::string m_tag;
    std::string m_work;
    std::string m_temp;
    std::vector<std::string> m_served;
};
