#pragma once

#include <windows.h>

#include <d2d1_1.h>
#include <d2d1_1helper.h>
#include <dxgi1_2.h>

#include "core/SArray.h"
#include "core/SLock.h"
#include "core/Types.h"
#include "platform/SDrawGeometry.h"
#include "platform/SGpuApp.h"

class SFont;
class SGui;
class SImage;
class SShader;
class SSurface;

// Renderer modes.
enum
{
    GPU_MODE_NONE = 0,
    GPU_MODE_WINDOW = 1,
    GPU_MODE_OFFSCREEN = 2,
};

// The axis-aligned clips pushed in a frame, each with the transform that was
// current when it was pushed (owned copies).
struct CLIP_STACK
{
    SArray<REC2*> rects;
    SArray<D2D1::Matrix3x2F*> transforms;
};

// The renderer of one window (a flip-model swap chain) or of an offscreen
// bitmap. It owns its Direct2D device context, target and one solid-colour
// brush, a transform stack and a clip stack. All drawing happens between
// BeginDraw and EndDraw, on one thread, under the frame lock. When Direct2D
// reports the device lost, every device object is released and rebuilt at
// the next frame, so callers never see the loss.
//
// Colours are 0xAABBGGRR; an alpha byte of 0 or 0xFF draws opaque, any other
// alpha with opacity alpha / 255. Coordinates are integer pixels in the
// current transform; a REC2 {x, y, w, h} covers {x, y, x + w, y + h}.
class SGpu
{
public:
    SGpu();
    // Release, then the clip stack and the lock; the effects still listed
    // forget the renderer.
    virtual ~SGpu();

    // Window mode for the window (its handle; the owner object is kept for
    // the toolkit), sized to its window rectangle; creates the resources.
    // False when they cannot be made yet (no device): the renderer stays
    // attached, skips frames meanwhile and makes them at the first frame or
    // Resize that can. False, and mode none, for a null or destroyed window.
    bool AttachToWindow(SGui* owner, HWND window);
    // Offscreen mode with a target of the size. False for a size below 1
    // (nothing touched) or when the resources cannot be made (released).
    bool CreateOffscreen(int width, int height);
    // Makes the device objects of the mode unless a device context exists,
    // first bringing back the GPU context's device when it has none. Window
    // mode takes the size of the target it makes.
    bool CreateResources();
    // Releases everything that belongs to the device; keeps what rebuilds it.
    void ReleaseResources();
    // ReleaseResources, the transforms, the surfaces, the default effect and
    // stroke styles; back to mode none. Listed effects stay listed, without
    // their Direct2D effects and input surfaces, until their makers delete
    // them.
    void Release();
    // Window mode: follows the window rectangle's new size (WM_SIZE), making
    // the resources when the renderer has none. Any failure releases the
    // resources, which the next frame rebuilds.
    void Resize();

    // Takes the frame lock and begins a frame with an empty transform stack.
    // False (lock free) when the resources cannot be made. False, and
    // nothing changed, inside a frame of this renderer already open on this
    // thread: such a caller must not call EndDraw. Another thread waits at
    // the lock until the open frame ends.
    bool BeginDraw();
    // Ends the frame (presenting it in window mode) and frees the frame lock.
    // True only when Direct2D finished the frame; a lost device is released
    // here and rebuilt by the next BeginDraw. False without a device context.
    bool EndDraw();

    // The renderer's brush set to the colour; null without a device context.
    ID2D1SolidColorBrush* GetBrush(unsigned int colour);

    // Transform stack: the most recently pushed matrix applies to a point
    // first. Each operation applies the stack to the device context.
    void PushTranslate(int x, int y);
    void PushScale(float sx, float sy);
    void PushZoom(float s);
    // Removes the n most recent matrices (nothing for n <= 0).
    void PopTransform(int n);
    // Sets the product of the stack (identity when empty) as the current
    // transform.
    void ApplyTransform();
    const D2D1::Matrix3x2F& GetTransform() const { return m_transform; }
    int GetTransformDepth() const { return m_transforms.GetCount(); }

    // Clip stack; the caller balances it within the frame. PushClip does
    // nothing without a device context or rect; PopClip nothing without a
    // device context or a pushed clip.
    void PushClip(const REC2* rect);
    void PopClip();
    int GetClipDepth() const { return m_clipStack->rects.GetCount(); }
    // Frees every entry without touching any device context.
    static void ClearClipStack(CLIP_STACK* stack);

    // Copies the target's pixels under the rect (the whole target for null),
    // clipped to the target, into a 32-bit image as R, G, B, A, premultiplied
    // as the target holds them. False without an image or device context, for
    // a rect that leaves nothing of the target (the image is then emptied),
    // or when Direct2D refuses. In window mode only inside a frame: once a
    // frame is presented the flip-model back buffer holds nothing defined.
    bool CaptureToImage(SImage* out, const REC2* rect);

    int GetMode() const { return m_mode; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    SGui* GetWindow() const { return m_window; }
    ID2D1DeviceContext* GetDeviceContext() const { return m_context; }
    ID2D1Bitmap1* GetTarget() const { return m_target; }
    // The style this renderer draws with, from the GPU context it last
    // rebuilt its resources with (valid while the renderer holds it).
    ID2D1StrokeStyle* GetStrokeStyle(int index) const;
    SLock& GetFrameLock() { return m_frameLock; }

    // --- Surfaces and effects (SGpuSurfaces.cpp) ---------------------------
    // Surfaces listed and owned by the renderer (sorted by address), rebuilt
    // after a device loss. Null without a device context or source pixels.
    // CreateSurface borrows the image (it must outlive the surface);
    // CreateSurfaceCopy keeps a private copy; CreateSurfaceOwning takes the
    // heap image itself and deletes it with the surface (at once when it
    // returns null).
    SSurface* CreateSurface(SImage* image);
    SSurface* CreateSurfaceCopy(SImage* image);
    SSurface* CreateSurfaceOwning(SImage* image);
    // The module's "PNG" resource of the id; null without a device context
    // or for id 0.
    SSurface* CreateSurfaceFromResource(int id);
    // A copy of the target's pixels under the rect (current coordinates);
    // clips and the transform stay in force. Null without a device context
    // or rect, or when the capture fails.
    SSurface* CreateSurfaceFromTarget(const REC2* rect);
    // Removes the surface from the list, takes it out of every effect that
    // holds it as an input, and deletes it; false for null or a surface not
    // in the list.
    bool DeleteSurface(SSurface* surface);
    // Takes the surface out of the inputs of the default effect and every
    // listed effect, without deleting it.
    void DetachSurface(SSurface* surface);
    int GetSurfaceCount() const { return m_surfaces.GetCount(); }
    // The effects made for this renderer (SShader::Create lists them; their
    // deletion takes them off), released and rebuilt with the resources.
    // The default effect is the renderer's own and not among them. AddEffect
    // takes only effects made for this renderer, each once.
    void AddEffect(SShader* effect);
    // Off the list and out of the chains of every effect of the renderer.
    void RemoveEffect(SShader* effect);
    int GetEffectCount() const { return m_effects.GetCount(); }
    // The SHADER_BLEND effect through which unchained surfaces are drawn.
    SShader* GetDefaultEffect() const { return m_defaultEffect; }
    // False where custom effects cannot be made (Wine's Direct2D): surfaces
    // are then drawn as plain premultiplied bitmaps.
    bool CanDrawEffects() const;
    // Renderer life-cycle steps for surfaces and effects: the default effect
    // when the renderer is attached or made offscreen; the device objects
    // rebuilt at the end of CreateResources and released (effects' input
    // surfaces deleted) at the start of ReleaseResources; the surfaces and
    // the default effect deleted by Release.
    void CreateDefaultEffect();
    void RebuildSurfacesAndEffects();
    void ReleaseSurfacesAndEffects();
    void DeleteSurfacesAndEffects();

    // --- Drawing operations (SGpuDraw.cpp) ---------------------------------
    // Lines and outlines of integer coordinates go through pixel centres
    // (each coordinate + 0.5); fills use the coordinates as they are. Every
    // operation does nothing without a device context.
    void DrawLine(int x1, int y1, int x2, int y2, unsigned int colour, float width);
    void DrawLineDot(int x1, int y1, int x2, int y2, unsigned int colour, float width);
    void DrawLineDash(int x1, int y1, int x2, int y2, unsigned int colour, float width);
    // Width exactly 1: {x + 0.5, y + 0.5, x + w - 0.5, y + h - 0.5}; any other
    // width: {x, y, x + w, y + h}.
    void DrawRect(const REC2* rect, unsigned int colour, float width);
    // The same with corners of radius 10 x 10.
    void DrawRoundRect(const REC2* rect, unsigned int colour, float width);
    // Four dashed edges from (x, y) to (x + w - 1, y + h - 1).
    void DrawRectDash(const REC2* rect, unsigned int colour, float width);
    void DrawTriangle(VEC2 a, VEC2 b, VEC2 c, unsigned int colour, float width);
    // An order-3 spline with clamped knots from p0 to p3, in at most 31
    // segments, skipping samples on the previous sample's pixel.
    void DrawSpline(VEC2 p0, VEC2 p1, VEC2 p2, VEC2 p3, unsigned int colour, float width);
    void FillRectangle(const REC2* rect, unsigned int colour);
    void FillTriangle(VEC2 a, VEC2 b, VEC2 c, unsigned int colour);
    // The form that takes a width, which a fill does not use.
    void FillTriangle(VEC2 a, VEC2 b, VEC2 c, float unusedWidth, unsigned int colour);
    // An arrow head in 0xF8F8F8 with its tip at (x, y); angle pi/2 points it
    // right, 3pi/2 left.
    void FillArrow(int x, int y, float angle);
    // Text in the current font, aligned by the ALIGN_ flags (left on the
    // font), clipped to the box unless ALIGN_NOCLIP. Length -1: up to the NUL.
    void DrawString(const wchar_t* text, const REC2* box, unsigned int colour, unsigned int flags, int length = -1);
    // The 8-bit text converted from the active code page.
    void DrawString(const char* text, const REC2* box, unsigned int colour, unsigned int flags, int length = -1);
    // count bullets (U+2022), drawn as DrawString does.
    void DrawPassword(const REC2* box, unsigned int colour, unsigned int flags, int count);
    // Comment paragraphs in grey, in columns, sitting on the box's bottom and
    // centred across it (or between the limits); returns where they went.
    REC2 DrawParagraphs(const char* text, const REC2* box, const REC2* limits);
    // The source part (null: the whole surface) placed in the destination by
    // the image mode, drawn through the chain's effects or, without a chain,
    // through the default effect.
    void DrawSurface(SSurface* surface, const REC2* destination, int mode, const REC2* source, SShader* chain);
    // The image at (0, 0) in its own size.
    void DrawImage(SImage* image);

    // Makes the next EndDraw treat the frame as if Direct2D had reported the
    // device lost, so recovery can be exercised without a real loss.
    void SimulateDeviceLossAtNextEndDraw() { m_simulateDeviceLoss = true; }

    // The font of the text operations; set directly by its users, not owned.
    SFont* m_font;

private:
    // The device context, target and brush of the mode; under the device
    // lock. False (all released) on failure.
    bool CreateDeviceObjects();
    bool CreateWindowTarget();
    bool CreateTargetFromSwapChain();
    // Drops the stroke styles held and takes the GPU context's current ones.
    void TakeStrokeStyles();
    void ReleaseStrokeStyles();
    // Width and height from the window rectangle (0 when it cannot be read).
    void ReadWindowSize();
    // Width and height from the target made for the window.
    void TakeTargetSize();
    void DeleteTransforms();
    // Frees the frame lock when BeginDraw took it.
    void CloseFrame();

    D2D1_BITMAP_PROPERTIES1 m_bitmapProperties;
    SLock m_frameLock;
    int m_mode;
    int m_width;
    int m_height;
    SGui* m_window;
    HWND m_hwnd;
    // Referenced: they stay valid when another renderer rebuilds the shared
    // context, until this renderer rebuilds its own resources.
    ID2D1StrokeStyle* m_strokeStyles[STROKE_COUNT];
    ID2D1DeviceContext* m_context;
    IDXGISwapChain1* m_swapChain;
    ID2D1Bitmap1* m_target;
    ID2D1SolidColorBrush* m_brush;
    CLIP_STACK* m_clipStack;
    D2D1::Matrix3x2F m_transform;
    SArray<D2D1::Matrix3x2F*> m_transforms;
    bool m_simulateDeviceLoss;
    // Between a successful BeginDraw and its EndDraw (the frame lock held).
    bool m_frameOpen;

    // Surfaces and effects (SGpuSurfaces.cpp, SGpuDraw.cpp).
    void InsertSurface(SSurface* surface);
    // Draws the plain premultiplied bitmap where custom effects are missing.
    void DrawPlainSurface(SSurface* surface, const REC2& source);
    ID2D1PathGeometry* CreateTriangle(VEC2 a, VEC2 b, VEC2 c, float offset);
    SArray<SSurface*> m_surfaces;
    SShader* m_defaultEffect = nullptr;
    // Not owned: their makers delete them (Release keeps them listed).
    SArray<SShader*> m_effects;
    // Short generated texts (password bullets).
    static constexpr int SCRATCH_TEXT_LENGTH = 128;
    wchar_t m_scratchText[SCRATCH_TEXT_LENGTH] = {};
};
