#include "core/SUniString.h"

#include <windows.h>

SUniString::SUniString(const char* text) : m_buffer(nullptr), m_length(0), m_capacity(0)
{
    const int bytes = text ? static_cast<int>(strlen(text)) : 0;
    // One unit per byte is enough for every ANSI code page; a multi-byte
    // code page produces fewer units, and the length follows what it gave.
    Resize(bytes, 0);
    if (bytes == 0)
        return;
    const int units = MultiByteToWideChar(CP_ACP, 0, text, bytes, m_buffer, bytes);
    SetLength(units > 0 ? units : 0);
}

void SUniString::FromUTF8(const char* text)
{
    const int units = text && *text ? MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0) : 0;
    if (units <= 1)
    {
        Resize(0, 0);
        return;
    }
    Reserve(units - 1, false);
    const int converted = MultiByteToWideChar(CP_UTF8, 0, text, -1, m_buffer, units);
    SetLength(converted > 0 ? converted - 1 : 0);
}

SString SUniString::ToUTF8() const
{
    SString result;
    if (m_length == 0)
        return result;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, m_buffer, m_length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return result;
    result.SetLength(bytes);
    const int converted = WideCharToMultiByte(CP_UTF8, 0, m_buffer, m_length, result.GetBuffer(), bytes, nullptr, nullptr);
    result.SetLength(converted > 0 ? converted : 0);
    return result;
}
