#pragma once

#include <cstdint>

// One-shot inflate of raw deflate data (no zlib header, no checksum) from
// source into destination, whose capacity *destinationSize gives. Returns 0
// with the produced byte count in *destinationSize when the deflate stream
// ended; otherwise zlib's status: -5 (buffer error) when the destination is
// too small, -3 (data error) for damaged data and for data that stops before
// its end, -4 when no inflate state can be had, -2 for null arguments.
// *destinationSize is changed only on success.
int SInflateRaw(void* destination, uint32_t* destinationSize, const void* source, uint32_t sourceSize);
