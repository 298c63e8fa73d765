#pragma once

#include <algorithm>
#include <string>

#include "core/SMem.h"
#include "core/SString.h"

// Shared by the JSON text and binary form tests.

inline std::string Text(const SString& s)
{
    return std::string(s.GetText(), s.GetLength());
}

// A memory stream that takes only the first `limit` bytes written to it, as a
// full disk would.
class ShortStream : public SMem
{
public:
    explicit ShortStream(int limit) : m_limit(limit) {}

    int WriteRaw(const void* data, int n) override
    {
        const int room = std::max(0, m_limit - Tell());
        return SMem::WriteRaw(data, std::min(n, room));
    }

private:
    int m_limit;
};
