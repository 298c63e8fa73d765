/*
 * Reads the modifier keys and the primary mouse button from the asynchronous key state at the
 * moment of the call; a negative value, meaning the top bit is set, means the key is down.
 */
#include "platform/SModifierKeys.h"

#include <windows.h>

int SGetModifierKeys()
{
    const bool shift = GetAsyncKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetAsyncKeyState(VK_CONTROL) < 0;
    const bool alt = GetAsyncKeyState(VK_MENU) < 0;
    int keys = 0;
    if (shift)
        keys |= MODIFIER_SHIFT;
    if (ctrl && !alt)
        keys |= MODIFIER_CTRL;
    if (alt)
        keys |= MODIFIER_ALT;
    return keys;
}

bool SIsLeftButtonDown()
{
    // The asynchronous key state reports the physical buttons.
    const int key = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}
