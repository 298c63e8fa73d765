#pragma once

#include <cstdarg>

#include "core/SString.h"

// UTF-16 text, used only at the platform boundaries (text drawing and
// measuring, window captions, the command line, COM identifiers, effect
// descriptions); the system's own text stays 8-bit SString.
//
// One UTF-16 unit per wchar_t: 16 bits on Windows; the host build's wider
// wchar_t holds the same unit values.
//
// Capacity rule: the smallest power of two >= length + 1, never less than 8.
// Every change of length that changes the rule's capacity (growing or
// shrinking) takes a new buffer of exactly that size. The buffer always ends
// with a 0 unit. A null text argument counts as the empty text.
class SUniString
{
public:
    SUniString();
    SUniString(const SUniString& other);
    SUniString(SUniString&& other) noexcept;
    // Decimal text of the number ("%d").
    explicit SUniString(int number);
#ifdef _WIN32
    // The text converted from the active ANSI code page.
    SUniString(const char* text);
#endif
    virtual ~SUniString();

    SUniString& operator=(const SUniString& other);
    SUniString& operator=(SUniString&& other) noexcept;

    // --- Reading ------------------------------------------------------------
    const wchar_t* GetText() const { return m_buffer; }
    operator const wchar_t*() const { return m_buffer; }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_length == 0; }
    // Writable units, for filling after SetLength or Reserve; length + 1.
    wchar_t* GetBuffer() { return m_buffer; }

#ifdef _WIN32
    // Replaces the content with the UTF-8 text converted; a text that
    // converts to nothing gives the empty string.
    void FromUTF8(const char* text);
    // The content converted to UTF-8; empty for an empty string.
    SString ToUTF8() const;
#endif

    // --- Copies -------------------------------------------------------------
    // This content followed by the text.
    SUniString Concat(const wchar_t* text) const;
    // The first n units (all when n is larger; empty when n <= 0).
    SUniString Left(int n) const;
    // From start to the end (start < 0 counts as 0; empty when start >= length).
    SUniString Mid(int start) const;

    // --- Editing in place ---------------------------------------------------
    // Replaces count units at start by the text. start < 0 counts as 0; a
    // start beyond the length changes nothing; start == length appends. A
    // count below 0 or past the end reaches to the end.
    void Replace(int start, int count, const wchar_t* text);
    // Length n (negative: 0), keeping the first min(old length, n) units;
    // units past the old length are undefined until written.
    void SetLength(int n);
    // Length n (negative: 0); the old content is kept only with keep.
    void Reserve(int n, bool keep);
    // Removes the first and the last unit (enclosing quotes); 2 units or
    // fewer give the empty string.
    void StripEnds();

    // printf formatting into buffer, bounded by size units; the number of
    // units written, or -1 on failure (a text that does not fit included).
    static int FormatV(wchar_t* buffer, int size, const wchar_t* format, va_list args);

private:
    static int CapacityFor(int length);
    // Gives the string length newLength by the capacity rule, copying the
    // first keep units into a new buffer; terminates at newLength.
    void Resize(int newLength, int keep);

    wchar_t* m_buffer;
    int m_length;
    int m_capacity;
};
