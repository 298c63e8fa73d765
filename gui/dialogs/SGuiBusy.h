#pragma once

#include <cstdint>

#include "gui/SGui.h"

class SGuiBase;
class SThread;

// A modal dialog that runs a worker while it is shown and shows the
// worker's progress ("Downloading... n%", "Installing...") until the worker
// ends; the user cannot close it. The caller runs DoModal, then reads the
// worker's own result. A loop that ends first (a quit) asks the worker to
// stop and waits up to SThread::STOP_WAIT, then terminates it.
class SGuiBusy : public SGui
{
public:
    SGuiBusy();

    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;

    // Builds the hidden dialog over the owner's window for the worker (not
    // owned; null: the dialog waits for the caller's EndModal). False when
    // the layout cannot be built.
    bool Create(const char* caption, SGui* owner, SThread* thread);

    SThread* m_thread;
    // The label "MSG"; cleared when the window is destroyed.
    SGuiBase* m_message;
};
