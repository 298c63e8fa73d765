#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class SFile;

// CRC-32 of zip and PNG: the reflected polynomial 0xEDB88320. A register
// starts at 0xFFFFFFFF, takes every byte b as
//   register = (register >> 8) ^ g_crc32Table[(register ^ b) & 0xFF]
// and the result is the complement of the register.
extern const std::array<uint32_t, 256> g_crc32Table;

// Folds n bytes into a running register (neither starts nor complements it),
// so a long content can be fed piece by piece. Gives the same register as the
// byte rule above, several bytes per step.
uint32_t SCrc32Update(uint32_t crcRegister, const void* data, size_t n);

// CRC-32 of the file's whole content into *crc; the file is left at the
// position it had. False for a null or closed file, leaving *crc alone; false
// too when a read returns nothing before the measured size is reached: the
// file then stays where that read stopped and *crc holds the unfinished
// register.
bool SCrc32File(SFile* file, uint32_t* crc);
