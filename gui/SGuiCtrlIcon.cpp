#include "gui/SGuiBase.h"

#include "gui/SGui.h"
#include "platform/SGpu.h"

SSurface* SGuiBase::SetIcon(int resourceId)
{
    SSurface* old = m_icon;
    const bool oldOwned = m_iconOwned;
    SGui* window = GetWindow();
    m_icon = window ? window->m_gpu.CreateSurfaceFromResource(resourceId) : nullptr;
    m_iconOwned = m_icon != nullptr;
    if (!old || !oldOwned)
        return old;
    // An icon this control made outside a window stays with the renderer
    // that made it, which frees it with its surfaces.
    if (window)
        window->m_gpu.DeleteSurface(old);
    return nullptr;
}
