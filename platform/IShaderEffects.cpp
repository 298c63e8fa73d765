/*
 * Defines the eleven effect classes that IShader serves, as data plus two small methods each. Each
 * class has a property table with name, type, block offset and default, and a binding table that
 * ties the same names to ShaderConstant callbacks for the same offset and size. Each class also
 * has a SHADER_CLASS record with its index, input count, block size and factory. Create allocates
 * the object that Direct2D then drives, and UpdateConstants uploads only the first blockBytes of
 * the block. g_shaderClasses lists every record for FindClass and UnregisterAll.
 */
#include "platform/IShaderEffects.h"

#include <new>

#include "platform/ShaderIds.h"

namespace
{
// The new object already has reference count 1 from the IShader constructor, and that reference
// passes to the caller without an AddRef. The pointer handed out is the ID2D1EffectImpl base,
// which FromEffectUnknown expects.
HRESULT CreateShader(IUnknown** effect, IShader* shader)
{
    // A nothrow allocation that fails arrives here as null.
    if (!shader)
        return E_OUTOFMEMORY;
    *effect = shader->GetEffectUnknown();
    return S_OK;
}

// The property count of a class, whose bindings follow its properties one
// for one.
template <int PROPERTIES, int BINDINGS>
constexpr int Count(const SHADER_PROPERTY (&)[PROPERTIES], const D2D1_PROPERTY_BINDING (&)[BINDINGS])
{
    // Catches tables of different lengths at compile time; it does not check that the names or
    // slots of the two tables agree.
    static_assert(PROPERTIES == BINDINGS, "one binding per property");
    return PROPERTIES;
}

// A binding of the property name to the callbacks of its slot.
#define SHADER_BINDING(name, offset, size) \
    {name, &ShaderConstant<offset, size>::Set, &ShaderConstant<offset, size>::Get}

// Four floats fill bytes 0 to 16, matching the class's blockBytes of 16.
const SHADER_PROPERTY BCS_PROPERTIES[] = {
    {L"_opacity", SHADER_PROPERTY_FLOAT, 0, {1.0f}},
    {L"_brightness", SHADER_PROPERTY_FLOAT, 4, {0.0f}},
    {L"_contrast", SHADER_PROPERTY_FLOAT, 8, {1.0f}},
    {L"_saturation", SHADER_PROPERTY_FLOAT, 12, {1.0f}},
};
// Every binding must repeat its property's offset and size; a wrong pair would make the callbacks
// read or write another slot.
const D2D1_PROPERTY_BINDING BCS_BINDINGS[] = {
    SHADER_BINDING(L"_opacity", 0, 4),
    SHADER_BINDING(L"_brightness", 4, 4),
    SHADER_BINDING(L"_contrast", 8, 4),
    SHADER_BINDING(L"_saturation", 12, 4),
};

const SHADER_PROPERTY BLEND_PROPERTIES[] = {
    {L"_opacity", SHADER_PROPERTY_FLOAT, 0, {1.0f}},
};
const D2D1_PROPERTY_BINDING BLEND_BINDINGS[] = {
    SHADER_BINDING(L"_opacity", 0, 4),
};

// _reserved fills bytes 12 to 16 so that _shadowColor starts a new 16-byte row. The two vector4
// values end at 48, the whole block.
const SHADER_PROPERTY COLORIZATION_PROPERTIES[] = {
    {L"_opacity", SHADER_PROPERTY_FLOAT, 0, {1.0f}},
    {L"_smoothMin", SHADER_PROPERTY_FLOAT, 4, {0.45f}},
    {L"_smoothLen", SHADER_PROPERTY_FLOAT, 8, {0.1f}},
    {L"_reserved", SHADER_PROPERTY_FLOAT, 12, {0.0f}},
    {L"_shadowColor", SHADER_PROPERTY_VECTOR4, 16, {1.0f, 1.0f, 1.0f, 1.0f}},
    {L"_highlightColor", SHADER_PROPERTY_VECTOR4, 32, {1.0f, 1.0f, 1.0f, 1.0f}},
};
const D2D1_PROPERTY_BINDING COLORIZATION_BINDINGS[] = {
    SHADER_BINDING(L"_opacity", 0, 4),
    SHADER_BINDING(L"_smoothMin", 4, 4),
    SHADER_BINDING(L"_smoothLen", 8, 4),
    SHADER_BINDING(L"_reserved", 12, 4),
    SHADER_BINDING(L"_shadowColor", 16, 16),
    SHADER_BINDING(L"_highlightColor", 32, 16),
};

const SHADER_PROPERTY CURVE_PROPERTIES[] = {
    {L"_opacity", SHADER_PROPERTY_FLOAT, 0, {1.0f}},
};
const D2D1_PROPERTY_BINDING CURVE_BINDINGS[] = {
    SHADER_BINDING(L"_opacity", 0, 4),
};

// Seven floats end at 24 + 4 = 28, the class's block size.
const SHADER_PROPERTY FIRE_PROPERTIES[] = {
    {L"_opacity", SHADER_PROPERTY_FLOAT, 0, {1.0f}},
    {L"_fusion", SHADER_PROPERTY_FLOAT, 4, {0.0f}},
    {L"_speed", SHADER_PROPERTY_FLOAT, 8, {1.0f}},
    {L"_time", SHADER_PROPERTY_FLOAT, 12, {1.0f}},
    {L"_scaleX", SHADER_PROPERTY_FLOAT, 16, {1.0f}},
    {L"_scaleY", SHADER_PROPERTY_FLOAT, 20, {1.0f}},
    {L"_ratio", SHADER_PROPERTY_FLOAT, 24, {1.0f}},
};
const D2D1_PROPERTY_BINDING FIRE_BINDINGS[] = {
    SHADER_BINDING(L"_opacity", 0, 4),
    SHADER_BINDING(L"_fusion", 4, 4),
    SHADER_BINDING(L"_speed", 8, 4),
    SHADER_BINDING(L"_time", 12, 4),
    SHADER_BINDING(L"_scaleX", 16, 4),
    SHADER_BINDING(L"_scaleY", 20, 4),
    SHADER_BINDING(L"_ratio", 24, 4),
};

// Six floats end at 20 + 4 = 24, the class's block size.
const SHADER_PROPERTY FLAME_PROPERTIES[] = {
    {L"_opacity", SHADER_PROPERTY_FLOAT, 0, {1.0f}},
    {L"_speed", SHADER_PROPERTY_FLOAT, 4, {1.0f}},
    {L"_time", SHADER_PROPERTY_FLOAT, 8, {1.0f}},
    {L"_scale", SHADER_PROPERTY_FLOAT, 12, {1.0f}},
    {L"_gameWidth", SHADER_PROPERTY_FLOAT, 16, {1820.0f}},
    {L"_gameHeight", SHADER_PROPERTY_FLOAT, 20, {1024.0f}},
};
const D2D1_PROPERTY_BINDING FLAME_BINDINGS[] = {
    SHADER_BINDING(L"_opacity", 0, 4),
    SHADER_BINDING(L"_speed", 4, 4),
    SHADER_BINDING(L"_time", 8, 4),
    SHADER_BINDING(L"_scale", 12, 4),
    SHADER_BINDING(L"_gameWidth", 16, 4),
    SHADER_BINDING(L"_gameHeight", 20, 4),
};

const SHADER_PROPERTY GRAIN_PROPERTIES[] = {
    {L"_opacity", SHADER_PROPERTY_FLOAT, 0, {1.0f}},
    {L"_gain", SHADER_PROPERTY_FLOAT, 4, {0.05f}},
    {L"_delta", SHADER_PROPERTY_FLOAT, 8, {0.0f}},
};
const D2D1_PROPERTY_BINDING GRAIN_BINDINGS[] = {
    SHADER_BINDING(L"_opacity", 0, 4),
    SHADER_BINDING(L"_gain", 4, 4),
    SHADER_BINDING(L"_delta", 8, 4),
};

const SHADER_PROPERTY GRAYSCALE_PROPERTIES[] = {
    {L"_opacity", SHADER_PROPERTY_FLOAT, 0, {1.0f}},
};
const D2D1_PROPERTY_BINDING GRAYSCALE_BINDINGS[] = {
    SHADER_BINDING(L"_opacity", 0, 4),
};

const SHADER_PROPERTY LUT_PROPERTIES[] = {
    {L"_opacity", SHADER_PROPERTY_FLOAT, 0, {1.0f}},
    {L"_row", SHADER_PROPERTY_FLOAT, 4, {0.0f}},
};
const D2D1_PROPERTY_BINDING LUT_BINDINGS[] = {
    SHADER_BINDING(L"_opacity", 0, 4),
    SHADER_BINDING(L"_row", 4, 4),
};

// _count is an int32, so the constructor stores its default as the integer 5 rather than the
// float. _lightColor starts a 16-byte row at 16, and _scaleY ends at 44 + 4 = 48, the full
// MAX_BLOCK_BYTES.
const SHADER_PROPERTY RAIN_PROPERTIES[] = {
    {L"_opacity", SHADER_PROPERTY_FLOAT, 0, {1.0f}},
    {L"_fusion", SHADER_PROPERTY_FLOAT, 4, {0.0f}},
    {L"_count", SHADER_PROPERTY_INT32, 8, {5.0f}},
    {L"_distance", SHADER_PROPERTY_FLOAT, 12, {500.0f}},
    {L"_lightColor", SHADER_PROPERTY_VECTOR4, 16, {0.5f, 0.5f, 0.5f, 1.0f}},
    {L"_vertical", SHADER_PROPERTY_FLOAT, 32, {0.0f}},
    {L"_time", SHADER_PROPERTY_FLOAT, 36, {1.0f}},
    {L"_scaleX", SHADER_PROPERTY_FLOAT, 40, {1.0f}},
    {L"_scaleY", SHADER_PROPERTY_FLOAT, 44, {1.0f}},
};
const D2D1_PROPERTY_BINDING RAIN_BINDINGS[] = {
    SHADER_BINDING(L"_opacity", 0, 4),
    SHADER_BINDING(L"_fusion", 4, 4),
    SHADER_BINDING(L"_count", 8, 4),
    SHADER_BINDING(L"_distance", 12, 4),
    SHADER_BINDING(L"_lightColor", 16, 16),
    SHADER_BINDING(L"_vertical", 32, 4),
    SHADER_BINDING(L"_time", 36, 4),
    SHADER_BINDING(L"_scaleX", 40, 4),
    SHADER_BINDING(L"_scaleY", 44, 4),
};

const SHADER_PROPERTY SOFTLIGHT_PROPERTIES[] = {
    {L"_opacity", SHADER_PROPERTY_FLOAT, 0, {1.0f}},
};
const D2D1_PROPERTY_BINDING SOFTLIGHT_BINDINGS[] = {
    SHADER_BINDING(L"_opacity", 0, 4),
};
}  // namespace

// Fields in order: index, input count, block bytes, property count, properties, bindings and
// factory. The input counts in this file are 1 or 2, which fit the two rectangles IShader keeps.
const SHADER_CLASS IShaderBCS::CLASS = {
    SHADER_INDEX_BCS, 1, 16, Count(BCS_PROPERTIES, BCS_BINDINGS),
    BCS_PROPERTIES, BCS_BINDINGS, &IShaderBCS::Create};

HRESULT IShaderBCS::Create(IUnknown** effect)
{
    // A null out pointer gets E_POINTER before anything is allocated.
    return effect ? CreateShader(effect, new (std::nothrow) IShaderBCS) : E_POINTER;
}

bool IShaderBCS::UpdateConstants()
{
    // Uploads the 16 bytes of the four BCS floats; every class's UpdateConstants follows this
    // pattern with its own size.
    return UploadConstants(CLASS.blockBytes);
}

const SHADER_CLASS IShaderBlend::CLASS = {
    SHADER_INDEX_BLEND, 1, 4, Count(BLEND_PROPERTIES, BLEND_BINDINGS),
    BLEND_PROPERTIES, BLEND_BINDINGS, &IShaderBlend::Create};

HRESULT IShaderBlend::Create(IUnknown** effect)
{
    return effect ? CreateShader(effect, new (std::nothrow) IShaderBlend) : E_POINTER;
}

bool IShaderBlend::UpdateConstants()
{
    // Only the 4 bytes of _opacity are uploaded.
    return UploadConstants(CLASS.blockBytes);
}

// Uses all 48 bytes, the largest block that SetConstant and GetConstant accept.
const SHADER_CLASS IShaderColorization::CLASS = {
    SHADER_INDEX_COLORIZATION, 1, 48, Count(COLORIZATION_PROPERTIES, COLORIZATION_BINDINGS),
    COLORIZATION_PROPERTIES, COLORIZATION_BINDINGS, &IShaderColorization::Create};

HRESULT IShaderColorization::Create(IUnknown** effect)
{
    return effect ? CreateShader(effect, new (std::nothrow) IShaderColorization) : E_POINTER;
}

bool IShaderColorization::UpdateConstants()
{
    return UploadConstants(CLASS.blockBytes);
}

// Two inputs, but only _opacity is in the block, so blockBytes is 4.
const SHADER_CLASS IShaderCurve::CLASS = {
    SHADER_INDEX_CURVE, 2, 4, Count(CURVE_PROPERTIES, CURVE_BINDINGS),
    CURVE_PROPERTIES, CURVE_BINDINGS, &IShaderCurve::Create};

HRESULT IShaderCurve::Create(IUnknown** effect)
{
    return effect ? CreateShader(effect, new (std::nothrow) IShaderCurve) : E_POINTER;
}

bool IShaderCurve::UpdateConstants()
{
    return UploadConstants(CLASS.blockBytes);
}

const SHADER_CLASS IShaderFire::CLASS = {
    SHADER_INDEX_FIRE, 1, 28, Count(FIRE_PROPERTIES, FIRE_BINDINGS),
    FIRE_PROPERTIES, FIRE_BINDINGS, &IShaderFire::Create};

HRESULT IShaderFire::Create(IUnknown** effect)
{
    return effect ? CreateShader(effect, new (std::nothrow) IShaderFire) : E_POINTER;
}

bool IShaderFire::UpdateConstants()
{
    return UploadConstants(CLASS.blockBytes);
}

const SHADER_CLASS IShaderFlame::CLASS = {
    SHADER_INDEX_FLAME, 2, 24, Count(FLAME_PROPERTIES, FLAME_BINDINGS),
    FLAME_PROPERTIES, FLAME_BINDINGS, &IShaderFlame::Create};

HRESULT IShaderFlame::Create(IUnknown** effect)
{
    return effect ? CreateShader(effect, new (std::nothrow) IShaderFlame) : E_POINTER;
}

bool IShaderFlame::UpdateConstants()
{
    return UploadConstants(CLASS.blockBytes);
}

// Three floats end at 8 + 4 = 12.
const SHADER_CLASS IShaderGrain::CLASS = {
    SHADER_INDEX_GRAIN, 2, 12, Count(GRAIN_PROPERTIES, GRAIN_BINDINGS),
    GRAIN_PROPERTIES, GRAIN_BINDINGS, &IShaderGrain::Create};

HRESULT IShaderGrain::Create(IUnknown** effect)
{
    return effect ? CreateShader(effect, new (std::nothrow) IShaderGrain) : E_POINTER;
}

bool IShaderGrain::UpdateConstants()
{
    return UploadConstants(CLASS.blockBytes);
}

const SHADER_CLASS IShaderGrayscale::CLASS = {
    SHADER_INDEX_GRAYSCALE, 1, 4, Count(GRAYSCALE_PROPERTIES, GRAYSCALE_BINDINGS),
    GRAYSCALE_PROPERTIES, GRAYSCALE_BINDINGS, &IShaderGrayscale::Create};

HRESULT IShaderGrayscale::Create(IUnknown** effect)
{
    return effect ? CreateShader(effect, new (std::nothrow) IShaderGrayscale) : E_POINTER;
}

bool IShaderGrayscale::UpdateConstants()
{
    return UploadConstants(CLASS.blockBytes);
}

// Two inputs and two floats: _row sits at 4 and the block ends at 8.
const SHADER_CLASS IShaderLUT::CLASS = {
    SHADER_INDEX_LUT, 2, 8, Count(LUT_PROPERTIES, LUT_BINDINGS),
    LUT_PROPERTIES, LUT_BINDINGS, &IShaderLUT::Create};

HRESULT IShaderLUT::Create(IUnknown** effect)
{
    return effect ? CreateShader(effect, new (std::nothrow) IShaderLUT) : E_POINTER;
}

bool IShaderLUT::UpdateConstants()
{
    return UploadConstants(CLASS.blockBytes);
}

// With two inputs and all 48 bytes, this class reaches both the input rectangle limit and the
// block limit.
const SHADER_CLASS IShaderRain::CLASS = {
    SHADER_INDEX_RAIN, 2, 48, Count(RAIN_PROPERTIES, RAIN_BINDINGS),
    RAIN_PROPERTIES, RAIN_BINDINGS, &IShaderRain::Create};

HRESULT IShaderRain::Create(IUnknown** effect)
{
    return effect ? CreateShader(effect, new (std::nothrow) IShaderRain) : E_POINTER;
}

bool IShaderRain::UpdateConstants()
{
    return UploadConstants(CLASS.blockBytes);
}

const SHADER_CLASS IShaderSoftLight::CLASS = {
    SHADER_INDEX_SOFTLIGHT, 2, 4, Count(SOFTLIGHT_PROPERTIES, SOFTLIGHT_BINDINGS),
    SOFTLIGHT_PROPERTIES, SOFTLIGHT_BINDINGS, &IShaderSoftLight::Create};

HRESULT IShaderSoftLight::Create(IUnknown** effect)
{
    return effect ? CreateShader(effect, new (std::nothrow) IShaderSoftLight) : E_POINTER;
}

bool IShaderSoftLight::UpdateConstants()
{
    return UploadConstants(CLASS.blockBytes);
}

// FindClass matches the index field, not the position in this array, so each class's index must be
// unique.
const SHADER_CLASS* const g_shaderClasses[SHADER_CLASS_COUNT] = {
    &IShaderBCS::CLASS,
    &IShaderBlend::CLASS,
    &IShaderColorization::CLASS,
    &IShaderCurve::CLASS,
    &IShaderFire::CLASS,
    &IShaderFlame::CLASS,
    &IShaderGrain::CLASS,
    &IShaderGrayscale::CLASS,
    &IShaderLUT::CLASS,
    &IShaderRain::CLASS,
    &IShaderSoftLight::CLASS,
};
