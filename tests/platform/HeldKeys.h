#pragma once

// Keys held down through real input, for tests on a desktop of their own.

#include <windows.h>

#include <vector>

// Holds the keys down for its lifetime, pressed by this thread (the one that
// reads them), and releases them at its end.
//
// Wine sets its key state back to the X server's keymap whenever the server
// reports one, which it does after every focus change and pointer crossing
// ("X11DRV_KeymapNotify Adjusting state" in Wine's keyboard trace), and
// SendInput never presses the X server's keys: a window shown or activated
// just before the press takes the keys back up once its focus event is read.
// So the keys go down only after the X server's events so far have been
// read, and are checked again after the events their own press brought.
class HeldKeys
{
public:
    explicit HeldKeys(std::vector<WORD> keys);
    ~HeldKeys();
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

    // Every key is down in the asynchronous key state.
    bool Held() const;

private:
    std::vector<WORD> m_keys;
};

// Reads every event the X server has sent this thread so far: a pointer
// query is a round trip on the thread's connection, after which the next
// look at the message queue handles the events that came before its answer.
void ReadPendingDisplayEvents();
