#include "core/SString.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

std::string Text(const SString& s)
{
    return std::string(s.GetText(), s.GetLength());
}

TEST(SStringWin32, FromWideConvertsToTheActiveCodePage)
{
    SString s("previous text");
    s.FromWide(L"abcdefgh");
    EXPECT_EQ("abcdefgh", Text(s));
    EXPECT_EQ(16, s.GetCapacity());

    s.FromWide(L"");
    EXPECT_EQ("", Text(s));
    EXPECT_EQ(8, s.GetCapacity());
    s.Set("x");
    s.FromWide(nullptr);
    EXPECT_EQ("", Text(s));

    // U+00E9 is one byte in the Western code page.
    ASSERT_EQ(1252u, GetACP());
    s.FromWide(L"caf\u00E9");
    EXPECT_EQ("caf\xE9", Text(s));
}

TEST(SStringWin32, StringToGuid)
{
    GUID guid;
    std::memset(&guid, 0xAB, sizeof(guid));
    EXPECT_TRUE(SStringToGUID(nullptr, &guid));
    const GUID zero = {};
    EXPECT_EQ(0, std::memcmp(&zero, &guid, sizeof(GUID)));

    ASSERT_TRUE(SStringToGUID("{6B29FC40-CA47-1067-B31D-00DD010662DA}", &guid));
    EXPECT_EQ(0x6B29FC40u, guid.Data1);
    EXPECT_EQ(0xCA47u, guid.Data2);
    EXPECT_EQ(0x1067u, guid.Data3);
    EXPECT_EQ(0xB3, guid.Data4[0]);
    EXPECT_EQ(0xDA, guid.Data4[7]);

    EXPECT_FALSE(SStringToGUID("{6B29FC40-CA47-1067-B31D-00DD010662D}", &guid));
    EXPECT_FALSE(SStringToGUID("{not a guid at all}", &guid));
}

// FromArg reads the process's own command line, so the checks run in a child
// copy of this test program started with a crafted command line. The child
// recognises itself by an environment variable and gets its test filter
// through the environment too: the run-time's own argument parser reads the
// quoted path ending in a backslash differently and would swallow a filter
// given on the command line.
const char kChildVariable[] = "KANDREL_FROMARG_CHILD";

bool IsChild()
{
    char flag[8] = {};
    return GetEnvironmentVariableA(kChildVariable, flag, sizeof(flag)) != 0;
}

TEST(SStringWin32FromArg, Child)
{
    if (!IsChild())
        GTEST_SKIP() << "runs only as the child of SStringWin32FromArg.SplitsLikeTheShell";
    EXPECT_EQ("C:\\some dir\\", Text(SString::FromArg(0)));
    EXPECT_EQ("second", Text(SString::FromArg(1)));
    EXPECT_EQ("with space", Text(SString::FromArg(2)));
    EXPECT_EQ("", Text(SString::FromArg(3)));
    EXPECT_EQ("", Text(SString::FromArg(40)));
}

TEST(SStringWin32FromArg, SplitsLikeTheShell)
{
    if (IsChild())
        GTEST_SKIP() << "the child only runs the checks";
    wchar_t exe[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
    std::wstring line = L"\"";
    line += exe;
    line += L"\" \"C:\\some dir\\\" second \"with space\"";

    ASSERT_TRUE(SetEnvironmentVariableA(kChildVariable, "1"));
    ASSERT_TRUE(SetEnvironmentVariableA("GTEST_FILTER", "SStringWin32FromArg.Child"));
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessW(exe, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA(kChildVariable, nullptr);
    SetEnvironmentVariableA("GTEST_FILTER", nullptr);
    ASSERT_TRUE(started);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 60000));
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(0u, exitCode) << "the child's checks failed (see its output above)";
}

}  // namespace
