/*
 * Keeps an array of heap strings it creates and deletes. Text insertions build a new SString and
 * hand it to Adopt, which opens a slot by shifting pointers; AssignElement clones text and user
 * values when copying, and Compare orders texts for the base's searches.
 */
#include "core/SStringArray.h"

#include <algorithm>

SStringArray::~SStringArray()
{
    for (int i = 0; i < m_count; i++)
        delete m_elements[i];
}

void SStringArray::Free()
{
    DeleteAll();
    SArray<SString*>::Free();
}

void SStringArray::AssignElement(SString*& destination, SString* const& source, int)
{
    SString* copy = new SString();
    if (source)
        copy->Assign(*source, false);
    destination = copy;
}

int SStringArray::Compare(SString* const& first, SString* const& second, int flags) const
{
    const char* a = first ? first->GetText() : "";
    const char* b = second ? second->GetText() : "";
    if (flags & FLAG_DESCENDING)
        std::swap(a, b);
    return SCollateCompare(a, b, (flags & FLAG_NOCASE) != 0);
}

void SStringArray::Assign(const SStringArray& other)
{
    // Without this, DeleteAll below would delete the very strings about to be copied.
    if (&other == this)
        return;
    DeleteAll();
    SetSize(other.m_count, false);
    for (int i = 0; i < other.m_count; i++)
        AssignElement(m_elements[i], other.m_elements[i], i);
    m_flags = other.m_flags;
}

int SStringArray::Adopt(SString* string, int index)
{
    if (index < 0 || index > m_count)
        index = m_count;
    const int oldCount = m_count;
    SetSize(oldCount + 1, true);
    // Shifts the pointers at index and after up one slot: with count 3 and index 1, slots 1-2 move
    // to 2-3, then slot 1 takes the string.
    std::move_backward(m_elements + index, m_elements + oldCount, m_elements + oldCount + 1);
    m_elements[index] = string;
    return index;
}

int SStringArray::Insert(const char* text, int index)
{
    return Adopt(new SString(text), index);
}

int SStringArray::Find(const char* text) const
{
    // Wraps the text in a temporary string so the base search, which takes an element, can compare
    // it; the probe is destroyed on return.
    SString probe(text);
    return SArray<SString*>::Find(&probe);
}

int SStringArray::FindSorted(const char* text) const
{
    SString probe(text);
    return SArray<SString*>::FindSorted(&probe);
}

int SStringArray::InsertSorted(const char* text)
{
    SString* string = new SString(text);
    return Adopt(string, FindInsertPos(string));
}
