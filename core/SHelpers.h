#pragma once

// True for the ASCII letters and the Windows-1252 letters the text editor
// treats as word characters: 0x8C, 0x9C, 0xC0-0xC4, 0xC7-0xCF, 0xD1-0xD6,
// 0xD9-0xDC, 0xE0-0xE4, 0xE7-0xEF, 0xF1-0xF6, 0xF9-0xFC.
bool SIsAlpha(unsigned char c);

// A program identifier: not empty, only ASCII letters, digits and
// underscores, not starting with a digit, not only underscores, not ending
// with an underscore. A null text is not one.
bool SIsIdentifier(const char* text);

// An upper-case constant name: not empty, only ASCII digits, capitals and
// underscores, at least one letter, not starting with a digit, not ending
// with an underscore.
bool SIsConstantName(const char* text);

// Texture sizes: n itself when it is a positive power of two, else the
// smallest power of two above n (0 and negative n give 1), never more than
// 0x1000000.
int SNextPowerOfTwo(int n);
