// Scaling of SImage through swscale, used while the FFmpeg service runs.
#include "platform/SImage.h"

extern "C" {
#include <libswscale/swscale.h>
}

uint8_t* SImage::ScaleWithSwscale(const uint8_t* pixels, int srcW, int srcH, int dstW, int dstH)
{
    if (!pixels || !IsSizeAllowed(srcW, srcH) || !IsSizeAllowed(dstW, dstH))
        return nullptr;
    // The pixels are R, G, B, A; swscale is told BGRA on both sides, which
    // treats the four channels alike and leaves their order as it was.
    SwsContext* context = sws_getContext(srcW, srcH, AV_PIX_FMT_BGRA, dstW, dstH, AV_PIX_FMT_BGRA, SWS_BILINEAR,
                                         nullptr, nullptr, nullptr);
    if (!context)
        return nullptr;
    uint8_t* result = AllocPixels(static_cast<size_t>(dstW) * static_cast<size_t>(dstH) * 4);
    if (result)
    {
        const uint8_t* const sourcePlanes[1] = {pixels};
        const int sourceStrides[1] = {srcW * 4};
        uint8_t* const destinationPlanes[1] = {result};
        const int destinationStrides[1] = {dstW * 4};
        sws_scale(context, sourcePlanes, sourceStrides, 0, srcH, destinationPlanes, destinationStrides);
    }
    sws_freeContext(context);
    return result;
}
