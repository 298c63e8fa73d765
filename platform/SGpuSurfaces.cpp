// The renderer's surfaces and effects: the address-sorted surface list, the
// default effect, the list of effects made for the renderer, and their
// device objects across resource creation and device loss.

#include "platform/SGpu.h"

#include <new>

#include "platform/SImage.h"
#include "platform/SShader.h"
#include "platform/SSurface.h"

// FindInsertPos gives the place that keeps m_surfaces in address order, which the FindSorted
// lookup in DeleteSurface depends on; every Create method below adds through here.
void SGpu::InsertSurface(SSurface* surface)
{
    m_surfaces.InsertAt(surface, m_surfaces.FindInsertPos(surface));
}

SSurface* SGpu::CreateSurface(SImage* image)
{
    // Without a device context nothing is made, and a null or empty image is refused; the image
    // stays the caller's.
    if (!m_context || !image || image->IsEmpty())
        return nullptr;
    SSurface* surface = new (std::nothrow) SSurface(this, image, false, false);
    if (surface)
        InsertSurface(surface);
    return surface;
}

SSurface* SGpu::CreateSurfaceCopy(SImage* image)
{
    if (!m_context || !image || image->IsEmpty())
        return nullptr;
    SSurface* surface = new (std::nothrow) SSurface(this, image, true, true);
    if (surface)
        InsertSurface(surface);
    return surface;
}

SSurface* SGpu::CreateSurfaceOwning(SImage* image)
{
    // Unlike the two methods above, the image is deleted on every refusal, including when the
    // surface cannot be allocated, so the caller never keeps it after the call.
    if (!m_context || !image || image->IsEmpty())
    {
        delete image;
        return nullptr;
    }
    SSurface* surface = new (std::nothrow) SSurface(this, image, true, false);
    if (!surface)
    {
        delete image;
        return nullptr;
    }
    InsertSurface(surface);
    return surface;
}

SSurface* SGpu::CreateSurfaceFromResource(int id)
{
    if (!m_context || id == 0)
        return nullptr;
    SSurface* surface = new (std::nothrow) SSurface(this, id);
    if (surface)
        InsertSurface(surface);
    return surface;
}

// The rectangle is given in the current drawing transform; both corners are mapped to device
// pixels and rounded, and the result is normalised so a mirroring transform still yields a
// positive size.
SSurface* SGpu::CreateSurfaceFromTarget(const REC2* rect)
{
    if (!m_context || !rect)
        return nullptr;
    const D2D1_POINT_2F first = m_transform.TransformPoint(
        D2D1::Point2F(static_cast<float>(rect->x), static_cast<float>(rect->y)));
    const D2D1_POINT_2F second = m_transform.TransformPoint(
        D2D1::Point2F(static_cast<float>(rect->x + rect->w), static_cast<float>(rect->y + rect->h)));
    const int x1 = SRoundHalfUp(first.x);
    const int y1 = SRoundHalfUp(first.y);
    const int x2 = SRoundHalfUp(second.x);
    const int y2 = SRoundHalfUp(second.y);
    // Example: a scale of 2 maps (10, 20, 30, 40) to corners (20, 40) and (80, 120), giving x 20,
    // y 40, w 60, h 80; swapped corners take the smaller one as origin.
    const REC2 device = {x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x2 > x1 ? x2 - x1 : x1 - x2,
                         y2 > y1 ? y2 - y1 : y1 - y2};

    // The capture reads the target as drawn so far, which pushed clips would
    // hold back: take them off and put them back exactly as they were.
    CLIP_STACK* clips = nullptr;
    // Each rectangle on the stack was pushed once, so popping that many empties the context's
    // clips; an empty stack is installed while the saved one is held in clips.
    if (!m_clipStack->rects.IsEmpty())
    {
        for (int i = 0; i < m_clipStack->rects.GetCount(); i++)
            m_context->PopAxisAlignedClip();
        clips = m_clipStack;
        m_clipStack = new CLIP_STACK;
    }

    SImage* image = new (std::nothrow) SImage;
    SSurface* surface = nullptr;
    // The image goes to the surface on success and is deleted on each failure path.
    if (image && CaptureToImage(image, &device))
    {
        surface = new (std::nothrow) SSurface(this, image, true, false);
        if (surface)
            InsertSurface(surface);
        else
            delete image;
    }
    else
    {
        delete image;
    }

    if (clips)
    {
        ClearClipStack(m_clipStack);
        delete m_clipStack;
        m_clipStack = clips;
        // The clips are pushed back bottom first, each under the transform it was pushed with, and
        // the current transform is set again afterwards.
        for (int i = 0; i < clips->rects.GetCount(); i++)
        {
            const REC2* clip = clips->rects[i];
            m_context->SetTransform(*clips->transforms[i]);
            m_context->PushAxisAlignedClip(
                D2D1::RectF(static_cast<float>(clip->x), static_cast<float>(clip->y),
                            static_cast<float>(clip->x + clip->w), static_cast<float>(clip->y + clip->h)),
                D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
        }
        m_context->SetTransform(m_transform);
    }
    return surface;
}

// Null, or a surface not in this renderer's list, gives false and is not deleted; otherwise it
// leaves the list and every effect's inputs before it is destroyed.
bool SGpu::DeleteSurface(SSurface* surface)
{
    if (!surface)
        return false;
    const int index = m_surfaces.FindSorted(surface);
    if (index < 0)
        return false;
    m_surfaces.RemoveAt(index);
    DetachSurface(surface);
    delete surface;
    return true;
}

void SGpu::DetachSurface(SSurface* surface)
{
    if (m_defaultEffect)
        m_defaultEffect->RemoveInput(surface);
    for (SShader* effect : m_effects)
        effect->RemoveInput(surface);
}

void SGpu::AddEffect(SShader* effect)
{
    // An effect of another renderer would leave this list dangling when its
    // deletion takes it off its own renderer's list.
    if (effect && effect->GetGpu() == this && m_effects.Find(effect) < 0)
        m_effects.Add(effect);
}

// Besides leaving the list, the effect is taken off as follower of the default effect and of every
// remaining listed effect, so none keeps pointing at it.
void SGpu::RemoveEffect(SShader* effect)
{
    m_effects.RemoveAt(m_effects.Find(effect));
    if (m_defaultEffect)
        m_defaultEffect->RemoveFollower(effect);
    for (SShader* other : m_effects)
        other->RemoveFollower(effect);
}

bool SGpu::CanDrawEffects() const
{
    return m_defaultEffect && m_defaultEffect->GetEffect();
}

void SGpu::CreateDefaultEffect()
{
    if (m_defaultEffect)
        return;
    m_defaultEffect = SShader::Create(this, SHADER_BLEND);
    // The renderer's own: deleted by Release, unlike the listed effects.
    m_effects.RemoveAt(m_effects.Find(m_defaultEffect));
}

// Surfaces get their device objects before any effect is rebuilt; ReleaseSurfacesAndEffects goes
// in the opposite order, effects first and surface bitmaps last.
void SGpu::RebuildSurfacesAndEffects()
{
    for (int i = 0; i < m_surfaces.GetCount(); i++)
        m_surfaces[i]->Create();
    if (m_defaultEffect)
        m_defaultEffect->CreateEffect();
    for (int i = 0; i < m_effects.GetCount(); i++)
        m_effects[i]->CreateEffect();
}

void SGpu::ReleaseSurfacesAndEffects()
{
    for (int i = 0; i < m_effects.GetCount(); i++)
        m_effects[i]->ReleaseEffect();
    if (m_defaultEffect)
        m_defaultEffect->ReleaseEffect();
    for (int i = 0; i < m_surfaces.GetCount(); i++)
        m_surfaces[i]->ReleaseBitmaps();
}

void SGpu::DeleteSurfacesAndEffects()
{
    // Input surfaces went with the effects' device objects, so no effect
    // holds one of the surfaces deleted here.
    SShader* defaultEffect = m_defaultEffect;
    // The member is cleared before the delete, so RemoveEffect, reached when an effect is deleted,
    // does not call into the default effect while it is being destroyed. Listed effects are not
    // deleted here.
    m_defaultEffect = nullptr;
    delete defaultEffect;
    m_surfaces.DeleteAll();
}
