/*
 * Implements the shared Direct2D effect object: COM reference counting and interface lookup, a
 * one-node transform graph, the constant block behind the property callbacks, and registration of
 * each effect class from its SHADER_CLASS table. The constructor fills the block with the class
 * defaults. Initialize inflates and loads the class's pixel shader under m_shaderId, and
 * SetDrawInfo keeps the draw info and selects that same shader. PrepareForRender uploads the block
 * through the subclass's UpdateConstants, so values that property setters wrote between draws
 * reach the shader on the next render. Register builds the XML for one class, and UnregisterAll
 * removes every class.
 */
#include "platform/IShader.h"

#include <cstring>

#include "core/SMem.h"
#include "platform/IShaderEffects.h"
#include "platform/SGpuApp.h"
#include "platform/ShaderBlobTable.h"
#include "platform/ShaderIds.h"

namespace
{
// Bytes of a property value of each type.
int TypeSize(int type)
{
    // Float and int32 both take 4 bytes; only vector4 takes 16, so a vector4 property fills a
    // whole 16-byte row of the block.
    return type == SHADER_PROPERTY_VECTOR4 ? 16 : 4;
}

// Inserting at the current length with nothing replaced appends the piece.
void Append(SUniString* text, const wchar_t* piece)
{
    text->Replace(text->GetLength(), 0, piece);
}
}  // namespace

// m_inputRects() and m_constants() value-initialise to zero, so block bytes that no property
// covers stay zero in every upload.
IShader::IShader(const SHADER_CLASS* shaderClass)
    : m_shaderId(ShaderPixelShaderId(shaderClass->index)), m_references(1), m_class(shaderClass),
      m_drawInfo(nullptr), m_inputRects(), m_constants()
{
    for (int i = 0; i < shaderClass->propertyCount; i++)
    {
        const SHADER_PROPERTY& property = shaderClass->properties[i];
        // property.offset is a byte offset into m_constants, so each class's offsets plus sizes
        // must stay within MAX_BLOCK_BYTES.
        BYTE* slot = m_constants + property.offset;
        if (property.type == SHADER_PROPERTY_INT32)
        {
            // Int32 defaults are stored as floats in the table and converted here, so the shader
            // reads a real integer; RAIN's _count default 5.0f becomes the INT32 5 at offset 8.
            const INT32 value = static_cast<INT32>(property.defaultValue[0]);
            std::memcpy(slot, &value, sizeof(value));
        }
        else
        {
            // Copies 4 bytes for a float or all 16 for a vector4, taking as many entries of
            // defaultValue as the type uses.
            std::memcpy(slot, property.defaultValue, TypeSize(property.type));
        }
    }
}

IShader::~IShader()
{
}

// Only pointers from GetEffectUnknown are valid here: the cast runs down from the ID2D1EffectImpl
// base, so an IUnknown of the transform base would land on the wrong address.
IShader* IShader::FromEffectUnknown(IUnknown* effect)
{
    return effect ? static_cast<IShader*>(static_cast<ID2D1EffectImpl*>(effect)) : nullptr;
}

const IShader* IShader::FromEffectUnknown(const IUnknown* effect)
{
    return effect ? static_cast<const IShader*>(static_cast<const ID2D1EffectImpl*>(effect)) : nullptr;
}

// --- IUnknown ---------------------------------------------------------------

HRESULT IShader::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // IUnknown maps to the same base as ID2D1EffectImpl, so every query for IUnknown returns one
    // identity pointer, as COM requires.
    if (iid == __uuidof(ID2D1EffectImpl) || iid == __uuidof(IUnknown))
        *object = static_cast<ID2D1EffectImpl*>(this);
    else if (iid == __uuidof(ID2D1DrawTransform) || iid == __uuidof(ID2D1Transform) ||
             iid == __uuidof(ID2D1TransformNode))
        *object = static_cast<ID2D1DrawTransform*>(this);
    else
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG IShader::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

ULONG IShader::Release()
{
    // The decremented value is kept in a local because the object may be deleted before the
    // return.
    const ULONG count = static_cast<ULONG>(InterlockedDecrement(&m_references));
    if (count == 0)
        delete this;
    return count;
}

// --- ID2D1EffectImpl ------------------------------------------------------------

HRESULT IShader::Initialize(ID2D1EffectContext* context, ID2D1TransformGraph* graph)
{
    if (!context || !graph)
        return E_FAIL;
    SMem bytecode;
    // A failed inflate leaves nothing to load, so the effect cannot be created at all.
    if (!InflateShader(m_class->index, &bytecode))
        return E_FAIL;
    // The bytecode is loaded under m_shaderId, the GUID that SetDrawInfo later passes to
    // SetPixelShader; the two must match.
    if (FAILED(context->LoadPixelShader(m_shaderId, bytecode.GetBuffer(), static_cast<UINT32>(bytecode.GetSize()))))
        return E_FAIL;
    // The object itself is the only transform node, which is why SetGraph has nothing to do.
    if (FAILED(graph->SetSingleTransformNode(static_cast<ID2D1DrawTransform*>(this))))
        return E_FAIL;
    return S_OK;
}

HRESULT IShader::PrepareForRender(D2D1_CHANGE_TYPE)
{
    // Each subclass uploads its own blockBytes, so a failed upload fails the render.
    return UpdateConstants() ? S_OK : E_FAIL;
}

HRESULT IShader::SetGraph(ID2D1TransformGraph*)
{
    return E_NOTIMPL;
}

bool IShader::UploadConstants(int bytes)
{
    // Returns false while no draw info is held, that is, before SetDrawInfo has run.
    return m_drawInfo && SUCCEEDED(m_drawInfo->SetPixelShaderConstantBuffer(m_constants, static_cast<UINT32>(bytes)));
}

// --- ID2D1DrawTransform -----------------------------------------------------------

UINT32 IShader::GetInputCount() const
{
    return static_cast<UINT32>(m_class->inputCount);
}

HRESULT IShader::MapOutputRectToInputRects(const D2D1_RECT_L*, D2D1_RECT_L* inputRects, UINT32 count) const
{
    // Before the first MapInputRectsToOutputRect call, the rectangles handed back are the zero
    // rectangles set in the constructor.
    if (count != GetInputCount() || !inputRects)
        return E_INVALIDARG;
    for (UINT32 i = 0; i < count; i++)
        inputRects[i] = m_inputRects[i];
    return S_OK;
}

HRESULT IShader::MapInputRectsToOutputRect(const D2D1_RECT_L* inputRects, const D2D1_RECT_L*, UINT32 count,
                                           D2D1_RECT_L* outputRect, D2D1_RECT_L* outputOpaqueSubRect)
{
    if (count != GetInputCount() || !inputRects || !outputRect || !outputOpaqueSubRect)
        return E_INVALIDARG;
    // Remembers the input rectangles so MapOutputRectToInputRects can ask for whole inputs later.
    for (UINT32 i = 0; i < count; i++)
        m_inputRects[i] = inputRects[i];
    *outputRect = inputRects[0];
    *outputOpaqueSubRect = D2D1_RECT_L{0, 0, 0, 0};
    return S_OK;
}

HRESULT IShader::MapInvalidRect(UINT32 inputIndex, D2D1_RECT_L invalidInputRect, D2D1_RECT_L* invalidOutputRect) const
{
    if (inputIndex >= GetInputCount() || !invalidOutputRect)
        return E_INVALIDARG;
    *invalidOutputRect = invalidInputRect;
    return S_OK;
}

HRESULT IShader::SetDrawInfo(ID2D1DrawInfo* drawInfo)
{
    m_drawInfo = drawInfo;
    // The draw info is stored before the check, so a later UploadConstants uses whatever pointer
    // was given.
    if (!drawInfo || FAILED(drawInfo->SetPixelShader(m_shaderId, D2D1_PIXEL_OPTIONS_NONE)))
        return E_FAIL;
    return S_OK;
}

// --- Properties -------------------------------------------------------------------

HRESULT IShader::SetConstant(int offset, int size, const BYTE* data, UINT32 dataSize)
{
    // The size must match exactly, and a wrong size changes nothing; for a vector4 at offset 32,
    // 32 + 16 = 48 is the largest end allowed.
    if (!data || dataSize != static_cast<UINT32>(size) || offset < 0 || offset + size > MAX_BLOCK_BYTES)
        return E_INVALIDARG;
    std::memcpy(m_constants + offset, data, size);
    return S_OK;
}

HRESULT IShader::GetConstant(int offset, int size, BYTE* data, UINT32 dataSize, UINT32* actualSize) const
{
    if (offset < 0 || offset + size > MAX_BLOCK_BYTES)
        return E_INVALIDARG;
    // A caller may pass only actualSize to learn the size; with a null buffer the call then
    // succeeds without copying.
    if (actualSize)
        *actualSize = static_cast<UINT32>(size);
    if (data)
    {
        // actualSize is already set when the buffer is too small; a 4-byte buffer for a vector4
        // gets this error but still learns 16.
        if (dataSize < static_cast<UINT32>(size))
            return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
        std::memcpy(data, m_constants + offset, size);
    }
    return S_OK;
}

// --- Registration -------------------------------------------------------------------

const wchar_t* IShader::GetTypeName(int type)
{
    // Any type other than int32 or vector4 is named float.
    switch (type)
    {
    case SHADER_PROPERTY_INT32:
        return L"int32";
    case SHADER_PROPERTY_VECTOR4:
        return L"vector4";
    default:
        return L"float";
    }
}

SUniString IShader::BuildXml(int propertyCount, const wchar_t* const* names, const wchar_t* const* types,
                             int inputCount)
{
    // Used both as the effect's own display name and, nested, as each property's display name.
    static const wchar_t EMPTY_DISPLAY_NAME[] = L"<Property name='DisplayName' type='string' value=''/>";
    SUniString xml;
    Append(&xml, L"<?xml version='1.0'?><Effect>");
    Append(&xml, EMPTY_DISPLAY_NAME);
    Append(&xml, L"<Property name='Author' type='string' value=''/>");
    Append(&xml, L"<Property name='Category' type='string' value=''/>");
    Append(&xml, L"<Property name='Description' type='string' value=''/>");
    Append(&xml, L"<Inputs>");
    // With inputCount 2 this appends <Input name='img0'/><Input name='img1'/>.
    for (int i = 0; i < inputCount; i++)
    {
        Append(&xml, L"<Input name='img");
        Append(&xml, SUniString(i));
        Append(&xml, L"'/>");
    }
    Append(&xml, L"</Inputs>");
    for (int i = 0; i < propertyCount; i++)
    {
        Append(&xml, L"<Property name='");
        Append(&xml, names[i]);
        Append(&xml, L"' type='");
        Append(&xml, types[i]);
        Append(&xml, L"'>");
        // Each property element holds an empty DisplayName child.
        Append(&xml, EMPTY_DISPLAY_NAME);
        Append(&xml, L"</Property>");
    }
    Append(&xml, L"</Effect>");
    return xml;
}

const SHADER_CLASS* IShader::FindClass(int index)
{
    // Matches the class's index field, not its position in g_shaderClasses, so the first class
    // with a given index wins.
    for (int i = 0; i < SHADER_CLASS_COUNT; i++)
    {
        if (g_shaderClasses[i]->index == index)
            return g_shaderClasses[i];
    }
    return nullptr;
}

const SHADER_CLASS* IShader::FindClass(REFCLSID classId)
{
    // Only CLSIDs that IsShaderClassId accepts are looked up, by their last byte.
    return IsShaderClassId(classId) ? FindClass(classId.Data4[7]) : nullptr;
}

bool IShader::Register(REFCLSID classId)
{
    const SHADER_CLASS* shaderClass = FindClass(classId);
    if (!shaderClass || !g_gpuApp)
        return false;
    // The arrays hold at most SHADER_MAX_PROPERTIES entries, so every class's propertyCount must
    // not exceed that.
    const wchar_t* names[SHADER_MAX_PROPERTIES];
    const wchar_t* types[SHADER_MAX_PROPERTIES];
    for (int i = 0; i < shaderClass->propertyCount; i++)
    {
        names[i] = shaderClass->properties[i].name;
        types[i] = GetTypeName(shaderClass->properties[i].type);
    }
    const SUniString xml = BuildXml(shaderClass->propertyCount, names, types, shaderClass->inputCount);

    // The XML is built before the lock is taken, and nothing returns between Lock and Unlock, so
    // the lock is always released.
    g_gpuApp->GetDeviceLock().Lock();
    ID2D1Factory1* factory = g_gpuApp->GetD2DFactory();
    const bool registered =
        factory && SUCCEEDED(factory->RegisterEffectFromString(classId, xml, shaderClass->bindings,
                                                                static_cast<UINT32>(shaderClass->propertyCount),
                                                                shaderClass->factory));
    g_gpuApp->GetDeviceLock().Unlock();
    return registered;
}

void IShader::UnregisterAll(ID2D1Factory1* factory)
{
    if (!factory)
        return;
    // Each CLSID is rebuilt from the class index, and the results are not checked, so classes that
    // were never registered are passed too.
    for (int i = 0; i < SHADER_CLASS_COUNT; i++)
        factory->UnregisterEffect(ShaderClassId(g_shaderClasses[i]->index));
}

// --- Pixel shaders ------------------------------------------------------------------

bool IShader::InflateShader(int index, SMem* out)
{
    // The output is emptied first, so on every failure out is left empty.
    out->SetSize(0);
    out->Seek(0);
    if (index < 0 || index >= SHADER_BLOB_COUNT || !ShaderBlobTable[index])
        return false;
    const unsigned char* entry = ShaderBlobTable[index];
    // Each entry starts with a 4-byte little-endian length of the compressed data: the bytes 10 02
    // 00 00 give 0x210, which is 528.
    const int size = static_cast<int>(static_cast<uint32_t>(entry[0]) | static_cast<uint32_t>(entry[1]) << 8 |
                                      static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[3]) << 24);
    SMem compressed;
    // A zero length, or one that turns negative as an int, is rejected, and so is a copy that
    // takes fewer bytes than the header states.
    if (size <= 0 || compressed.WriteRaw(entry + 4, size) != size)
        return false;
    // Succeeds only when inflating writes a positive count into out.
    return compressed.InflateTo(out) > 0;
}
