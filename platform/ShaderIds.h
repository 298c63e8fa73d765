#pragma once

#include <windows.h>

#include <cstring>

// Identifiers of the custom effects. Every effect class's CLSID is
// {72F56C3C-C442-4837-B4DE-81C7B2D369xx} and its pixel shader's GUID
// {C0CD5E55-2A84-4DB7-8EC5-908E619114xx}, where xx is the effect index that
// selects the class and its compiled shader.

// The effect index of a CLSID (its last byte).
constexpr int SHADER_INDEX_BCS = 0x00;
constexpr int SHADER_INDEX_BLEND = 0x01;
constexpr int SHADER_INDEX_COLORIZATION = 0x02;
constexpr int SHADER_INDEX_CURVE = 0x03;
constexpr int SHADER_INDEX_FIRE = 0x04;
constexpr int SHADER_INDEX_FLAME = 0x05;
constexpr int SHADER_INDEX_GRAIN = 0x06;
constexpr int SHADER_INDEX_GRAYSCALE = 0x07;
// A pixel shader without an effect class.
constexpr int SHADER_INDEX_LIGHT = 0x08;
constexpr int SHADER_INDEX_LUT = 0x09;
constexpr int SHADER_INDEX_RAIN = 0x0A;
constexpr int SHADER_INDEX_SOFTLIGHT = 0x0B;
// No effect at all: an instance that only heads a chain.
constexpr int SHADER_INDEX_NONE = 0xFF;

constexpr GUID ShaderClassId(int index)
{
    return GUID{0x72F56C3C, 0xC442, 0x4837, {0xB4, 0xDE, 0x81, 0xC7, 0xB2, 0xD3, 0x69, static_cast<unsigned char>(index)}};
}

constexpr GUID ShaderPixelShaderId(int index)
{
    return GUID{0xC0CD5E55, 0x2A84, 0x4DB7, {0x8E, 0xC5, 0x90, 0x8E, 0x61, 0x91, 0x14, static_cast<unsigned char>(index)}};
}

constexpr GUID SHADER_BCS = ShaderClassId(SHADER_INDEX_BCS);
constexpr GUID SHADER_BLEND = ShaderClassId(SHADER_INDEX_BLEND);
constexpr GUID SHADER_COLORIZATION = ShaderClassId(SHADER_INDEX_COLORIZATION);
constexpr GUID SHADER_CURVE = ShaderClassId(SHADER_INDEX_CURVE);
constexpr GUID SHADER_FIRE = ShaderClassId(SHADER_INDEX_FIRE);
constexpr GUID SHADER_FLAME = ShaderClassId(SHADER_INDEX_FLAME);
constexpr GUID SHADER_GRAIN = ShaderClassId(SHADER_INDEX_GRAIN);
constexpr GUID SHADER_GRAYSCALE = ShaderClassId(SHADER_INDEX_GRAYSCALE);
constexpr GUID SHADER_LUT = ShaderClassId(SHADER_INDEX_LUT);
constexpr GUID SHADER_RAIN = ShaderClassId(SHADER_INDEX_RAIN);
constexpr GUID SHADER_SOFTLIGHT = ShaderClassId(SHADER_INDEX_SOFTLIGHT);
constexpr GUID SHADER_NONE = ShaderClassId(SHADER_INDEX_NONE);

// True when the CLSID is one of the framework's effect identifiers (any
// index); its index is then its last byte.
inline bool IsShaderClassId(REFGUID id)
{
    const GUID base = ShaderClassId(0);
    return id.Data1 == base.Data1 && id.Data2 == base.Data2 && id.Data3 == base.Data3 &&
           std::memcmp(id.Data4, base.Data4, 7) == 0;
}
