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

// SStream::InflateTo does not know the output size of a zlib stream: it tries
// output buffers of 2, 4, 8 and up to this many times the stream's size.
constexpr int INFLATE_TO_MAX_FACTOR = 16;
