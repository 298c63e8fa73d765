/*
 * Routes every window of the hidden class through g_wndMap to its SWnd, and rebuilds byte blocks
 * that arrive as integer-only messages. Create adds the object to g_wndMap and to its thread's
 * record, and SWndWindowProc removes both entries after WM_DESTROY through Unregister, which takes
 * the two locks in Create's order. A transfer is opened, written one word per message, then
 * closed. Closing hands the buffer to WndProc as GUI_MSG_TRANSFER_DONE and then frees it.
 */
#include "platform/SWnd.h"

#include <cstdlib>
#include <cstring>

#include "core/SThread.h"

SMap<HWND, SWnd*> g_wndMap;
CRITICAL_SECTION g_wndMapLock;

namespace
{
HINSTANCE s_classInstance = nullptr;

HINSTANCE ClassInstance()
{
    // Falls back to the executable's module when no class registration is remembered.
    return s_classInstance ? s_classInstance : GetModuleHandleA(nullptr);
}
}  // namespace

size_t STransferBufferSize(uint32_t byteCount)
{
    // Example: a count of 10 gives 16 + 8 + 4 = 28 bytes, a 12-byte data area; a count of 8 also
    // gives 28, so one spare word always follows the data.
    return TRANSFER_HEADER_SIZE + static_cast<size_t>(byteCount / 4) * 4 + 4;
}

bool SRegisterWndClass(HINSTANCE instance, HCURSOR cursor)
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = SWndWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = cursor;
    windowClass.lpszClassName = SWND_CLASS_NAME;
    if (!RegisterClassExA(&windowClass))
        return false;
    s_classInstance = instance;
    return true;
}

void SUnregisterWndClass()
{
    UnregisterClassA(SWND_CLASS_NAME, ClassInstance());
    s_classInstance = nullptr;
}

LRESULT CALLBACK SWndWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    SWnd* window = nullptr;
    // Only the lookup is locked: the object's procedure may create or destroy
    // hidden windows itself.
    SRegistryEnter(&g_wndMapLock);
    // A handle not in the map, as during CreateWindowExA before Create adds it, gets
    // DefWindowProcA.
    g_wndMap.Get(hwnd, &window);
    SRegistryLeave(&g_wndMapLock);
    if (!window)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const LRESULT result = window->WndProc(message, wParam, lParam);
    // Unregistered only after the object's own handling, so WM_DESTROY still reaches it; the
    // object itself is not deleted here.
    if (message == WM_DESTROY)
        window->Unregister();
    return result;
}

SWnd::SWnd() : m_threadId(0), m_hwnd(nullptr)
{
}

SWnd::~SWnd()
{
    // This sends WM_DESTROY while the base destructor runs, so SWnd::WndProc handles it rather
    // than an override, and SWndWindowProc then unregisters the object.
    if (m_hwnd)
    {
        ShowWindow(m_hwnd, SW_HIDE);
        DestroyWindow(m_hwnd);
    }
    for (unsigned char* buffer : m_transferBuffers)
        std::free(buffer);
}

bool SWnd::SetText(const char* text)
{
    return SetWindowTextA(m_hwnd, text) != FALSE;
}

bool SWnd::Create(const char* name, HWND parent)
{
    if (m_hwnd)
        return false;
    m_threadId = 0;
    // Position and size are zero; the popup style applies only without a parent.
    HWND hwnd = CreateWindowExA(0, SWND_CLASS_NAME, name, parent ? 0 : WS_POPUP, 0, 0, 0, 0, parent, nullptr,
                                ClassInstance(), nullptr);
    if (!hwnd)
        return false;
    m_hwnd = hwnd;
    m_threadId = GetWindowThreadProcessId(hwnd, nullptr);

    SRegistryEnter(&g_wndMapLock);
    SRegistryEnter(&g_threadMapLock);
    // Both maps change under both locks, taken in the same order as in Unregister.
    g_wndMap.Add(hwnd, this);
    // A thread without a record (not started through SThread, not the main
    // thread) has only the process-wide entry.
    SThreadWindows* record = nullptr;
    if (g_threadMap.Get(m_threadId, &record) && record)
        record->wndMap.Add(hwnd, this);
    SRegistryLeave(&g_threadMapLock);
    SRegistryLeave(&g_wndMapLock);
    return true;
}

bool SWnd::MapFromScreen(VEC2* point) const
{
    POINT converted = {point->x, point->y};
    if (!ScreenToClient(m_hwnd, &converted))
        return false;
    point->x = converted.x;
    point->y = converted.y;
    return true;
}

void SWnd::Unregister()
{
    SRegistryEnter(&g_wndMapLock);
    SRegistryEnter(&g_threadMapLock);
    // Breaking right after Remove keeps the loop from advancing an iterator of the changed map.
    for (auto entry = g_wndMap.begin(); entry != g_wndMap.end(); ++entry)
    {
        if (entry->second == this)
        {
            g_wndMap.Remove(entry->first);
            break;
        }
    }
    SThreadWindows* record = nullptr;
    if (g_threadMap.Get(m_threadId, &record) && record)
    {
        for (auto entry = record->wndMap.begin(); entry != record->wndMap.end(); ++entry)
        {
            if (entry->second == this)
            {
                record->wndMap.Remove(entry->first);
                break;
            }
        }
    }
    SRegistryLeave(&g_threadMapLock);
    SRegistryLeave(&g_wndMapLock);
}

LRESULT SWnd::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_DESTROY clears the field, but the window lives until the procedure
    // returns: the default handling still gets its handle.
    HWND hwnd = m_hwnd;
    switch (message)
    {
    case WM_DESTROY:
        m_hwnd = nullptr;
        break;
    case GUI_MSG_TRANSFER_OPEN:
        // No DefWindowProcA here: the sender reads the handle as the message's result.
        return OpenTransfer(static_cast<uint64_t>(wParam), static_cast<uint32_t>(lParam));
    case GUI_MSG_TRANSFER_WRITE:
        WriteTransfer(wParam, static_cast<uint32_t>(lParam));
        break;
    case GUI_MSG_TRANSFER_CLOSE:
        CloseTransfer(wParam, static_cast<uint64_t>(lParam));
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int SWnd::OpenSlotOf(WPARAM handle) const
{
    // With three slots, handle 3 names slot 2 and handles 0 and 4 give -1; a slot whose buffer
    // CloseTransfer has cleared is refused as well, so its own delivery cannot write to it or
    // close it again.
    if (handle < 1 || handle > static_cast<WPARAM>(m_transferBuffers.GetCount()))
        return -1;
    const int slot = static_cast<int>(handle - 1);
    return m_transferBuffers[slot] ? slot : -1;
}

LRESULT SWnd::OpenTransfer(uint64_t target, uint32_t byteCount)
{
    if (byteCount == 0)
        return 0;
    // The count comes from any process: a refused allocation refuses the
    // transfer instead of handing out a slot without room.
    unsigned char* buffer = static_cast<unsigned char*>(std::calloc(STransferBufferSize(byteCount), 1));
    if (!buffer)
        return 0;
    // calloc has already zeroed the value field, the 4 padding bytes and the data area.
    std::memcpy(buffer + TRANSFER_COUNT_OFFSET, &byteCount, sizeof(byteCount));

    int slot = 0;
    const int slots = m_transferBuffers.GetCount();
    // The first free slot wins; a slot with a null buffer but a set cursor is still delivering.
    // Example: slots open, free, open give slot 1, answered as handle 2.
    while (slot < slots && (m_transferBuffers[slot] || m_transferCursors[slot]))
        slot++;
    if (slot == slots)
    {
        m_transferBuffers.Add(nullptr);
        m_transferSizes.Add(0);
        m_transferCursors.Add(nullptr);
        m_transferTargets.Add(0);
    }
    m_transferBuffers[slot] = buffer;
    m_transferSizes[slot] = byteCount;
    m_transferCursors[slot] = buffer + TRANSFER_HEADER_SIZE;
    m_transferTargets[slot] = target;
    return slot + 1;
}

void SWnd::WriteTransfer(WPARAM handle, uint32_t word)
{
    const int slot = OpenSlotOf(handle);
    if (slot < 0)
        return;
    unsigned char* cursor = m_transferCursors[slot];
    // For a count of 10 the cursor starts at byte 16 and the end is byte 28, so three words fit
    // and the fourth write is dropped.
    const unsigned char* end = m_transferBuffers[slot] + STransferBufferSize(m_transferSizes[slot]);
    // Writes beyond the data area are dropped: the sender is not trusted.
    if (static_cast<size_t>(end - cursor) < 4)
        return;
    // 0x11223344 is stored as the bytes 11 22 33 44 whatever the machine's byte order.
    cursor[0] = static_cast<unsigned char>(word >> 24);
    cursor[1] = static_cast<unsigned char>(word >> 16);
    cursor[2] = static_cast<unsigned char>(word >> 8);
    cursor[3] = static_cast<unsigned char>(word);
    m_transferCursors[slot] = cursor + 4;
}

void SWnd::CloseTransfer(WPARAM handle, uint64_t value)
{
    const int slot = OpenSlotOf(handle);
    if (slot < 0)
        return;
    unsigned char* buffer = m_transferBuffers[slot];
    // The slot stays taken (cursor set) while the receiver runs, so a transfer
    // opened from inside its handler gets another slot.
    m_transferBuffers[slot] = nullptr;
    std::memcpy(buffer + TRANSFER_VALUE_OFFSET, &value, sizeof(value));
    // Sent synchronously, so the buffer stays allocated while the receiver reads it.
    SendMessageA(m_hwnd, GUI_MSG_TRANSFER_DONE, static_cast<WPARAM>(m_transferTargets[slot]),
                 reinterpret_cast<LPARAM>(buffer));
    // The slot becomes free only after delivery.
    m_transferSizes[slot] = 0;
    m_transferCursors[slot] = nullptr;
    m_transferTargets[slot] = 0;
    std::free(buffer);
}
