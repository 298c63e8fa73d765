#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>
#include <string>

#include "core/SArray.h"

// 8-bit text in the active ANSI code page, always NUL-terminated, with an
// explicit length.
//
// Capacity rule: a string of length n owns a buffer of the smallest power of
// two >= n + 1, never less than 8. Every change of length that changes the
// rule's capacity (growing or shrinking) takes a new buffer of exactly that
// size; the old one is released only after the new text is in place, so
// arguments that point into the string itself are safe everywhere.
// EscapeJson alone leaves the capacity at length + 1.
//
// A text of up to INLINE_ROOM - 1 bytes (the empty string among them) is kept
// in the string object itself, in the room its layout leaves after the static
// flag, so it takes no allocation; the capacity still follows the rule. The
// buffer pointer then points into the object: the text's address changes
// when it moves between the object and an allocated buffer, as it does
// whenever the buffer is replaced, and a copy of the string never shares it.
//
// Positions and counts outside the text are clamped or ignored as each
// operation says; nothing reads or writes outside the text. A null text
// pointer counts as the empty text.
class SString
{
public:
    SString();
    SString(const char* text);
    SString(const SString& other);  // text only; user values start at zero
    explicit SString(int number);            // decimal, "%d"
    explicit SString(unsigned int number);   // decimal, "%u"
    SString(const SString& first, const SString& second);  // concatenation
    SString(const SString& first, const char* second);     // concatenation
    virtual ~SString();

    SString& operator=(const SString& other);  // text only
    SString& operator=(const char* text);

    // --- Reading ------------------------------------------------------------
    // Never null; "" for a string whose buffer was released at shut-down.
    const char* GetText() const { return m_buffer ? m_buffer : ""; }
    operator const char*() const { return GetText(); }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_length == 0; }
    bool IsStatic() const { return m_static; }
    // Writable text, for filling after SetLength; length + 1 bytes.
    char* GetBuffer();

    // --- Setting ------------------------------------------------------------
    void Set(const char* text);
    // Replaces the text with the source's; with textOnly false the two user
    // values are copied as well.
    void Assign(const SString& source, bool textOnly);
    // The NUL character gives the empty string.
    void SetChar(char c);
    // Length n (negative: 0), keeping the first min(old length, n) bytes;
    // bytes past the old length are undefined until written.
    void SetLength(int n);

    // printf-style formatting; the buffer is sized from the formatted length.
    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(gnu_printf, 2, 3)))
#endif
        ;
    void FormatV(const char* format, va_list args);
    // "%16f" of the value, trailing zeros cut down to one digit after the
    // point, leading blanks removed: 1.5 -> "1.5", 2 -> "2.0", 0 -> "0.0".
    void SetFloat(float value);
    // Colour 0xAABBGGRR as six lower-case hexadecimal digits rrggbb, or eight
    // with FromRGBA (rrggbbaa); the conversions live with the colour helpers.
    static SString FromRGB(uint32_t color);
    static SString FromRGBA(uint32_t color);

    // Marks the string as a static string (listed in g_staticStrings, buffer
    // released by the framework's shut-down) or clears the mark.
    void SetStatic(bool isStatic);

#ifdef _WIN32
    // UTF-16 text converted to the active code page; empty on failure.
    void FromWide(const wchar_t* text);
    // The process's command-line argument index + 1 (0: the first argument
    // after the program path), split as the shell does, enclosing quotes
    // removed; empty when there is no such argument.
    static SString FromArg(int index);
#endif

    // --- Editing in place ---------------------------------------------------
    void Append(const char* text);
    // Before position; position < 0 appends; position > length or an empty
    // text changes nothing.
    void Insert(const char* text, int position);
    // count copies of c before position; count <= 0 or position > length
    // changes nothing; position < 0 appends.
    void InsertChars(char c, int position, int count);
    // Removes count bytes from start (count < 0 or past the end: to the end);
    // returns how many were removed.
    int Delete(int start, int count);
    // n > 0: drops the first n bytes, returns 0. n < 0: drops leading blanks
    // (space, and TAB unless spacesOnly) and returns how many. n = 0: nothing.
    int TrimLeft(int n, bool spacesOnly);
    // Backspace, TAB, LF, form feed, CR, double quote and backslash become
    // their two-character JSON escapes; nothing else changes.
    void EscapeJson();
    // Removes enclosing quote characters and undoubles inner ones; false and
    // unchanged when the text is not properly quoted.
    bool Unquote(char quote);
    // Rewrites the text as lines of exactly width characters joined by CR LF.
    // Flags & 3: 0 left, 1 centred, 2 right, 3 justified. Flag 4 indents
    // every line by a TAB. Width <= 0 means the longest line's length.
    void WrapText(int flags, int width);

    enum
    {
        WRAP_ALIGN_MASK = 0x3,
        WRAP_LEFT = 0,
        WRAP_CENTER = 1,
        WRAP_RIGHT = 2,
        WRAP_JUSTIFY = 3,
        WRAP_INDENT = 4,
    };

    // --- Copies -------------------------------------------------------------
    SString Mid(int start, int count) const;
    // Bytes from start up to, not including, end; end < 0 means the length.
    SString MidRange(int start, int end) const;
    SString Left(int n) const;
    SString Right(int n) const;
    // A-Z and the Latin-1 capitals 0xC0-0xDD (except 0xC6, 0xD0, 0xD7,
    // 0xD8) to small letters.
    SString ToLower() const;
    // a-z and the Latin-1 small letters 0xE0-0xFD (except 0xE6, 0xF0, 0xF7,
    // 0xF8) to capitals.
    SString ToUpper() const;
    // The word (run of non-blanks; blanks are TAB, LF, CR, space) at start or
    // following the blanks at start; next receives the position after it.
    // start < 0: empty, next untouched; start >= length: empty, next = start.
    SString GetWord(int start, int* next) const;
    // count lines from start (breaks CR LF, CR or LF); the breaks between
    // them stay, the last one is not included; next receives the position
    // after the last break passed, or the length.
    SString GetLines(int start, int* next, int count) const;

    // --- Searching and comparing -------------------------------------------
    // First index i >= start with i + strlen(text) <= start + count where the
    // text occurs (case-sensitive); -1 for an empty text, start >= length or
    // no match. count < 0 or past the end: up to the end.
    int Find(const char* text, int start = 0, int count = -1) const;
    // For each of the n characters (passed as int) in argument order, the
    // last occurrence at or before start (-1: the last byte); returns the
    // first position found, -1 when none or start lies outside the text.
    int ReverseFindAny(int start, int n, ...) const;
    // -1, 0 or 1 in collation order (g_collate, or g_collateNoCase).
    int Compare(const char* text, bool noCase = false) const;
    // The same order (case-sensitive) over all the string's bytes, NUL bytes
    // inside it included: equal only for the same bytes and length. Plain
    // text ends at its NUL, so it never equals a string holding one.
    int CompareBytes(const SString& other) const;
    int CompareBytes(const char* text) const;

    bool operator==(const char* text) const;
    bool operator!=(const char* text) const;
    bool operator==(const SString& other) const;
    bool operator!=(const SString& other) const;

private:
    friend void SReleaseStaticStrings();

    // Gives the string length newLength by the capacity rule, keeping the
    // first keep bytes. Returns the replaced buffer, which the caller releases
    // (delete[]) once it no longer reads from it, or null when the buffer
    // stayed. The byte at newLength is NUL.
    char* Resize(int newLength, int keep);
    void SetRaw(const char* text, int length);
    void InsertRaw(const char* text, int length, int position);
    bool Owns(const char* text) const;
    static int CapacityFor(int length);
    // Frees a buffer the string has left or is dropping (one Resize replaced,
    // or its own at destruction), unless that is the inline room.
    void ReleaseReplaced(char* replaced) const;

    bool m_static;
    // Room for a short text (see the class comment); fills what would
    // otherwise be padding before the buffer pointer.
    static constexpr int INLINE_ROOM = 7;
    char m_inline[INLINE_ROOM];
    char* m_buffer;
    int m_length;
    int m_capacity;

public:
    // Zero at construction and not read by any string operation; the string
    // array keeps per-element data in them (Assign copies them on request).
    int m_userValues[2];
};

SString operator+(const SString& first, const SString& second);
SString operator+(const SString& first, const char* second);
// Text first: compares the texts, not the pointers.
bool operator==(const char* first, const SString& second);
bool operator!=(const char* first, const SString& second);

// --- Collation ---------------------------------------------------------------
// Rank of every byte: punctuation, then digits, then capitals, then small
// letters; control bytes, space, the marks 0x21-0x2F and bytes from 0x7F keep
// their own value. g_collateNoCase ranks a-z as A-Z. Valid from program load;
// SInitCollation rebuilds them (framework start-up).
typedef std::array<unsigned char, 256> SCollationTable;
extern SCollationTable g_collate;
extern SCollationTable g_collateNoCase;
void SInitCollation();

// Byte by byte through the table: the first differing rank decides; a text
// that is a prefix of the other sorts first. -1, 0 or 1; null counts as "".
int SCollateCompare(const char* first, const char* second, bool noCase);

// --- Static strings ------------------------------------------------------------
// Every string whose static flag is set, sorted by address.
extern SArray<SString*> g_staticStrings;
// Framework shut-down: releases the buffers of all static strings (last
// listed first), clears their flags and frees the registry's storage. A
// released string reads as empty and allocates again when next set.
void SReleaseStaticStrings();

#ifdef _WIN32
struct _GUID;
// A null text gives the all-zero GUID and true; otherwise the text goes
// through CLSIDFromString and the result tells whether that succeeded.
bool SStringToGUID(const char* text, _GUID* guid);
// The process's command line (UTF-16) made ready for CommandLineToArgvW:
// every backslash right before a double quote is doubled, so that a quoted
// path ending in a backslash keeps it and the quote still closes the
// argument ("C:\dir\" would otherwise swallow the quote).
std::wstring SPrepareCommandLine();
#endif
