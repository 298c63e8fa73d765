/*
 * Windows-only conversions between the active ANSI code page and UTF-16, used to read command-line
 * arguments and parse GUID text. FromArg prepares the command line, splits it with
 * CommandLineToArgvW and converts the chosen argument through FromWide.
 */
#include "core/SString.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstring>
#include <cwchar>
#include <string>

void SString::FromWide(const wchar_t* text)
{
    // With length -1 the call returns the size including the terminating NUL, so 0 (failure) and 1
    // (empty text) both give the empty string.
    const int size = text ? WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr) : 0;
    if (size <= 1)
    {
        SetRaw("", 0);
        return;
    }
    SetLength(size - 1);
    // The second call fills length + 1 bytes, NUL included: L"abc" gives size 4, length 3.
    if (!WideCharToMultiByte(CP_ACP, 0, text, -1, m_buffer, size, nullptr, nullptr))
        SetRaw("", 0);
}

std::wstring SPrepareCommandLine()
{
    const wchar_t* line = GetCommandLineW();
    std::wstring prepared;
    prepared.reserve(std::wcslen(line) + 8);
    for (const wchar_t* p = line; *p; p++)
    {
        prepared += *p;
        if (*p == L'\\' && p[1] == L'"')
            prepared += L'\\';
    }
    return prepared;
}

SString SString::FromArg(int index)
{
    const std::wstring prepared = SPrepareCommandLine();
    SString result;
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(prepared.c_str(), &count);
    if (!arguments)
        return result;
    // Element 0 is the program path, so index 0 reads element 1; an index + 1 below 0 is rejected.
    if (index + 1 >= 0 && count > index + 1)
    {
        const wchar_t* argument = arguments[index + 1];
        const size_t length = std::wcslen(argument);
        if (length >= 2 && argument[0] == L'"' && argument[length - 1] == L'"' &&
            std::wmemchr(argument + 1, L'"', length - 2) == nullptr)
            result.FromWide(std::wstring(argument + 1, length - 2).c_str());
        else
            result.FromWide(argument);
    }
    LocalFree(arguments);
    return result;
}

bool SStringToGUID(const char* text, _GUID* guid)
{
    if (!guid)
        return false;
    if (!text)
    {
        std::memset(guid, 0, sizeof(GUID));
        return true;
    }
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 0)
        return false;
    std::wstring wide(size, L'\0');
    if (!MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], size))
        return false;
    return SUCCEEDED(CLSIDFromString(wide.c_str(), guid));
}
