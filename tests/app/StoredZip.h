/*
 * Builds a zip archive in memory whose entries are uncompressed. Each entry's header, name and
 * data are appended to the output while a matching central-directory record is collected
 * separately, and the records are appended once all entries are written. An end record closes the
 * archive.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A zip archive of stored entries, written here so that a test can ship any
// entry name and content.
inline std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string zip;
    std::string directory;
    // Fields are written little-endian, low byte first.
    auto put16 = [](std::string& out, uint32_t v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::string& out, uint32_t v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    };
    for (const auto& entry : entries) {
        const std::string& name = entry.first;
        const std::string& data = entry.second;
        // The CRC covers the raw data, which is stored as is.
        uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
        // The header's position, which the directory record refers back to.
        uint32_t offset = uint32_t(zip.size());
        put32(zip, 0x04034b50);
        put16(zip, 20);
        put16(zip, 0);
        put16(zip, 0);
        put32(zip, 0);
        put32(zip, crc);
        // Compressed and uncompressed sizes are equal because nothing is compressed.
        put32(zip, uint32_t(data.size()));
        put32(zip, uint32_t(data.size()));
        put16(zip, uint32_t(name.size()));
        put16(zip, 0);
        zip += name;
        zip += data;
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, uint32_t(data.size()));
        put32(directory, uint32_t(data.size()));
        put16(directory, uint32_t(name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    // With one entry named "a" holding "x", the header is 30 bytes plus 1 byte of name and 1 of
    // data, so the directory starts at 32.
    uint32_t directoryOffset = uint32_t(zip.size());
    zip += directory;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    // Entry counts are written as 16-bit fields.
    put16(zip, uint32_t(entries.size()));
    put16(zip, uint32_t(entries.size()));
    put32(zip, uint32_t(directory.size()));
    put32(zip, directoryOffset);
    put16(zip, 0);
    return zip;
}

