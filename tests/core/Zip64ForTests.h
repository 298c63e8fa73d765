#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Archives in the zip64 form, laid out by hand for the tests of archives and
// entries of 4 GiB and more. They are mostly zeros: an entry is a run of zero
// bytes with a few marks (other bytes) in it, stored, and the archive is laid
// out as its headers and marks only, into something that reads as zeros
// everywhere else (a sparse file, fresh memory).

struct Zip64Mark
{
    uint64_t offset;  // within the entry's content
    std::string bytes;
};

struct Zip64Entry
{
    std::string name;
    uint64_t size;
    std::vector<Zip64Mark> marks;  // ascending, inside the size
    // Zero bytes before the entry's local header that no entry claims, as an
    // archive may hold (readers go by the central directory).
    uint64_t gapBefore = 0;
};

// CRC-32 after n more zero bytes. zlib's crc32_combine takes the length of
// the second part in a long, 31 bits on Windows: longer runs go in blocks.
inline uLong Zip64AppendZeros(uLong crc, uint64_t n)
{
    const int TOP = 30;
    static uLong zeroRuns[TOP + 1];  // CRC of 2^k zero bytes
    static bool made = false;
    if (!made) {
        const Bytef zero = 0;
        zeroRuns[0] = crc32(0, &zero, 1);
        for (int k = 1; k <= TOP; ++k)
            zeroRuns[k] = crc32_combine(zeroRuns[k - 1], zeroRuns[k - 1], z_off_t(1) << (k - 1));
        made = true;
    }
    for (; n >= (uint64_t(1) << TOP); n -= uint64_t(1) << TOP)
        crc = crc32_combine(crc, zeroRuns[TOP], z_off_t(1) << TOP);
    for (int k = TOP - 1; k >= 0; --k)
        if ((n >> k) & 1)
            crc = crc32_combine(crc, zeroRuns[k], z_off_t(1) << k);
    return crc;
}

inline uint32_t Zip64EntryCrc(const Zip64Entry& entry)
{
    uLong crc = 0;
    uint64_t at = 0;
    for (const Zip64Mark& mark : entry.marks) {
        crc = Zip64AppendZeros(crc, mark.offset - at);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(mark.bytes.data()), uInt(mark.bytes.size()));
        at = mark.offset + mark.bytes.size();
    }
    return uint32_t(Zip64AppendZeros(crc, entry.size - at));
}

inline void Zip64Put(std::string& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// Lays the archive out, handing every run of bytes that is not all zeros to
// place(offset, bytes); returns the archive's size. Every size and offset is
// given in zip64 extra fields, the 32-bit fields holding 0xFFFFFFFF.
inline uint64_t LayOutZip64(const std::vector<Zip64Entry>& entries,
                            const std::function<void(uint64_t, const std::string&)>& place)
{
    const uint64_t MORE = 0xFFFFFFFF;
    std::string directory;
    uint64_t at = 0;
    for (const Zip64Entry& entry : entries) {
        at += entry.gapBefore;
        std::string common;
        Zip64Put(common, 0, 2);           // flags
        Zip64Put(common, 0, 2);           // stored
        Zip64Put(common, 0x50210000, 4);  // time and date
        Zip64Put(common, Zip64EntryCrc(entry), 4);
        Zip64Put(common, MORE, 4);
        Zip64Put(common, MORE, 4);
        Zip64Put(common, entry.name.size(), 2);

        std::string local;
        Zip64Put(local, 0x04034B50, 4);
        Zip64Put(local, 45, 2);
        local += common;
        Zip64Put(local, 20, 2);
        local += entry.name;
        Zip64Put(local, 1, 2);
        Zip64Put(local, 16, 2);
        Zip64Put(local, entry.size, 8);
        Zip64Put(local, entry.size, 8);
        place(at, local);
        uint64_t data = at + local.size();
        for (const Zip64Mark& mark : entry.marks)
            place(data + mark.offset, mark.bytes);

        Zip64Put(directory, 0x02014B50, 4);
        Zip64Put(directory, 45, 2);
        Zip64Put(directory, 45, 2);
        directory += common;
        Zip64Put(directory, 28, 2);    // extra field
        Zip64Put(directory, 0, 2);     // comment
        Zip64Put(directory, 0, 2);     // disk
        Zip64Put(directory, 0, 2);     // internal attributes
        Zip64Put(directory, 0x20, 4);  // a plain file
        Zip64Put(directory, MORE, 4);
        directory += entry.name;
        Zip64Put(directory, 1, 2);
        Zip64Put(directory, 24, 2);
        Zip64Put(directory, entry.size, 8);
        Zip64Put(directory, entry.size, 8);
        Zip64Put(directory, at, 8);
        at = data + entry.size;
    }

    const uint64_t directoryOffset = at;
    const uint64_t recordOffset = directoryOffset + directory.size();
    std::string tail = directory;
    Zip64Put(tail, 0x06064B50, 4);
    Zip64Put(tail, 44, 8);
    Zip64Put(tail, 45, 2);
    Zip64Put(tail, 45, 2);
    Zip64Put(tail, 0, 4);
    Zip64Put(tail, 0, 4);
    Zip64Put(tail, entries.size(), 8);
    Zip64Put(tail, entries.size(), 8);
    Zip64Put(tail, directory.size(), 8);
    Zip64Put(tail, directoryOffset, 8);
    Zip64Put(tail, 0x07064B50, 4);
    Zip64Put(tail, 0, 4);
    Zip64Put(tail, recordOffset, 8);
    Zip64Put(tail, 1, 4);
    Zip64Put(tail, 0x06054B50, 4);
    Zip64Put(tail, 0, 2);
    Zip64Put(tail, 0, 2);
    Zip64Put(tail, entries.size(), 2);
    Zip64Put(tail, entries.size(), 2);
    Zip64Put(tail, directory.size(), 4);
    Zip64Put(tail, MORE, 4);
    Zip64Put(tail, 0, 2);
    place(directoryOffset, tail);
    return directoryOffset + tail.size();
}
