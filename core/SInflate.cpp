#include "core/SInflate.h"

#include <climits>
#include <new>

#include <zlib.h>

#include "core/SStream.h"

int SInflateRaw(void* destination, uint32_t* destinationSize, const void* source, uint32_t sourceSize)
{
    if (!destinationSize || (!destination && *destinationSize) || (!source && sourceSize))
        return Z_STREAM_ERROR;
    z_stream stream = {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return Z_MEM_ERROR;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = sourceSize;
    stream.next_out = static_cast<Bytef*>(destination);
    stream.avail_out = *destinationSize;
    int status = inflate(&stream, Z_FINISH);
    int result;
    if (status == Z_STREAM_END) {
        *destinationSize = uint32_t(stream.total_out);
        result = Z_OK;
    } else if (status == Z_BUF_ERROR && stream.avail_in == 0) {
        result = Z_DATA_ERROR;
    } else {
        result = status;
    }
    inflateEnd(&stream);
    return result;
}

namespace {

// A zlib stream is a 2-byte header, the deflate data and a 4-byte Adler-32.
constexpr int ZLIB_HEADER_SIZE = 2;
constexpr int ZLIB_TRAILER_SIZE = 4;

}  // namespace

// The output size is not recorded in a zlib stream: buffers of 2, 4, 8 and 16
// times the input are tried in turn. Sizes are reckoned in 64 bits and a
// buffer larger than a stream can hold is not tried.
int SStream::InflateTo(SStream* destination)
{
    if (!destination)
        return 0;
    int size = GetSize();
    if (size < ZLIB_HEADER_SIZE + ZLIB_TRAILER_SIZE)
        return 0;
    unsigned char* block = new (std::nothrow) unsigned char[size];
    if (!block)
        return 0;
    Seek(0);
    int written = 0;
    if (ReadRaw(block, size) == size) {
        uint32_t deflateSize = uint32_t(size - ZLIB_HEADER_SIZE - ZLIB_TRAILER_SIZE);
        for (int factor = 2; factor <= INFLATE_TO_MAX_FACTOR; factor *= 2) {
            uint64_t capacity = uint64_t(size) * uint64_t(factor);
            if (capacity > uint64_t(INT_MAX))
                break;
            unsigned char* output = new (std::nothrow) unsigned char[capacity];
            if (!output)
                break;
            uint32_t produced = uint32_t(capacity);
            bool inflated = SInflateRaw(output, &produced, block + ZLIB_HEADER_SIZE, deflateSize) == Z_OK;
            if (inflated)
                written = destination->WriteRaw(output, int(produced));
            delete[] output;
            if (inflated)
                break;
        }
    }
    delete[] block;
    return written;
}
