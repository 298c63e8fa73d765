#include "tests/platform/HeldKeys.h"

#include "tests/platform/PumpGuiMessages.h"

namespace
{
void SendKey(WORD key, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(input));
}

bool KeysAre(const std::vector<WORD>& keys, bool down)
{
    for (WORD key : keys)
    {
        if (((GetAsyncKeyState(key) & 0x8000) != 0) != down)
            return false;
    }
    return true;
}
}  // namespace

void ReadPendingDisplayEvents()
{
    POINT ignored;
    GetCursorPos(&ignored);
    PumpGuiMessages();
}

HeldKeys::HeldKeys(std::vector<WORD> keys) : m_keys(std::move(keys))
{
    ReadPendingDisplayEvents();
    // A focus change still under way when the window was only just shown
    // may take the keys back once more: each pass reads the X server's
    // events to the end before it looks.
    for (int pass = 0; pass < 5 && !KeysAre(m_keys, true); pass++)
    {
        for (WORD key : m_keys)
        {
            if (!(GetAsyncKeyState(key) & 0x8000))
                SendKey(key, false);
        }
        ReadPendingDisplayEvents();
    }
}

HeldKeys::~HeldKeys()
{
    for (WORD key : m_keys)
        SendKey(key, true);
    for (int i = 0; i < 200 && !KeysAre(m_keys, false); i++)
    {
        PumpGuiMessages();
        Sleep(5);
    }
}

bool HeldKeys::Held() const
{
    return KeysAre(m_keys, true);
}
