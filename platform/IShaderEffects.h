#pragma once

#include "platform/IShader.h"

// The effect classes. Each fixes its inputs, its properties (registration
// order = property index) with their slots in the constant block, and the
// block size it uploads; the table of every class is its CLASS member.

// Brightness, contrast and saturation.
class IShaderBCS : public IShader
{
public:
    // The factory given to Direct2D: a new object with the defaults; S_OK.
    static HRESULT CALLBACK Create(IUnknown** effect);
    bool UpdateConstants() override;

    static const SHADER_CLASS CLASS;

private:
    IShaderBCS() : IShader(&CLASS) {}
};

// Straight-colour bitmaps drawn premultiplied: every surface without a chain.
class IShaderBlend : public IShader
{
public:
    // The factory given to Direct2D: a new object with the defaults; S_OK.
    static HRESULT CALLBACK Create(IUnknown** effect);
    bool UpdateConstants() override;

    static const SHADER_CLASS CLASS;

private:
    IShaderBlend() : IShader(&CLASS) {}
};

// Luminance tinted from a shadow colour to a highlight colour.
class IShaderColorization : public IShader
{
public:
    // The factory given to Direct2D: a new object with the defaults; S_OK.
    static HRESULT CALLBACK Create(IUnknown** effect);
    bool UpdateConstants() override;

    static const SHADER_CLASS CLASS;

private:
    IShaderColorization() : IShader(&CLASS) {}
};

// Hue, saturation and lightness curves from a map texture (input 1).
class IShaderCurve : public IShader
{
public:
    // The factory given to Direct2D: a new object with the defaults; S_OK.
    static HRESULT CALLBACK Create(IUnknown** effect);
    bool UpdateConstants() override;

    static const SHADER_CLASS CLASS;

private:
    IShaderCurve() : IShader(&CLASS) {}
};

// Procedural animated fire; the renderer sets its scale before drawing.
class IShaderFire : public IShader
{
public:
    // The factory given to Direct2D: a new object with the defaults; S_OK.
    static HRESULT CALLBACK Create(IUnknown** effect);
    bool UpdateConstants() override;

    static const SHADER_CLASS CLASS;

private:
    IShaderFire() : IShader(&CLASS) {}
};

// Flickering partly transparent edges from a flame texture (input 1).
class IShaderFlame : public IShader
{
public:
    // The factory given to Direct2D: a new object with the defaults; S_OK.
    static HRESULT CALLBACK Create(IUnknown** effect);
    bool UpdateConstants() override;

    static const SHADER_CLASS CLASS;

private:
    IShaderFlame() : IShader(&CLASS) {}
};

// Film grain from a grain texture (input 1).
class IShaderGrain : public IShader
{
public:
    // The factory given to Direct2D: a new object with the defaults; S_OK.
    static HRESULT CALLBACK Create(IUnknown** effect);
    bool UpdateConstants() override;

    static const SHADER_CLASS CLASS;

private:
    IShaderGrain() : IShader(&CLASS) {}
};

// Grey from weighted channels.
class IShaderGrayscale : public IShader
{
public:
    // The factory given to Direct2D: a new object with the defaults; S_OK.
    static HRESULT CALLBACK Create(IUnknown** effect);
    bool UpdateConstants() override;

    static const SHADER_CLASS CLASS;

private:
    IShaderGrayscale() : IShader(&CLASS) {}
};

// Per-channel look-up in one row of a table texture (input 1).
class IShaderLUT : public IShader
{
public:
    // The factory given to Direct2D: a new object with the defaults; S_OK.
    static HRESULT CALLBACK Create(IUnknown** effect);
    bool UpdateConstants() override;

    static const SHADER_CLASS CLASS;

private:
    IShaderLUT() : IShader(&CLASS) {}
};

// Procedural rain from a noise texture (input 1); the renderer sets its scale before drawing.
class IShaderRain : public IShader
{
public:
    // The factory given to Direct2D: a new object with the defaults; S_OK.
    static HRESULT CALLBACK Create(IUnknown** effect);
    bool UpdateConstants() override;

    static const SHADER_CLASS CLASS;

private:
    IShaderRain() : IShader(&CLASS) {}
};

// Soft light over the background captured under the drawing (input 1).
class IShaderSoftLight : public IShader
{
public:
    // The factory given to Direct2D: a new object with the defaults; S_OK.
    static HRESULT CALLBACK Create(IUnknown** effect);
    bool UpdateConstants() override;

    static const SHADER_CLASS CLASS;

private:
    IShaderSoftLight() : IShader(&CLASS) {}
};

// Every class, in effect-index order.
constexpr int SHADER_CLASS_COUNT = 11;
extern const SHADER_CLASS* const g_shaderClasses[SHADER_CLASS_COUNT];
// The most properties of any class.
constexpr int SHADER_MAX_PROPERTIES = 9;
