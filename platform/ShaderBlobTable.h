#pragma once

// The compiled pixel shaders of the custom effects, indexed by effect index
// (0x00 to 0x0B; 0x08 has a shader but no effect class). Each entry points to
// the compressed size, an unsigned little-endian 32-bit value, followed by
// that many bytes of a zlib stream (2-byte header, deflate data, Adler-32)
// that inflates to the DXBC container of a ps_4_0 pixel shader.
//
// The table is generated at build time from platform/shaders/*.hlsl; the
// shaders are inflated only when an effect of their class is initialised.
constexpr int SHADER_BLOB_COUNT = 12;

extern const unsigned char* const ShaderBlobTable[SHADER_BLOB_COUNT];
