/*
 * Opens an FFmpeg demuxer over an SFile that is already open, through a custom AVIOContext: FFmpeg
 * pulls data with ReadInput and moves with SeekInput, both given the SFile as their opaque
 * pointer. SOpenMediaInput builds the buffer, the input and the format context in that order and
 * unwinds through SCloseMediaInput on any failure.
 */
#include "platform/SMediaInput.h"

#include <cstdio>

extern "C" {
#include <libavformat/avformat.h>
}

#include "core/SFile.h"

namespace
{
constexpr int IO_BUFFER_BYTES = 32768;

int ReadInput(void* opaque, uint8_t* buffer, int size)
{
    const int got = static_cast<SFile*>(opaque)->ReadRaw(buffer, size);
    // A read of zero or fewer bytes is reported as end of file, so an SFile read error also ends
    // the stream.
    return got > 0 ? got : AVERROR_EOF;
}

int64_t SeekInput(void* opaque, int64_t offset, int whence)
{
    SFile& file = *static_cast<SFile*>(opaque);
    // AVSEEK_FORCE is masked off so that a forced seek is handled like any other; AVSEEK_SIZE asks
    // only for the size and does not move.
    switch (whence & ~AVSEEK_FORCE)
    {
    case AVSEEK_SIZE:
        return file.GetSize64();
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += file.Tell64();
        break;
    case SEEK_END:
        offset += file.GetSize64();
        break;
    default:
        return -1;
    }
    if (offset < 0)
        return -1;
    return file.Seek64(offset);
}
}  // namespace

bool SOpenMediaInput(SFile* file, const char* name, AVIOContext** input, AVFormatContext** format)
{
    *input = nullptr;
    *format = nullptr;
    uint8_t* ioBuffer = static_cast<uint8_t*>(av_malloc(IO_BUFFER_BYTES));
    if (ioBuffer)
    {
        *input = avio_alloc_context(ioBuffer, IO_BUFFER_BYTES, 0, file, ReadInput, nullptr, SeekInput);
        if (!*input)
            av_free(ioBuffer);
    }
    AVFormatContext* opened = *input ? avformat_alloc_context() : nullptr;
    if (!opened)
    {
        SCloseMediaInput(input, format);
        return false;
    }
    opened->pb = *input;
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    // A failed open frees the context and clears the pointer.
    if (avformat_open_input(&opened, name, nullptr, nullptr) < 0)
    {
        SCloseMediaInput(input, format);
        return false;
    }
    *format = opened;
    return true;
}

void SCloseMediaInput(AVIOContext** input, AVFormatContext** format)
{
    // Frees the context and clears the pointer; the custom input stays ours.
    avformat_close_input(format);
    if (*input)
    {
        av_freep(&(*input)->buffer);
        avio_context_free(input);
    }
}
