#pragma once

#include <cstdint>

// Window styles (the 64-bit style word of a toolkit window).
constexpr uint64_t GUI_STYLE_BORDER = 0x1;
constexpr uint64_t GUI_STYLE_CAPTION = 0x2;   // counts only with GUI_STYLE_BORDER
constexpr uint64_t GUI_STYLE_MINIMIZE = 0x4;
constexpr uint64_t GUI_STYLE_MAXIMIZE = 0x8;
constexpr uint64_t GUI_STYLE_CLOSE = 0x10;
constexpr uint64_t GUI_STYLE_RESIZE = 0x20;
constexpr uint64_t GUI_STYLE_TOOL = 0x40;     // WS_EX_TOOLWINDOW
constexpr uint64_t GUI_STYLE_TOPMOST = 0x80;  // WS_EX_TOPMOST
constexpr uint64_t GUI_STYLE_CHILD = 0x100;   // WS_CHILD; never disabled by a modal loop
constexpr uint64_t GUI_STYLE_TRAY = 0x200;    // notification-area icon and hide button
// No meaning to the window itself: marks the popup windows of menus.
constexpr uint64_t GUI_STYLE_MENU = 0x400;
