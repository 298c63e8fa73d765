#pragma once

#include <windows.h>

#include "core/SArray.h"
#include "platform/ShaderIds.h"

struct ID2D1Effect;
class SGpu;
class SSurface;

// One Direct2D effect of one renderer, chosen by the CLSID of a custom effect
// class (IShaderEffects.h), with the flags that tell the renderer how to feed
// and scale it, the effects chained after it and the input surfaces it owns.
//
// An instance is listed with the renderer it was made for, which rebuilds
// the Direct2D effect at every resource creation and releases it, with the
// input surfaces, at every device loss and whenever the renderer is released
// or made anew (a new offscreen target, a new window); input surfaces must
// then be given again by their owner. The instance belongs to whoever made
// it: deleting it takes it off the renderer's list and out of the chains of
// the renderer's other effects. A renderer that goes first leaves its
// effects without a renderer (and without a Direct2D effect).
class SShader
{
public:
    // A new instance with the flags of the CLSID, listed with the renderer,
    // then CreateEffect. The instance is returned even when its Direct2D
    // effect was not made.
    static SShader* Create(SGpu* gpu, REFCLSID classId);
    SShader(const SShader&) = delete;
    SShader& operator=(const SShader&) = delete;
    // ReleaseEffect and off the renderer's list; followers are not deleted.
    virtual ~SShader();

    // Makes the Direct2D effect on the renderer's device context, first
    // registering the class with the GPU context's factory when that does
    // not know it (so a new factory after a device loss learns it again).
    // Nothing for a pseudo instance or when the effect exists.
    void CreateEffect();
    // Unless pseudo: deletes the input surfaces through the renderer and
    // releases the Direct2D effect.
    void ReleaseEffect();
    // Scale properties of the effects that need them (fire: "_scaleX",
    // "_scaleY", "_ratio"; rain: "_scaleX", "_scaleY"); nothing otherwise or
    // without an effect.
    void SetScale(float sx, float sy, float ratio);
    // "_opacity" (property 0) of the effect; nothing without one.
    void SetOpacity(float opacity);
    // Draws through the given effect (referenced) in place of the one
    // CreateEffect made, which is released; null only releases it. Nothing
    // for a pseudo instance. A stand-in effect lets the renderer's effect
    // path run where Direct2D cannot make custom effects (Wine).
    void SetEffect(ID2D1Effect* effect);

    // Appends an effect drawn after this one (not owned). A follower that is
    // deleted leaves the chain by itself when both belong to one renderer.
    void AddFollower(SShader* follower) { m_followers.Add(follower); }
    void RemoveFollower(SShader* follower);
    // Hands a surface to the effect as input 1, the texture its shader reads
    // beside the image (curve map, grain, look-up table, noise, flame). The
    // instance owns the surface from then on and deletes it through the
    // renderer with its device objects; the renderer's DeleteSurface may
    // take it away earlier. False, and the surface untouched, without an
    // effect, for a surface without a bitmap or of another renderer, or for a
    // class that takes no second input or draws its own background into it.
    bool SetInputSurface(SSurface* surface);
    // Takes the surface out of the inputs (every time it was given) without
    // deleting it: its deletion is under way elsewhere. True when it was
    // there.
    bool RemoveInput(SSurface* surface);
    // The renderer is going: ReleaseEffect, and the instance forgets it.
    void ForgetRenderer();

    bool IsExternal() const { return m_external; }
    bool IsPseudo() const { return m_pseudo; }
    bool NeedsBackground() const { return m_needsBackground; }
    bool NeedsScale() const { return m_needsScale; }
    const GUID& GetClassId() const { return m_classId; }
    SGpu* GetGpu() const { return m_gpu; }
    ID2D1Effect* GetEffect() const { return m_effect; }
    const SArray<SShader*>& GetFollowers() const { return m_followers; }
    const SArray<SSurface*>& GetInputs() const { return m_inputs; }

private:
    SShader(SGpu* gpu, REFCLSID classId);

    bool m_external;
    bool m_pseudo;
    bool m_needsBackground;
    bool m_needsScale;
    GUID m_classId;
    SGpu* m_gpu;
    ID2D1Effect* m_effect;
    SArray<SShader*> m_followers;
    SArray<SSurface*> m_inputs;
};
