#pragma once

#include <cstdint>

#include "core/SString.h"

// Colours are 32-bit values 0xAABBGGRR (red in the low byte). Hue-based
// colours pack the hue in degrees in bits 16 and up (0 to 359; larger values
// count as 359), the saturation in bits 8 to 15 and the lightness (HSL) or
// value (HSV) in bits 0 to 7, both 0 to 255.

// SString::FromRGB and SString::FromRGBA (declared with SString) are defined
// with these conversions.

// Exactly six hexadecimal digits rrggbb give 0x00BBGGRR; any other length
// (or a null text) gives 0. A pair that does not start with a hexadecimal
// digit reads as 0; a pair whose second byte is not one reads as its first
// digit alone.
uint32_t SHexToRGB(const char* text);
// Exactly eight digits rrggbbaa give 0xAABBGGRR; any other length gives 0.
uint32_t SHexToRGBA(const char* text);

// Packed hue, saturation, lightness to 0x00BBGGRR.
uint32_t SHSLToRGB(uint32_t hsl);
// One channel of the HSL conversion, 0 to 1, for hue offset t.
float SHueToChannel(float p, float q, float t);
// Packed hue, saturation, value to 0x00BBGGRR.
uint32_t SHSVToRGB(uint32_t hsv);
