#pragma once

#include <functional>
#include <map>
#include <type_traits>

#include "core/SString.h"

// Key order of an SMap: a "less" predicate. Numbers (ID) order as unsigned
// numbers and pointers by address. A key type without a natural order
// (a record such as a link between two boxes) specialises this template next
// to its own definition, or the map is given a comparator of its own.
template <class K>
struct SMapCmp
{
    bool operator()(const K& first, const K& second) const { return std::less<K>()(first, second); }
};

// Text keys in collation order (g_collate), every byte of a key counting: keys
// that differ only after a NUL byte are distinct. Lookups may pass plain text
// without building a temporary string.
template <>
struct SMapCmp<SString>
{
    typedef void is_transparent;
    bool operator()(const SString& first, const SString& second) const { return first.CompareBytes(second) < 0; }
    bool operator()(const SString& first, const char* second) const { return first.CompareBytes(second) < 0; }
    bool operator()(const char* first, const SString& second) const { return second.CompareBytes(first) > 0; }
};

struct SMapCmpString : SMapCmp<SString>
{
};

// Ordered map (a balanced tree) with at most one entry per key. Adding a key
// that is already present keeps the stored value: the caller still owns the
// value it offered.
//
// Besides range-for iteration the map keeps one walk cursor of its own (a
// started flag and the current entry): WalkNext steps through the entries in
// key order, RestartWalk clears the flag. Removing the entry under the cursor
// leaves the cursor before the following entry.
template <class K, class V, class Cmp = SMapCmp<K>>
class SMap
{
public:
    typedef std::map<K, V, Cmp> Tree;
    typedef typename Tree::iterator iterator;
    typedef typename Tree::const_iterator const_iterator;

    SMap() : m_walkStarted(false) {}
    SMap(const SMap&) = delete;
    SMap& operator=(const SMap&) = delete;
    virtual ~SMap() {}

    // True when inserted; false (stored value kept) when the key was present.
    bool Add(const K& key, const V& value) { return m_tree.emplace(key, value).second; }

    // True and the stored value (when value is not null) if the key is present.
    template <class Q>
    bool Get(const Q& key, V* value) const
    {
        const_iterator found = m_tree.find(key);
        if (found == m_tree.end())
            return false;
        if (value)
            *value = found->second;
        return true;
    }

    template <class Q>
    bool Contains(const Q& key) const
    {
        return m_tree.find(key) != m_tree.end();
    }

    // Erases the key's entry; true when one was removed. The value is not
    // deleted.
    template <class Q>
    bool Remove(const Q& key)
    {
        iterator found = m_tree.find(key);
        if (found == m_tree.end())
            return false;
        Erase(found);
        return true;
    }

    // Empties the map without deleting the values.
    void RemoveAll()
    {
        m_tree.clear();
        m_walkStarted = false;
    }

    // Maps of object pointers: deletes every value's object (in key order),
    // then empties the map.
    void DeleteAll()
    {
        static_assert(std::is_pointer<V>::value, "DeleteAll is for maps of owned pointers");
        for (auto& entry : m_tree)
            delete entry.second;
        RemoveAll();
    }

    int GetCount() const { return static_cast<int>(m_tree.size()); }
    bool IsEmpty() const { return m_tree.empty(); }

    // The first entry whose key does not sort before the given key, or end().
    template <class Q>
    iterator LowerBound(const Q& key)
    {
        return m_tree.lower_bound(key);
    }
    template <class Q>
    const_iterator LowerBound(const Q& key) const
    {
        return m_tree.lower_bound(key);
    }

    iterator begin() { return m_tree.begin(); }
    iterator end() { return m_tree.end(); }
    const_iterator begin() const { return m_tree.begin(); }
    const_iterator end() const { return m_tree.end(); }

    // The map's own walk: the first call after RestartWalk (or on a new map)
    // gives the first entry, each further call the next one. Copies the
    // entry's key and value out (either pointer may be null); false at the
    // end, where the cursor stays until restarted.
    bool WalkNext(K* key, V* value)
    {
        if (!m_walkStarted)
        {
            m_walkPos = m_tree.begin();
            m_walkStarted = true;
        }
        else if (m_walkPos != m_tree.end())
        {
            ++m_walkPos;
        }
        if (m_walkPos == m_tree.end())
            return false;
        if (key)
            *key = m_walkPos->first;
        if (value)
            *value = m_walkPos->second;
        return true;
    }
    void RestartWalk() { m_walkStarted = false; }
    bool IsWalkStarted() const { return m_walkStarted; }

protected:
    void Erase(iterator position)
    {
        // Keep the walk valid: step the cursor back so the next WalkNext
        // yields the entry after the erased one.
        if (m_walkStarted && m_walkPos == position)
        {
            if (position == m_tree.begin())
                m_walkStarted = false;
            else
                --m_walkPos;
        }
        m_tree.erase(position);
    }

    Tree m_tree;
    bool m_walkStarted;
    iterator m_walkPos;
};

// Map keyed by text in collation order (digits, then capitals, then small
// letters: "10" < "Zeta" < "alpha").
template <class V>
class SMapString : public SMap<SString, V, SMapCmpString>
{
};
