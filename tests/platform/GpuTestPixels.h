#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class SGpu;

// A renderer's target as read through a Direct3D staging copy of the
// texture under its bitmap: independent of Direct2D's own copy operations.
struct TargetPixels
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;

    // Channel of the pixel: 0 blue, 1 green, 2 red, 3 alpha.
    int At(int x, int y, int channel) const { return bgra[(static_cast<size_t>(y) * width + x) * 4 + channel]; }
    int Red(int x, int y) const { return At(x, y, 2); }
    int Green(int x, int y) const { return At(x, y, 1); }
    int Blue(int x, int y) const { return At(x, y, 0); }
};

// Reads the target outside a frame; false when Direct3D refuses.
bool ReadTargetPixels(SGpu& gpu, TargetPixels* pixels);

// What the screen shows in the rectangle, row by row, as 0x00RRGGBB, read
// through the screen's device context (under Wine: the X server's pixels).
std::vector<uint32_t> ReadScreen(int x, int y, int width, int height);

// A window reaches the screen some frames after it is shown (under Xvfb, once
// the X server has mapped it). Draws a frame and reads the rectangle from the
// screen until the probe pixel (relative to the rectangle) shows the colour,
// or for ten seconds at most; returns the last reading.
std::vector<uint32_t> DrawUntilOnScreen(const std::function<void()>& drawFrame, int x, int y, int width, int height,
                                        int probeX, int probeY, uint32_t colour);
