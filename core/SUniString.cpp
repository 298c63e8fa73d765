/*
 * Implements the growable UTF-16 string. Every constructor and edit ends in Resize, which applies
 * CapacityFor and writes the 0 terminator, so even an empty or moved-from string owns an 8-unit
 * buffer. Left, Mid and Concat build new strings, while Replace edits in place and reuses the
 * buffer when the capacity rule gives the same size. FormatV is a standalone bounded formatter
 * that touches no string.
 */
#include "core/SUniString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

int UnitCount(const wchar_t* text)
{
    return text ? static_cast<int>(wcslen(text)) : 0;
}

}  // namespace

SUniString::SUniString() : m_buffer(nullptr), m_length(0), m_capacity(0)
{
    // Resize(0, 0) allocates the 8-unit minimum and terminates it, so GetText never returns null
    // here.
    Resize(0, 0);
}

SUniString::SUniString(const SUniString& other) : m_buffer(nullptr), m_length(0), m_capacity(0)
{
    Resize(other.m_length, 0);
    wmemcpy(m_buffer, other.m_buffer, other.m_length);
}

SUniString::SUniString(SUniString&& other) noexcept
    : m_buffer(other.m_buffer), m_length(other.m_length), m_capacity(other.m_capacity)
{
    other.m_buffer = nullptr;
    other.m_length = 0;
    other.m_capacity = 0;
    // The source gives its buffer away, then takes a fresh 8-unit buffer, so it stays a usable
    // empty string.
    other.Resize(0, 0);
}

SUniString::SUniString(int number) : m_buffer(nullptr), m_length(0), m_capacity(0)
{
    // At most 16 characters: enough for every 32-bit number.
    wchar_t text[17];
    const int written = swprintf(text, 17, L"%d", number);
    // swprintf returns a negative count on failure, which leaves the string empty.
    Resize(written > 0 ? written : 0, 0);
    wmemcpy(m_buffer, text, m_length);
}

SUniString::~SUniString()
{
    delete[] m_buffer;
}

SUniString& SUniString::operator=(const SUniString& other)
{
    if (&other != this)
    {
        Resize(other.m_length, 0);
        wmemcpy(m_buffer, other.m_buffer, other.m_length);
    }
    return *this;
}

SUniString& SUniString::operator=(SUniString&& other) noexcept
{
    if (&other != this)
    {
        std::swap(m_buffer, other.m_buffer);
        std::swap(m_length, other.m_length);
        std::swap(m_capacity, other.m_capacity);
        // The source now holds this object's old buffer; Resize(0, 0) empties it, keeping that
        // buffer when its capacity is already 8 and otherwise swapping it for an 8-unit one.
        other.Resize(0, 0);
    }
    return *this;
}

int SUniString::CapacityFor(int length)
{
    int capacity = 8;
    // Doubles until length + 1 fits. Length 7 gives 8, and length 8 gives 16 because the
    // terminator needs a ninth unit.
    while (capacity < length + 1)
        capacity <<= 1;
    return capacity;
}

void SUniString::Resize(int newLength, int keep)
{
    if (newLength < 0)
        newLength = 0;
    const int capacity = CapacityFor(newLength);
    // A new buffer is taken when the capacity changes either way. Going from length 20 (32) to 10
    // (16) reallocates, while going from 10 to 12 reuses the buffer.
    if (capacity != m_capacity || !m_buffer)
    {
        wchar_t* buffer = new wchar_t[capacity];
        // A negative length asked of SetLength or Reserve arrives as keep.
        keep = std::max(0, std::min(keep, std::min(m_length, newLength)));
        if (m_buffer)
            wmemcpy(buffer, m_buffer, keep);
        delete[] m_buffer;
        m_buffer = buffer;
        m_capacity = capacity;
    }
    m_length = newLength;
    m_buffer[newLength] = 0;
}

SUniString SUniString::Concat(const wchar_t* text) const
{
    const int added = UnitCount(text);
    SUniString result;
    result.Resize(m_length + added, 0);
    wmemcpy(result.m_buffer, m_buffer, m_length);
    wmemcpy(result.m_buffer + m_length, text, added);
    return result;
}

SUniString SUniString::Left(int n) const
{
    n = std::max(0, std::min(n, m_length));
    SUniString result;
    result.Resize(n, 0);
    wmemcpy(result.m_buffer, m_buffer, n);
    return result;
}

SUniString SUniString::Mid(int start) const
{
    start = std::max(start, 0);
    SUniString result;
    if (start < m_length)
    {
        result.Resize(m_length - start, 0);
        wmemcpy(result.m_buffer, m_buffer + start, m_length - start);
    }
    return result;
}

void SUniString::Replace(int start, int count, const wchar_t* text)
{
    start = std::max(start, 0);
    if (start > m_length)
        return;
    if (count < 0 || count > m_length - start)
        count = m_length - start;
    const int inserted = UnitCount(text);
    const int tail = m_length - start - count;
    const int newLength = m_length - count + inserted;

    // The text may lie inside this buffer, which the moves below overwrite.
    SUniString ownCopy;
    if (inserted > 0 && text >= m_buffer && text < m_buffer + m_capacity)
    {
        ownCopy.Resize(inserted, 0);
        wmemcpy(ownCopy.m_buffer, text, inserted);
        text = ownCopy.m_buffer;
    }

    // With the same capacity, the tail is shifted in place; wmemmove is needed because source and
    // destination overlap.
    if (CapacityFor(newLength) == m_capacity)
    {
        wmemmove(m_buffer + start + inserted, m_buffer + start + count, tail);
        m_length = newLength;
        m_buffer[newLength] = 0;
    }
    else
    {
        wchar_t* old = m_buffer;
        // Clearing the pointer keeps Resize from copying and freeing the old buffer, whose head
        // and tail are still copied from below.
        m_buffer = nullptr;
        Resize(newLength, 0);
        wmemcpy(m_buffer, old, start);
        wmemcpy(m_buffer + start + inserted, old + start + count, tail);
        delete[] old;
    }
    // The inserted text is written last, once the tail has moved out of its range.
    wmemcpy(m_buffer + start, text, inserted);
}

void SUniString::SetLength(int n)
{
    // Passing n as keep preserves min(old length, n) units.
    Resize(n, n);
}

void SUniString::Reserve(int n, bool keep)
{
    Resize(n, keep ? n : 0);
}

void SUniString::StripEnds()
{
    if (m_length <= 2)
    {
        Resize(0, 0);
        return;
    }
    // For "\"ab\"" (length 4), the 2 inner units move to the front and SetLength(2) cuts off the
    // rest.
    wmemmove(m_buffer, m_buffer + 1, m_length - 2);
    SetLength(m_length - 2);
}

int SUniString::FormatV(wchar_t* buffer, int size, const wchar_t* format, va_list args)
{
    if (!buffer || size <= 0 || !format)
        return -1;
    const int written = vswprintf(buffer, static_cast<size_t>(size), format, args);
    // Run-time libraries differ in what they return for a text that does not
    // fit; the terminator must fit too.
    return written < 0 || written >= size ? -1 : written;
}
