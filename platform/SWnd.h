#pragma once

#include <windows.h>

#include <cstdint>

#include "core/SArray.h"
#include "core/SMap.h"
#include "core/Types.h"

// Private window messages of the hidden windows. Every argument is an
// integer, so the sender may be another process that found the window by its
// class and name.
enum
{
    // To the application window: wParam GUI_ACTIVATE_FORWARD asks the running
    // instance to come forward.
    GUI_MSG_ACTIVATE = WM_APP + 500,
    // An SWnd to itself when a transfer closes: wParam the target given at
    // open, lParam the address of the transfer buffer (valid only during the
    // call).
    GUI_MSG_TRANSFER_DONE = WM_APP + 502,
    // wParam target (64-bit), lParam byte count (low 32 bits); answers the
    // transfer handle (slot + 1), or 0.
    GUI_MSG_TRANSFER_OPEN = WM_APP + 503,
    // wParam handle, lParam one 32-bit word (low 32 bits).
    GUI_MSG_TRANSFER_WRITE = WM_APP + 504,
    // wParam handle, lParam the 64-bit value stored in the buffer's header.
    GUI_MSG_TRANSFER_CLOSE = WM_APP + 505,
    // From the application window to the window that holds the mouse capture
    // through it: wParam the capture button, lParam the point (x low, y high,
    // 16 bits each) in that window's client coordinates.
    GUI_MSG_CAPTURE_MOVE = WM_APP + 1001,
    GUI_MSG_CAPTURE_UP = WM_APP + 1002,
    GUI_MSG_CAPTURE_LOST = WM_APP + 1003,
};

// wParam of GUI_MSG_ACTIVATE that brings the running instance forward.
constexpr WPARAM GUI_ACTIVATE_FORWARD = 3;

// Byte layout of a transfer buffer as GUI_MSG_TRANSFER_DONE hands it over:
// the byte count given at open (32 bits), the value given at close (64 bits),
// 4 zero bytes, then the data area of count / 4 + 1 words, each written most
// significant byte first. Header fields are little-endian.
constexpr int TRANSFER_HEADER_SIZE = 16;
constexpr int TRANSFER_COUNT_OFFSET = 0;
constexpr int TRANSFER_VALUE_OFFSET = 4;

// Window class of every hidden window.
constexpr const char* SWND_CLASS_NAME = "TAVRIK_WND";

// A hidden message window: the target that a second start of the program
// finds, the holder of the mouse capture (SWndApp), and the receiver of byte
// blocks sent through the transfer messages.
//
// Created, used and destroyed on one thread; its window procedure runs there.
class SWnd
{
public:
    SWnd();
    // Hides and destroys the window (which unregisters it), then frees the
    // buffers of transfers still open, without delivering them.
    virtual ~SWnd();
    // SetWindowTextA; true on success.
    virtual bool SetText(const char* text);
    // The transfer messages and WM_DESTROY; everything else DefWindowProcA.
    // Overrides handle GUI_MSG_TRANSFER_DONE and must copy what they keep
    // before returning.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Creates the window of class SWND_CLASS_NAME (a popup without a parent,
    // else a child) and registers it. False when this object already has a
    // window or the window cannot be created.
    bool Create(const char* name, HWND parent);
    // Screen point to client coordinates in place; false (unchanged) when
    // ScreenToClient fails.
    bool MapFromScreen(VEC2* point) const;
    // Removes the object from g_wndMap and from its thread's record; the
    // search is by value, so it works after the handle is gone.
    void Unregister();

    HWND GetHandle() const { return m_hwnd; }
    DWORD GetThreadId() const { return m_threadId; }
    // Slots ever used (open or free); slots are reused, never removed.
    int GetTransferSlotCount() const { return m_transferBuffers.GetCount(); }

protected:
    DWORD m_threadId;
    HWND m_hwnd;

private:
    LRESULT OpenTransfer(uint64_t target, uint32_t byteCount);
    void WriteTransfer(WPARAM handle, uint32_t word);
    void CloseTransfer(WPARAM handle, uint64_t value);
    // Slot index of a handle naming an open transfer, or -1.
    int OpenSlotOf(WPARAM handle) const;

    // Parallel per-slot arrays; a slot is free when buffer and cursor are null.
    SArray<unsigned char*> m_transferBuffers;
    SArray<unsigned int> m_transferSizes;
    SArray<unsigned char*> m_transferCursors;
    SArray<uint64_t> m_transferTargets;
};

// Bytes of a transfer buffer for a byte count: header, count / 4 words and
// one more. Computed in size_t: a count near 4 GB must not wrap around.
size_t STransferBufferSize(uint32_t byteCount);

// Every hidden window of the process, guarded by g_wndMapLock. Lock order:
// g_wndMapLock before g_threadMapLock. The framework's start-up initialises
// the lock before any window exists and deletes it after the last one.
extern SMap<HWND, SWnd*> g_wndMap;
extern CRITICAL_SECTION g_wndMapLock;

// Window procedure of SWND_CLASS_NAME: hands the message to the registered
// object (and unregisters it after WM_DESTROY), or to DefWindowProcA for a
// window not registered (yet).
LRESULT CALLBACK SWndWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers SWND_CLASS_NAME for the instance, with the given class cursor
// (the framework passes its arrow cursor); hidden windows are then created
// on that instance. False when RegisterClassExA fails.
bool SRegisterWndClass(HINSTANCE instance, HCURSOR cursor);
// UnregisterClassA of SWND_CLASS_NAME for the instance it was registered on.
void SUnregisterWndClass();
