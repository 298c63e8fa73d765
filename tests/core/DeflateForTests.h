#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

// zlib's deflate of data at the best level: windowBits -15 gives a raw
// stream (as zip entries hold), 15 a zlib-wrapped one.
inline std::string Deflate(const std::string& data, int windowBits)
{
    z_stream stream = {};
    EXPECT_EQ(Z_OK, deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY));
    std::string out(deflateBound(&stream, uLong(data.size())), 0);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&stream, Z_FINISH));
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}
