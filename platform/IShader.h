#pragma once

#include <windows.h>

#include <d2d1_1.h>
#include <d2d1effectauthor.h>

#include "core/SUniString.h"

class SMem;

// Value types of effect properties, as the registration XML names them.
enum
{
    SHADER_PROPERTY_FLOAT = 0,
    SHADER_PROPERTY_INT32 = 1,
    SHADER_PROPERTY_VECTOR4 = 2,
};

// One property of an effect class: its name, type, byte offset in the
// constant block and default value (an int32 default is held as a float).
struct SHADER_PROPERTY
{
    const wchar_t* name;
    int type;
    int offset;
    float defaultValue[4];
};

// What registration and the class factory need of one effect class. The
// properties are in registration order, which is also their index; the
// bindings follow the same order.
struct SHADER_CLASS
{
    int index;
    int inputCount;
    int blockBytes;
    int propertyCount;
    const SHADER_PROPERTY* properties;
    const D2D1_PROPERTY_BINDING* bindings;
    PD2D1_EFFECT_FACTORY factory;
};

// The implementation of every custom Direct2D effect of the framework: one
// object is both the effect (ID2D1EffectImpl, the primary interface) and its
// single draw transform (ID2D1DrawTransform, the second interface), so both
// interfaces reach the same reference count and state.
//
// An effect samples its inputs with one pixel shader from ShaderBlobTable
// and feeds it the constant block that the property setters fill. Each
// effect class (IShaderEffects.h) fixes its inputs, properties and block
// size; the effect index, the last byte of the class's CLSID, selects both
// the class and its pixel shader.
//
// Direct2D calls the objects on the thread that draws with the device
// context that made the effect; registration holds the GPU context's device
// lock.
class IShader : public ID2D1EffectImpl, public ID2D1DrawTransform
{
public:
    // --- IUnknown, shared by both interfaces --------------------------------
    // ID2D1EffectImpl and IUnknown give the effect interface;
    // ID2D1DrawTransform, ID2D1Transform and ID2D1TransformNode the transform
    // interface; both AddRef'd. Anything else: null and E_NOINTERFACE.
    STDMETHOD(QueryInterface)(REFIID iid, void** object) override;
    // Both return the new count; Release deletes the object at 0.
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // --- ID2D1EffectImpl ------------------------------------------------------
    // Inflates the class's pixel shader, loads it into the context and makes
    // this object the graph's only node. E_FAIL on any failure.
    STDMETHOD(Initialize)(ID2D1EffectContext* context, ID2D1TransformGraph* graph) override;
    // Uploads the constant block; E_FAIL when that fails.
    STDMETHOD(PrepareForRender)(D2D1_CHANGE_TYPE changeType) override;
    // A single-node effect has no graph to change: E_NOTIMPL.
    STDMETHOD(SetGraph)(ID2D1TransformGraph* graph) override;
    // Hands the class's own block size of the constant block to the draw
    // info as the pixel shader's constant buffer; true on success.
    virtual bool UpdateConstants() = 0;
    virtual ~IShader();

    // --- ID2D1DrawTransform ---------------------------------------------------
    STDMETHOD_(UINT32, GetInputCount)() const override;
    // Every input rectangle is the whole input last reported, whatever part
    // of the output is asked for. E_INVALIDARG unless count is the input count.
    STDMETHOD(MapOutputRectToInputRects)(const D2D1_RECT_L* outputRect, D2D1_RECT_L* inputRects,
                                         UINT32 count) const override;
    // Output = input 0, no opaque part; the input rectangles are kept.
    // E_INVALIDARG unless count is the input count.
    STDMETHOD(MapInputRectsToOutputRect)(const D2D1_RECT_L* inputRects, const D2D1_RECT_L* inputOpaqueSubRects,
                                         UINT32 count, D2D1_RECT_L* outputRect,
                                         D2D1_RECT_L* outputOpaqueSubRect) override;
    // Output = input; E_INVALIDARG for an index not below the input count.
    STDMETHOD(MapInvalidRect)(UINT32 inputIndex, D2D1_RECT_L invalidInputRect,
                              D2D1_RECT_L* invalidOutputRect) const override;
    // Keeps the draw info (not owned) and selects the class's pixel shader
    // on it; E_FAIL when that fails.
    STDMETHOD(SetDrawInfo)(ID2D1DrawInfo* drawInfo) override;

    // --- Registration -----------------------------------------------------------
    // Registers the effect class of the CLSID with the GPU context's factory,
    // under its device lock. False for a CLSID of no class, without a factory
    // or when Direct2D refuses.
    static bool Register(REFCLSID classId);
    // Removes every class's registration from the factory (the GPU context
    // does this under its device lock before it releases the factory).
    static void UnregisterAll(ID2D1Factory1* factory);
    // The registration XML: no whitespace between elements; inputs named
    // img0, img1, ...; each property with an empty display name.
    static SUniString BuildXml(int propertyCount, const wchar_t* const* names, const wchar_t* const* types,
                               int inputCount);
    // The class of an effect index, or null (index 0x08 has none).
    static const SHADER_CLASS* FindClass(int index);
    // The class of a CLSID of the framework's custom effects, or null.
    static const SHADER_CLASS* FindClass(REFCLSID classId);
    // The XML type name of a SHADER_PROPERTY_ type.
    static const wchar_t* GetTypeName(int type);

    // --- Pixel shaders ----------------------------------------------------------
    // Writes the inflated bytecode of the table's shader at the index to out
    // (emptied first). False for an index outside the table or data that does
    // not inflate.
    static bool InflateShader(int index, SMem* out);

    // The effect interface as the factory hands it out (and as the property
    // callbacks receive it), and back.
    IUnknown* GetEffectUnknown() { return static_cast<ID2D1EffectImpl*>(this); }
    static IShader* FromEffectUnknown(IUnknown* effect);
    static const IShader* FromEffectUnknown(const IUnknown* effect);

    const GUID& GetShaderId() const { return m_shaderId; }
    int GetClassIndex() const { return m_class->index; }

    // The property callbacks: the setter takes exactly the type's size (4
    // for float and int32, 16 for vector4), anything else is E_INVALIDARG
    // and changes nothing. The getter reports that size through actualSize
    // when asked; with a buffer it copies the value, or answers
    // HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER) for a smaller buffer.
    HRESULT SetConstant(int offset, int size, const BYTE* data, UINT32 dataSize);
    HRESULT GetConstant(int offset, int size, BYTE* data, UINT32 dataSize, UINT32* actualSize) const;

    // The largest constant block of any class.
    static constexpr int MAX_BLOCK_BYTES = 48;

protected:
    // A new object of the class with reference count 1, the class's pixel
    // shader GUID and its property defaults in the constant block.
    explicit IShader(const SHADER_CLASS* shaderClass);
    // SetPixelShaderConstantBuffer of the first bytes of the block.
    bool UploadConstants(int bytes);

private:
    GUID m_shaderId;
    volatile LONG m_references;
    const SHADER_CLASS* m_class;
    ID2D1DrawInfo* m_drawInfo;
    D2D1_RECT_L m_inputRects[2];
    alignas(16) BYTE m_constants[MAX_BLOCK_BYTES];
};

// Property callbacks bound by name at registration: one pair per (offset,
// size), so a class binds each of its properties to the pair of its slot.
template <int OFFSET, int SIZE>
struct ShaderConstant
{
    static HRESULT CALLBACK Set(IUnknown* effect, const BYTE* data, UINT32 dataSize)
    {
        IShader* shader = IShader::FromEffectUnknown(effect);
        return shader ? shader->SetConstant(OFFSET, SIZE, data, dataSize) : E_INVALIDARG;
    }
    static HRESULT CALLBACK Get(const IUnknown* effect, BYTE* data, UINT32 dataSize, UINT32* actualSize)
    {
        const IShader* shader = IShader::FromEffectUnknown(effect);
        return shader ? shader->GetConstant(OFFSET, SIZE, data, dataSize, actualSize) : E_INVALIDARG;
    }
};
