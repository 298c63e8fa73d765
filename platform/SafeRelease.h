#pragma once

// Releases a COM object the caller holds and clears the pointer; nothing for
// a null pointer.
template <class T>
void SafeRelease(T*& object)
{
    if (object)
    {
        object->Release();
        object = nullptr;
    }
}
