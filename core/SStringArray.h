#pragma once

#include "core/SArray.h"
#include "core/SString.h"

class SStringParser;

// An array of owned strings. Elements are SString pointers that the array
// created and deletes (destructor, Free, DeleteAll, DeleteAt, DeleteValue);
// like every pointer array, RemoveAt and SetCount only drop the pointers.
//
// The array's flags choose the order of every comparison: FLAG_DESCENDING
// reverses it, FLAG_NOCASE compares through g_collateNoCase instead of
// g_collate. A null element reads as the empty text.
class SStringArray : public SArray<SString*>
{
public:
    SStringArray() = default;

    // --- Virtual operations, in this order --------------------------------
    // Deletes every string, then the base releases the storage.
    ~SStringArray() override;
    // Copy stays the base's shallow copy: the pointers, not the strings.
    // Deletes every string (DeleteAll), then releases the storage.
    void Free() override;
    // Stores a new copy of the source: text and both user values. A null
    // source gives a new empty string.
    void AssignElement(SString*& destination, SString* const& source, int index) override;
    // Collation order of the texts (see the class comment): -1, 0 or 1.
    int Compare(SString* const& first, SString* const& second, int flags) const override;
    // Deep copy: the strings (text and user values) and the flags of the
    // other array replace this array's strings, which are deleted.
    virtual void Assign(const SStringArray& other);

    // --- Text operations ----------------------------------------------------
    // Inserts a copy of the text (null: empty) at index; an index below 0 or
    // beyond the count appends. Returns the index used.
    int Insert(const char* text, int index);
    // Index of the first string equal to the text under the array's flags
    // (linear scan), or -1.
    int Find(const char* text) const;
    // Binary search of an array held sorted in its compare order; index of an
    // equal string, or -1.
    int FindSorted(const char* text) const;
    // Inserts a copy where FindInsertPos puts it: before an equal string when
    // there is one, else at the sorted place. Returns the index.
    int InsertSorted(const char* text);

    using SArray<SString*>::Find;
    using SArray<SString*>::FindSorted;
    using SArray<SString*>::Insert;

private:
    friend class SStringParser;

    // Takes ownership of a string the caller made, placing it at index (below
    // 0 or beyond the count: appended) without copying it.
    int Adopt(SString* string, int index);
};
