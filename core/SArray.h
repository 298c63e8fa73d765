#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

// Growable array of values or pointers. Element handling and ordering are
// virtual so derived arrays (owned strings, for one) can store copies, release
// them and sort by content; the base stores plain values and orders raw values.
//
// Capacity rule: after every change of count the capacity is the smallest power
// of two >= count, never below 4. Whenever that differs from the current
// capacity (in either direction) new storage of exactly that size is taken, so
// the storage shrinks once the count falls to half the capacity or below.
//
// Pointer arrays never delete the objects they point to on their own: only
// DeleteAt, DeleteAll and DeleteValue do. Arrays are not copied by the C++
// copy operations (a copied pointer array would delete twice); use Copy.
// Element types must be default-constructible and copy-assignable.
template <class T>
class SArray
{
public:
    // Ordering flags handed to Compare.
    enum
    {
        FLAG_DESCENDING = 0x1,
        FLAG_NOCASE = 0x2,
    };

    // Constant-initialisable, so global arrays are usable from other globals'
    // constructors whatever the initialisation order.
    constexpr SArray() : m_capacity(0), m_count(0), m_elements(nullptr), m_flags(0) {}
    SArray(const SArray&) = delete;
    SArray& operator=(const SArray&) = delete;
    SArray(SArray&& other) noexcept;
    SArray& operator=(SArray&& other) noexcept;

    // --- Virtual operations, in this order -------------------------------
    // Releases the storage; leaves the array empty so a late caller (a global
    // touched during process exit) finds nothing rather than freed memory.
    virtual ~SArray();
    // Shallow copy: count, flags and element values (pointers, not objects).
    virtual void Copy(const SArray& other);
    // Releases the storage; capacity, count and flags become 0.
    virtual void Free();
    // Stores a new element; every operation that adds elements goes through it.
    virtual void AssignElement(T& destination, const T& source, int index);
    // Called for every element that SetCount or RemoveAt drops.
    virtual void OnRemove(T& element, int index);
    // Called before DeleteAll, DeleteAt or DeleteValue deletes the object an
    // element points to.
    virtual void OnDelete(T& element, int index);
    // Overwrites an existing element (Set).
    virtual void SetElement(T& destination, const T& source, int index);
    // -1, 0 or 1; COMPARE_RAW means "no opinion": the caller then orders the
    // raw values.
    virtual int Compare(const T& first, const T& second, int flags) const;

    static constexpr int COMPARE_RAW = -2;

    // --- Size ---------------------------------------------------------------
    // Sets the count (negative: 0) and applies the capacity rule, keeping the
    // surviving elements when preserve is true. New plain-value slots are zero.
    void SetSize(int count, bool preserve);
    // Drops elements from n on (OnRemove for each) or grows; n < 0 or n equal
    // to the count does nothing.
    void SetCount(int n);

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }
    int GetFlags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }

    // Element access; the index must lie inside the array.
    T& operator[](int index) { return m_elements[index]; }
    const T& operator[](int index) const { return m_elements[index]; }
    T* GetData() { return m_elements; }
    const T* GetData() const { return m_elements; }
    T* begin() { return m_elements; }
    T* end() { return m_elements + m_count; }
    const T* begin() const { return m_elements; }
    const T* end() const { return m_elements + m_count; }

    // --- Adding and removing ----------------------------------------------
    // Appends; returns the new element's index.
    int Add(const T& value);
    // index < 0 or > count appends; returns the index used.
    int InsertAt(const T& value, int index);
    // Inserts count copies; returns the first copy's index, -1 when count <= 0.
    int Insert(const T& value, int index, int count);
    // Out-of-range indexes are ignored.
    void RemoveAt(int index);
    // Removes every element equal to value (through Compare, as Find does),
    // keeping the order of the others; deletes nothing. Returns how many
    // elements were removed.
    int RemoveValue(const T& value);
    // index -1 overwrites every element; other out-of-range indexes do nothing.
    void Set(int index, const T& value);

    // --- Searching (through Compare with the array's flags) ----------------
    // First element equal to value (linear), or -1.
    int Find(const T& value) const;
    // Binary search of an array held sorted in its compare order, or -1.
    int FindSorted(const T& value) const;
    // -1 on an empty array (InsertAt then appends); an equal element's index;
    // otherwise the first element sorting after value, or the count.
    int FindInsertPos(const T& value) const;

    // --- Pointer arrays only ------------------------------------------------
    // Deletes the object at index (after OnDelete) and nulls the element; the
    // count stays.
    void DeleteAt(int index);
    // Deletes every non-null element's object, then removes all elements.
    void DeleteAll();
    // Deletes the object once and removes every element holding it; returns
    // how many elements were removed.
    int DeleteValue(T pointer);

protected:
    // Raw value order used when Compare has no opinion: equal is 0, otherwise
    // -1/1 by value, signs swapped by FLAG_DESCENDING.
    static int CompareRaw(const T& first, const T& second, int flags);
    int CompareWithFlags(const T& first, const T& second) const;
    // Binary search in compare order: the index of an element equal to value,
    // or -1 with *end at the position where the search closed in.
    int BinarySearch(const T& value, int* end) const;
    static int CapacityFor(int count);
    // Index of the element that value refers to, or -1 when value lives
    // outside this array (callers must re-find it after the storage moves).
    int IndexOfAliased(const T& value) const;

    int m_capacity;
    int m_count;
    T* m_elements;
    int m_flags;
};

// ---------------------------------------------------------------------------
// Implementation

template <class T>
SArray<T>::SArray(SArray&& other) noexcept
    : m_capacity(other.m_capacity), m_count(other.m_count), m_elements(other.m_elements), m_flags(other.m_flags)
{
    other.m_capacity = 0;
    other.m_count = 0;
    other.m_elements = nullptr;
    other.m_flags = 0;
}

template <class T>
SArray<T>& SArray<T>::operator=(SArray&& other) noexcept
{
    if (this != &other)
    {
        delete[] m_elements;
        m_capacity = other.m_capacity;
        m_count = other.m_count;
        m_elements = other.m_elements;
        m_flags = other.m_flags;
        other.m_capacity = 0;
        other.m_count = 0;
        other.m_elements = nullptr;
        other.m_flags = 0;
    }
    return *this;
}

template <class T>
SArray<T>::~SArray()
{
    delete[] m_elements;
    m_elements = nullptr;
    m_capacity = 0;
    m_count = 0;
}

template <class T>
void SArray<T>::Copy(const SArray& other)
{
    if (&other == this)
        return;
    SetSize(other.m_count, false);
    m_flags = other.m_flags;
    std::copy(other.m_elements, other.m_elements + other.m_count, m_elements);
}

template <class T>
void SArray<T>::Free()
{
    delete[] m_elements;
    m_elements = nullptr;
    m_capacity = 0;
    m_count = 0;
    m_flags = 0;
}

template <class T>
void SArray<T>::AssignElement(T& destination, const T& source, int)
{
    destination = source;
}

template <class T>
void SArray<T>::OnRemove(T&, int)
{
}

template <class T>
void SArray<T>::OnDelete(T&, int)
{
}

template <class T>
void SArray<T>::SetElement(T& destination, const T& source, int)
{
    destination = source;
}

template <class T>
int SArray<T>::Compare(const T&, const T&, int) const
{
    return COMPARE_RAW;
}

template <class T>
int SArray<T>::CapacityFor(int count)
{
    int capacity = 4;
    while (capacity < count)
        capacity <<= 1;
    return capacity;
}

template <class T>
void SArray<T>::SetSize(int count, bool preserve)
{
    if (count < 0)
        count = 0;
    const int capacity = CapacityFor(count);
    if (capacity != m_capacity || !m_elements)
    {
        T* storage = new T[capacity];
        int kept = 0;
        if (preserve && m_elements)
        {
            kept = std::min(m_count, count);
            std::move(m_elements, m_elements + kept, storage);
        }
        std::fill(storage + kept, storage + capacity, T());
        delete[] m_elements;
        m_elements = storage;
        m_capacity = capacity;
    }
    else if (count > m_count)
    {
        std::fill(m_elements + m_count, m_elements + count, T());
    }
    m_count = count;
}

template <class T>
void SArray<T>::SetCount(int n)
{
    if (n < 0 || n == m_count)
        return;
    for (int i = n; i < m_count; i++)
        OnRemove(m_elements[i], i);
    SetSize(n, true);
}

template <class T>
int SArray<T>::IndexOfAliased(const T& value) const
{
    const T* address = std::addressof(value);
    if (m_elements && std::less_equal<const T*>()(m_elements, address) && std::less<const T*>()(address, m_elements + m_count))
        return static_cast<int>(address - m_elements);
    return -1;
}

template <class T>
int SArray<T>::Add(const T& value)
{
    return InsertAt(value, -1);
}

template <class T>
int SArray<T>::InsertAt(const T& value, int index)
{
    return Insert(value, index, 1);
}

template <class T>
int SArray<T>::Insert(const T& value, int index, int count)
{
    if (count <= 0)
        return -1;
    if (index < 0 || index > m_count)
        index = m_count;
    // The value may be one of our own elements: find where it lands after the
    // storage changes and the tail moves up (never inside the new slots).
    int aliased = IndexOfAliased(value);
    if (aliased >= index)
        aliased += count;
    const int oldCount = m_count;
    SetSize(oldCount + count, true);
    std::move_backward(m_elements + index, m_elements + oldCount, m_elements + oldCount + count);
    const T& source = aliased >= 0 ? m_elements[aliased] : value;
    for (int i = 0; i < count; i++)
        AssignElement(m_elements[index + i], source, index + i);
    return index;
}

template <class T>
void SArray<T>::RemoveAt(int index)
{
    if (index < 0 || index >= m_count)
        return;
    // The hook hears about the element that actually leaves, before the tail
    // moves down over it.
    OnRemove(m_elements[index], index);
    std::move(m_elements + index + 1, m_elements + m_count, m_elements + index);
    SetSize(m_count - 1, true);
}

template <class T>
int SArray<T>::RemoveValue(const T& value)
{
    // The value may be one of the elements that leave.
    const T removedValue = value;
    int removed = 0;
    for (int i = 0; i < m_count;)
    {
        if (CompareWithFlags(m_elements[i], removedValue) == 0)
        {
            RemoveAt(i);
            removed++;
        }
        else
        {
            i++;
        }
    }
    return removed;
}

template <class T>
void SArray<T>::Set(int index, const T& value)
{
    if (index == -1)
    {
        const T copy = value;
        for (int i = 0; i < m_count; i++)
            SetElement(m_elements[i], copy, i);
    }
    else if (index >= 0 && index < m_count)
    {
        SetElement(m_elements[index], value, index);
    }
}

template <class T>
int SArray<T>::CompareRaw(const T& first, const T& second, int flags)
{
    int result;
    if constexpr (std::is_scalar_v<T>)
    {
        if (first == second)
            return 0;
        result = std::less<T>()(first, second) ? -1 : 1;
    }
    else
    {
        const int bytes = std::memcmp(std::addressof(first), std::addressof(second), sizeof(T));
        if (bytes == 0)
            return 0;
        result = bytes < 0 ? -1 : 1;
    }
    return (flags & FLAG_DESCENDING) ? -result : result;
}

template <class T>
int SArray<T>::CompareWithFlags(const T& first, const T& second) const
{
    const int result = Compare(first, second, m_flags);
    if (result != COMPARE_RAW)
        return result;
    return CompareRaw(first, second, m_flags);
}

template <class T>
int SArray<T>::Find(const T& value) const
{
    for (int i = 0; i < m_count; i++)
    {
        if (CompareWithFlags(m_elements[i], value) == 0)
            return i;
    }
    return -1;
}

template <class T>
int SArray<T>::BinarySearch(const T& value, int* end) const
{
    int lo = 0;
    int hi = m_count;
    while (hi > lo)
    {
        const int mid = (lo + hi) / 2;
        const int result = CompareWithFlags(value, m_elements[mid]);
        if (result == 0)
            return mid;
        if (result > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    *end = lo;
    return -1;
}

template <class T>
int SArray<T>::FindSorted(const T& value) const
{
    int end = 0;
    return BinarySearch(value, &end);
}

template <class T>
int SArray<T>::FindInsertPos(const T& value) const
{
    if (m_count == 0)
        return -1;
    int lo = 0;
    const int found = BinarySearch(value, &lo);
    if (found >= 0)
        return found;
    if (lo >= m_count)
        return m_count;
    return CompareWithFlags(value, m_elements[lo]) >= 0 ? lo + 1 : lo;
}

template <class T>
void SArray<T>::DeleteAt(int index)
{
    static_assert(std::is_pointer_v<T>, "DeleteAt is for arrays of owned pointers");
    if (index < 0 || index >= m_count || !m_elements[index])
        return;
    OnDelete(m_elements[index], index);
    delete m_elements[index];
    m_elements[index] = nullptr;
}

template <class T>
void SArray<T>::DeleteAll()
{
    static_assert(std::is_pointer_v<T>, "DeleteAll is for arrays of owned pointers");
    for (int i = 0; i < m_count; i++)
        DeleteAt(i);
    for (int i = m_count - 1; i >= 0; i--)
        RemoveAt(i);
}

template <class T>
int SArray<T>::DeleteValue(T pointer)
{
    static_assert(std::is_pointer_v<T>, "DeleteValue is for arrays of owned pointers");
    int removed = 0;
    int i = 0;
    while (i < m_count)
    {
        if (m_elements[i] != pointer)
        {
            i++;
            continue;
        }
        if (removed == 0 && pointer)
        {
            OnDelete(m_elements[i], i);
            delete pointer;
        }
        m_elements[i] = nullptr;
        RemoveAt(i);
        removed++;
    }
    return removed;
}
