/*
 * Releases a held library and removes its temporary copy on unload; the destructor runs the same
 * Unload.
 */
#include "core/SDll.h"

SDll::~SDll()
{
    Unload();
}

bool SDll::Unload()
{
    if (!m_module || !FreeLibrary(m_module))
        return false;
    m_module = nullptr;
    if (!m_tempPath.IsEmpty()) {
        if (!DeleteFileA(m_tempPath)) {
            int attributes = m_disk.GetAttributes(m_tempPath);
            if (attributes != -1 && (attributes & SDisk::ATTRIBUTE_READONLY)) {
                SetFileAttributesA(m_tempPath, FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(m_tempPath);
            }
        }
        // The path is emptied even when the second delete fails.
        m_tempPath.Set("");
    }
    return true;
}
