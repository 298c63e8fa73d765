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
