#pragma once

#include <cstdint>

class SImage;

// The colour picker's arithmetic, apart from its window: the hue, saturation
// and value of a colour, the hue strip and the saturation/value plane as
// pixels, where the strip's rows and arrows lie, and how the picker's rows
// turn an entered text into a colour. Colours are 0xAABBGGRR.

// The strip's size and the columns that show the hues (the rest is grey).
constexpr int COLOR_STRIP_WIDTH = 40;
constexpr int COLOR_STRIP_HEIGHT = 256;
constexpr int COLOR_STRIP_FIRST_COLUMN = 11;
constexpr int COLOR_STRIP_LAST_COLUMN = 29;
constexpr uint32_t COLOR_STRIP_BACK = 0x3C3C3C;
// The plane: saturation grows to the right, value upwards.
constexpr int COLOR_PLANE_SIZE = 256;

struct COLOR_HSV
{
    int hue;         // 0 .. 359
    int saturation;  // 0 .. 255
    int value;       // 0 .. 255
};

// Hue, saturation and value of the colour's red, green and blue bytes: the
// hue in whole degrees (0 for a grey; red wins a tie with green, green one
// with blue), the saturation as (max - min) / max in 0 .. 255 (0 for black)
// and the value as the largest byte.
COLOR_HSV SColorToHSV(uint32_t color);

// The hue the strip shows at row y (kept within the strip): 359 at the top,
// 0 at the bottom.
int SColorStripHue(int y);
// The row of the strip's arrow tips for the hue: 1 for 359, 256 for 0, one
// row below the row that picks the hue.
int SColorStripArrowY(int hue);

// The strip: 40 x 256, opaque, grey with the hues in columns 11 to 29 at
// full saturation and value. False (image empty) without memory.
bool SColorFillStrip(SImage* image);
// The plane for the hue: 256 x 256, opaque, pixel (x, y) the colour of
// saturation x and value 255 - y; an image of that size is reused. False
// without memory.
bool SColorFillPlane(SImage* image, int hue);
// The pixel at (x, y), kept inside the image, as 0xAABBGGRR; 0 for an empty
// image.
uint32_t SColorPixelAt(const SImage& image, int x, int y);

// The colour the picker keeps when given one: without alpha only its red,
// green and blue; otherwise, with keepAlpha, the given colour with the kept
// colour's alpha byte; else the given colour itself.
uint32_t SColorToKeep(uint32_t color, uint32_t kept, bool noAlpha, bool keepAlpha);
// The colour with byte n (0 red, 1 green, 2 blue, 3 alpha) replaced by the
// low 8 bits of the value.
uint32_t SColorWithByte(uint32_t color, int n, int32_t value);
// An entered hexadecimal colour: cut to 6 digits (8 with alpha), padded with
// '0' on the right; accepted only when every digit is hexadecimal, which is
// when reading it and writing it back gives the same text (letter case
// aside). False leaves the colour alone.
bool SColorFromHexEntry(const char* text, bool withAlpha, uint32_t* color);
