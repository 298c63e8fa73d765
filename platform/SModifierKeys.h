#pragma once

// Bits of SGetModifierKeys.
enum
{
    MODIFIER_SHIFT = 0x1,
    // Ctrl without Alt: Ctrl together with Alt (as AltGr produces it) counts
    // as Alt alone.
    MODIFIER_CTRL = 0x2,
    MODIFIER_ALT = 0x4,
};

// The modifier keys held at the moment of the call, from the asynchronous
// key state; callable from any thread.
int SGetModifierKeys();

// The logical left mouse button (the primary button, which is the physical
// right one when the buttons are swapped) is held down; callable from any
// thread. Loops that track a drag without messages poll it.
bool SIsLeftButtonDown();
