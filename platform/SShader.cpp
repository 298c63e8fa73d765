/*
 * Wraps one renderer's Direct2D effect: Create lists the instance with the SGpu and makes the
 * effect, and CreateEffect and ReleaseEffect rebuild and tear it down around device changes.
 * Surfaces given through SetInputSurface are owned until ReleaseEffect deletes them through the
 * renderer, while RemoveInput only forgets them. SetScale and SetOpacity write float properties by
 * index, and a pseudo instance never holds an effect.
 */
#include "platform/SShader.h"

#include <d2d1_1.h>

#include <new>

#include "platform/IShader.h"
#include "platform/SGpu.h"
#include "platform/SGpuApp.h"
#include "platform/SSurface.h"

namespace
{
// Property indexes of the scale properties.
constexpr UINT32 FIRE_SCALE_X = 4;
constexpr UINT32 FIRE_SCALE_Y = 5;
constexpr UINT32 FIRE_RATIO = 6;
constexpr UINT32 RAIN_SCALE_X = 7;
constexpr UINT32 RAIN_SCALE_Y = 8;
constexpr UINT32 OPACITY = 0;

// The value is passed as raw bytes with the unknown property type, so the property at that index
// must hold a 32-bit float.
void SetFloat(ID2D1Effect* effect, UINT32 index, float value)
{
    effect->SetValue(index, D2D1_PROPERTY_TYPE_UNKNOWN, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}
}  // namespace

SShader::SShader(SGpu* gpu, REFCLSID classId)
    : m_external(false), m_pseudo(classId == SHADER_NONE), m_needsBackground(classId == SHADER_SOFTLIGHT),
      m_needsScale(classId == SHADER_FIRE || classId == SHADER_RAIN), m_classId(classId), m_gpu(gpu),
      m_effect(nullptr)
{
}

SShader* SShader::Create(SGpu* gpu, REFCLSID classId)
{
    SShader* shader = new (std::nothrow) SShader(gpu, classId);
    if (!shader)
        return nullptr;
    // Listing comes before CreateEffect, so the renderer knows the instance even when its effect
    // fails; with a null gpu it stays unlisted and without an effect.
    if (gpu)
        gpu->AddEffect(shader);
    shader->CreateEffect();
    return shader;
}

SShader::~SShader()
{
    ReleaseEffect();
    if (m_gpu)
        m_gpu->RemoveEffect(this);
    m_followers.Free();
    m_inputs.Free();
}

void SShader::ForgetRenderer()
{
    ReleaseEffect();
    m_gpu = nullptr;
}

void SShader::RemoveFollower(SShader* follower)
{
    // Walks backwards so that RemoveAt does not shift entries not yet visited; every occurrence is
    // removed.
    for (int i = m_followers.GetCount() - 1; i >= 0; i--)
    {
        if (m_followers[i] == follower)
            m_followers.RemoveAt(i);
    }
}

void SShader::CreateEffect()
{
    if (m_pseudo || m_effect || !m_gpu)
        return;
    if (!m_external)
    {
        bool registered = false;
        if (g_gpuApp)
        {
            // The factory is queried under the device lock of the GPU context, and the lock is
            // released before any registration.
            g_gpuApp->GetDeviceLock().Lock();
            ID2D1Factory1* factory = g_gpuApp->GetD2DFactory();
            ID2D1Properties* properties = nullptr;
            if (factory && SUCCEEDED(factory->GetEffectProperties(m_classId, &properties)) && properties)
            {
                properties->Release();
                registered = true;
            }
            g_gpuApp->GetDeviceLock().Unlock();
        }
        // Wine's factory cannot answer GetEffectProperties at all: the class
        // is then registered again, which Direct2D accepts for a class it has.
        if (!registered && !IShader::Register(m_classId))
            return;
    }
    ID2D1DeviceContext* context = m_gpu->GetDeviceContext();
    // Without a context m_effect stays null; a failed creation is reset to null, so a later
    // CreateEffect tries again.
    if (context && FAILED(context->CreateEffect(m_classId, &m_effect)))
        m_effect = nullptr;
}

void SShader::ReleaseEffect()
{
    if (m_pseudo)
        return;
    // Takes surfaces from the end; RemoveInput drops every copy of a surface, so the loop ends
    // once each distinct surface has been handled.
    while (!m_inputs.IsEmpty())
    {
        SSurface* input = m_inputs[m_inputs.GetCount() - 1];
        RemoveInput(input);
        // Through the renderer, which takes the surface out of every other
        // effect holding it; one made outside its list is deleted here.
        if (!m_gpu)
        {
            delete input;
        }
        else if (!m_gpu->DeleteSurface(input))
        {
            m_gpu->DetachSurface(input);
            delete input;
        }
    }
    if (m_effect)
    {
        m_effect->Release();
        m_effect = nullptr;
    }
}

void SShader::SetScale(float sx, float sy, float ratio)
{
    if (!m_needsScale || !m_effect)
        return;
    if (m_classId == SHADER_FIRE)
    {
        SetFloat(m_effect, FIRE_SCALE_X, sx);
        SetFloat(m_effect, FIRE_SCALE_Y, sy);
        SetFloat(m_effect, FIRE_RATIO, ratio);
    }
    else
    {
        SetFloat(m_effect, RAIN_SCALE_X, sx);
        SetFloat(m_effect, RAIN_SCALE_Y, sy);
    }
}

void SShader::SetOpacity(float opacity)
{
    if (m_effect)
        SetFloat(m_effect, OPACITY, opacity);
}

void SShader::SetEffect(ID2D1Effect* effect)
{
    if (m_pseudo)
        return;
    // AddRef comes before Release, so passing the current effect again does not free it in
    // between.
    if (effect)
        effect->AddRef();
    if (m_effect)
        m_effect->Release();
    m_effect = effect;
}

bool SShader::SetInputSurface(SSurface* surface)
{
    const SHADER_CLASS* shaderClass = IShader::FindClass(m_classId);
    // A surface of another renderer would be deleted here while that
    // renderer still lists it.
    if (!m_effect || !surface || !surface->GetBitmap() || surface->GetGpu() != m_gpu || !shaderClass ||
        shaderClass->inputCount < 2 || m_needsBackground)
        return false;
    m_effect->SetInput(1, surface->GetBitmap());
    m_inputs.Add(surface);
    return true;
}

bool SShader::RemoveInput(SSurface* surface)
{
    bool found = false;
    for (int i = m_inputs.GetCount() - 1; i >= 0; i--)
    {
        if (m_inputs[i] == surface)
        {
            m_inputs.RemoveAt(i);
            found = true;
        }
    }
    if (found && m_effect && surface->GetBitmap())
    {
        // GetInput hands back a referenced image, which is released after the comparison; input 1
        // is cleared only while it is still this surface's bitmap, so a surface set in its place
        // later stays.
        ID2D1Image* current = nullptr;
        m_effect->GetInput(1, &current);
        if (current)
        {
            if (current == surface->GetBitmap())
                m_effect->SetInput(1, nullptr);
            current->Release();
        }
    }
    return found;
}
