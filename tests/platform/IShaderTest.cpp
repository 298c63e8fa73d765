/*
 * Tests the shader effect classes by calling their COM interfaces directly. Effect builds an
 * object through a class factory and reaches its IShader and draw transform. The three recording
 * classes implement Direct2D's draw info, effect context and transform graph, and keep what an
 * effect hands them: the constant block, the pixel shader id and bytes, and the installed node.
 * Constants reach a draw info only after SetDrawInfo has succeeded, so each test calls it before
 * UpdateConstants or PrepareForRender. The parameterized suite runs once per class index from 0 to
 * SHADER_CLASS_COUNT - 1. Other tests cover the XML BuildXml produces, lookup by CLSID, failure
 * paths, default values, interface identity and registration.
 */
#include "platform/IShader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/SMem.h"
#include "platform/IShaderEffects.h"
#include "platform/SGpuApp.h"
#include "platform/ShaderIds.h"
#include "tests/platform/PlatformTestSetup.h"

// The effect classes as Direct2D sees them, called directly: no drawing
// (Wine's Direct2D cannot draw custom effects), with stand-ins for the
// objects Direct2D hands to an effect.

namespace
{
// Records what an effect asks of its draw info.
class FakeDrawInfo : public ID2D1DrawInfo
{
public:
    // Returned by the setters below, so a test can make Direct2D's side refuse.
    HRESULT answer = S_OK;
    GUID pixelShader = {};
    int pixelShaderCalls = 0;
    // Replaced on every SetPixelShaderConstantBuffer call, so it holds the last block pushed.
    std::vector<BYTE> constants;

    // Refuses every interface and nulls the out pointer. The tests call the effect's methods
    // directly and never reach the draw info through QueryInterface.
    STDMETHOD(QueryInterface)(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Reference counting is a no-op: these objects live on the test's stack, so references an
    // effect takes cannot free them.
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(SetInputDescription)(UINT32, D2D1_INPUT_DESCRIPTION) override { return E_NOTIMPL; }
    STDMETHOD(SetOutputBuffer)(D2D1_BUFFER_PRECISION, D2D1_CHANNEL_DEPTH) override { return E_NOTIMPL; }
    STDMETHOD_(void, SetCached)(BOOL) override {}
    STDMETHOD_(void, SetInstructionCountHint)(UINT32) override {}
    STDMETHOD(SetPixelShaderConstantBuffer)(const BYTE* buffer, UINT32 count) override
    {
        constants.assign(buffer, buffer + count);
        return answer;
    }
    STDMETHOD(SetResourceTexture)(UINT32, ID2D1ResourceTexture*) override { return E_NOTIMPL; }
    STDMETHOD(SetVertexShaderConstantBuffer)(const BYTE*, UINT32) override { return E_NOTIMPL; }
    STDMETHOD(SetPixelShader)(REFGUID shaderId, D2D1_PIXEL_OPTIONS) override
    {
        pixelShader = shaderId;
        pixelShaderCalls++;
        return answer;
    }
    STDMETHOD(SetVertexProcessing)(ID2D1VertexBuffer*, D2D1_VERTEX_OPTIONS, const D2D1_BLEND_DESCRIPTION*,
                                   const D2D1_VERTEX_RANGE*, const GUID*) override
    {
        return E_NOTIMPL;
    }
};

// Keeps the pixel shader an effect loads.
class FakeEffectContext : public ID2D1EffectContext
{
public:
    HRESULT answer = S_OK;
    GUID shaderId = {};
    std::vector<BYTE> shader;

    STDMETHOD(QueryInterface)(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    // A fixed 96 DPI on both axes.
    STDMETHOD_(void, GetDpi)(FLOAT* dpiX, FLOAT* dpiY) const override { *dpiX = *dpiY = 96.0f; }
    STDMETHOD(CreateEffect)(REFCLSID, ID2D1Effect**) override { return E_NOTIMPL; }
    STDMETHOD(GetMaximumSupportedFeatureLevel)(const D3D_FEATURE_LEVEL*, UINT32, D3D_FEATURE_LEVEL*) const override
    {
        return E_NOTIMPL;
    }
    STDMETHOD(CreateTransformNodeFromEffect)(ID2D1Effect*, ID2D1TransformNode**) override { return E_NOTIMPL; }
    STDMETHOD(CreateBlendTransform)(UINT32, const D2D1_BLEND_DESCRIPTION*, ID2D1BlendTransform**) override
    {
        return E_NOTIMPL;
    }
    STDMETHOD(CreateBorderTransform)(D2D1_EXTEND_MODE, D2D1_EXTEND_MODE, ID2D1BorderTransform**) override
    {
        return E_NOTIMPL;
    }
    STDMETHOD(CreateOffsetTransform)(D2D1_POINT_2L, ID2D1OffsetTransform**) override { return E_NOTIMPL; }
    STDMETHOD(CreateBoundsAdjustmentTransform)(const D2D1_RECT_L*, ID2D1BoundsAdjustmentTransform**) override
    {
        return E_NOTIMPL;
    }
    STDMETHOD(LoadPixelShader)(REFGUID id, const BYTE* buffer, UINT32 count) override
    {
        shaderId = id;
        // Keeps the bytes of the last pixel shader loaded, for the DXBC header check.
        shader.assign(buffer, buffer + count);
        return answer;
    }
    STDMETHOD(LoadVertexShader)(REFGUID, const BYTE*, UINT32) override { return E_NOTIMPL; }
    STDMETHOD(LoadComputeShader)(REFGUID, const BYTE*, UINT32) override { return E_NOTIMPL; }
    // Reports no shader as loaded, so an effect that asks always sees it missing.
    STDMETHOD_(BOOL, IsShaderLoaded)(REFGUID) override { return FALSE; }
    STDMETHOD(CreateResourceTexture)(const GUID*, const D2D1_RESOURCE_TEXTURE_PROPERTIES*, const BYTE*, const UINT32*,
                                     UINT32, ID2D1ResourceTexture**) override
    {
        return E_NOTIMPL;
    }
    STDMETHOD(FindResourceTexture)(const GUID*, ID2D1ResourceTexture**) override { return E_NOTIMPL; }
    STDMETHOD(CreateVertexBuffer)(const D2D1_VERTEX_BUFFER_PROPERTIES*, const GUID*,
                                  const D2D1_CUSTOM_VERTEX_BUFFER_PROPERTIES*, ID2D1VertexBuffer**) override
    {
        return E_NOTIMPL;
    }
    STDMETHOD(FindVertexBuffer)(const GUID*, ID2D1VertexBuffer**) override { return E_NOTIMPL; }
    STDMETHOD(CreateColorContext)(D2D1_COLOR_SPACE, const BYTE*, UINT32, ID2D1ColorContext**) override
    {
        return E_NOTIMPL;
    }
    STDMETHOD(CreateColorContextFromFilename)(PCWSTR, ID2D1ColorContext**) override { return E_NOTIMPL; }
    STDMETHOD(CreateColorContextFromWicColorContext)(IWICColorContext*, ID2D1ColorContext**) override
    {
        return E_NOTIMPL;
    }
    STDMETHOD(CheckFeatureSupport)(D2D1_FEATURE, void*, UINT32) const override { return E_NOTIMPL; }
    STDMETHOD_(BOOL, IsBufferPrecisionSupported)(D2D1_BUFFER_PRECISION) const override { return TRUE; }
};

// Keeps the node an effect installs.
class FakeTransformGraph : public ID2D1TransformGraph
{
public:
    HRESULT answer = S_OK;
    ID2D1TransformNode* node = nullptr;

    STDMETHOD(QueryInterface)(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD_(UINT32, GetInputCount)() const override { return 1; }
    STDMETHOD(SetSingleTransformNode)(ID2D1TransformNode* single) override
    {
        // Stored without AddRef; the tests only compare the pointer.
        node = single;
        return answer;
    }
    STDMETHOD(AddNode)(ID2D1TransformNode*) override { return E_NOTIMPL; }
    STDMETHOD(RemoveNode)(ID2D1TransformNode*) override { return E_NOTIMPL; }
    STDMETHOD(SetOutputNode)(ID2D1TransformNode*) override { return E_NOTIMPL; }
    STDMETHOD(ConnectNode)(ID2D1TransformNode*, ID2D1TransformNode*, UINT32) override { return E_NOTIMPL; }
    STDMETHOD(ConnectToEffectInput)(UINT32, ID2D1TransformNode*, UINT32) override { return E_NOTIMPL; }
    STDMETHOD_(void, Clear)() override {}
    STDMETHOD(SetPassthroughGraph)(UINT32) override { return E_NOTIMPL; }
};

// An effect object of the class, made by its factory, released at the end.
class Effect
{
public:
    // The factory's result is checked with EXPECT, not ASSERT. If the factory fails, m_unknown
    // stays null, the test goes on, and the destructor skips Release.
    explicit Effect(const SHADER_CLASS* shaderClass) : m_class(shaderClass)
    {
        EXPECT_EQ(shaderClass->factory(&m_unknown), S_OK);
    }
    ~Effect()
    {
        if (m_unknown)
            m_unknown->Release();
    }
    IUnknown* Unknown() const { return m_unknown; }
    // Each call derives the IShader again from the effect's IUnknown. Transform's static_cast
    // compiles only because IShader derives from ID2D1DrawTransform.
    IShader* Shader() const { return IShader::FromEffectUnknown(m_unknown); }
    ID2D1DrawTransform* Transform() const { return static_cast<ID2D1DrawTransform*>(Shader()); }
    // Binding i belongs to property i of the class table; the first parameterized test checks that
    // their names match.
    const D2D1_PROPERTY_BINDING& Binding(int property) const { return m_class->bindings[property]; }

private:
    const SHADER_CLASS* m_class;
    IUnknown* m_unknown = nullptr;
};

// Keeps only the low byte of each wide character, which is enough for the ASCII names and XML
// compared here.
std::string Narrow(const wchar_t* text)
{
    std::string narrow;
    for (; *text; text++)
        narrow.push_back(static_cast<char>(*text));
    return narrow;
}

// A vector4 takes 16 bytes (four floats); every other property type takes 4.
int ValueSize(int type)
{
    return type == SHADER_PROPERTY_VECTOR4 ? 16 : 4;
}

class ShaderClass : public testing::TestWithParam<int>
{
protected:
    const SHADER_CLASS* Class() const { return g_shaderClasses[GetParam()]; }
};

std::string ClassName(const testing::TestParamInfo<int>& info)
{
    // Indexed by class index, so the order must match g_shaderClasses. The names also become the
    // suffixes of the instantiated test names.
    static const char* const NAMES[SHADER_CLASS_COUNT] = {"BCS",       "Blend", "Colorization", "Curve",
                                                          "Fire",      "Flame", "Grain",        "Grayscale",
                                                          "LUT",       "Rain",  "SoftLight"};
    return NAMES[info.param];
}

TEST(ShaderXml, BlendHasOneInputAndItsOpacity)
{
    const wchar_t* names[] = {L"_opacity"};
    const wchar_t* types[] = {L"float"};
    // The arguments are the property count, the name and type arrays, and the input count; one
    // input yields the single img0 element.
    const SUniString xml = IShader::BuildXml(1, names, types, 1);
    EXPECT_EQ(Narrow(xml),
              "<?xml version='1.0'?><Effect>"
              "<Property name='DisplayName' type='string' value=''/>"
              "<Property name='Author' type='string' value=''/>"
              "<Property name='Category' type='string' value=''/>"
              "<Property name='Description' type='string' value=''/>"
              "<Inputs><Input name='img0'/></Inputs>"
              "<Property name='_opacity' type='float'><Property name='DisplayName' type='string' value=''/></Property>"
              "</Effect>");
}

TEST(ShaderXml, RainListsTwoInputsAndNineTypedProperties)
{
    const SHADER_CLASS* rain = IShader::FindClass(SHADER_RAIN);
    ASSERT_NE(rain, nullptr);
    const wchar_t* names[SHADER_MAX_PROPERTIES];
    const wchar_t* types[SHADER_MAX_PROPERTIES];
    // The name and type arrays are built from rain's own table, so the XML reflects the real
    // class.
    for (int i = 0; i < rain->propertyCount; i++)
    {
        names[i] = rain->properties[i].name;
        types[i] = IShader::GetTypeName(rain->properties[i].type);
    }
    const std::string xml = Narrow(IShader::BuildXml(rain->propertyCount, names, types, rain->inputCount));
    EXPECT_NE(xml.find("<Inputs><Input name='img0'/><Input name='img1'/></Inputs>"), std::string::npos);
    EXPECT_NE(xml.find("<Property name='_count' type='int32'>"), std::string::npos);
    EXPECT_NE(xml.find("<Property name='_lightColor' type='vector4'>"), std::string::npos);
    size_t properties = 0;
    // Each match starts the next search one character further on, so every property element is
    // counted once.
    for (size_t at = xml.find("' type='"); at != std::string::npos; at = xml.find("' type='", at + 1))
        properties++;
    // Four display properties of the effect, nine properties with one
    // display name each.
    EXPECT_EQ(properties, 4u + 9u + 9u);
}

TEST(ShaderClasses, AreFoundByTheirCLSIDOnly)
{
    EXPECT_EQ(IShader::FindClass(SHADER_BLEND), &IShaderBlend::CLASS);
    EXPECT_EQ(IShader::FindClass(SHADER_SOFTLIGHT), &IShaderSoftLight::CLASS);
    // The light shader has no class; the pseudo effect none.
    EXPECT_EQ(IShader::FindClass(ShaderClassId(SHADER_INDEX_LIGHT)), nullptr);
    EXPECT_EQ(IShader::FindClass(SHADER_NONE), nullptr);
    // A foreign CLSID that ends in a class's index is not that class.
    GUID foreign = SHADER_BLEND;
    // Flipping one bit of Data1 leaves the rest of the GUID, including its final index bytes,
    // equal to SHADER_BLEND.
    foreign.Data1 ^= 1;
    EXPECT_EQ(IShader::FindClass(foreign), nullptr);
}

TEST_P(ShaderClass, BindsEveryPropertyByNameToItsOwnSlot)
{
    const SHADER_CLASS* shaderClass = Class();
    Effect effect(shaderClass);
    FakeDrawInfo drawInfo;
    // Without a draw info, UpdateConstants would have nowhere to send the block.
    ASSERT_EQ(effect.Transform()->SetDrawInfo(&drawInfo), S_OK);
    for (int i = 0; i < shaderClass->propertyCount; i++)
    {
        const SHADER_PROPERTY& property = shaderClass->properties[i];
        const D2D1_PROPERTY_BINDING& binding = effect.Binding(i);
        EXPECT_EQ(Narrow(binding.propertyName), Narrow(property.name));
        // A marker through the binding lands at the property's offset.
        BYTE marker[16];
        // The marker differs per property and per byte: property 2 writes 0xA2, 0xA3 and so on. A
        // value shifted, or written into another property's slot, would then fail the memcmp.
        for (int b = 0; b < 16; b++)
            marker[b] = static_cast<BYTE>(0xA0 + i + b);
        const int size = ValueSize(property.type);
        ASSERT_EQ(binding.setFunction(effect.Unknown(), marker, size), S_OK) << Narrow(property.name);
        ASSERT_TRUE(effect.Shader()->UpdateConstants());
        // The whole block is pushed each time, not just the changed property.
        ASSERT_EQ(static_cast<int>(drawInfo.constants.size()), shaderClass->blockBytes);
        ASSERT_LE(property.offset + size, shaderClass->blockBytes);
        EXPECT_EQ(std::memcmp(drawInfo.constants.data() + property.offset, marker, size), 0) << Narrow(property.name);
    }
}

TEST_P(ShaderClass, SettersTakeOnlyTheirTypeSizeAndGettersReportIt)
{
    const SHADER_CLASS* shaderClass = Class();
    Effect effect(shaderClass);
    for (int i = 0; i < shaderClass->propertyCount; i++)
    {
        const SHADER_PROPERTY& property = shaderClass->properties[i];
        const D2D1_PROPERTY_BINDING& binding = effect.Binding(i);
        const int size = ValueSize(property.type);
        BYTE before[16] = {};
        ASSERT_EQ(binding.getFunction(effect.Unknown(), before, sizeof(before), nullptr), S_OK);

        BYTE junk[32];
        std::memset(junk, 0xEE, sizeof(junk));
        // The right size is skipped, so only wrong sizes are offered: for a 4-byte property all
        // five are wrong, and for a vector4 the 16 is left out.
        for (UINT32 wrong : {0u, 2u, 8u, 16u, 32u})
        {
            if (wrong == static_cast<UINT32>(size))
                continue;
            EXPECT_EQ(binding.setFunction(effect.Unknown(), junk, wrong), E_INVALIDARG) << Narrow(property.name);
        }
        // A null buffer is refused even with the right size.
        EXPECT_EQ(binding.setFunction(effect.Unknown(), nullptr, size), E_INVALIDARG);
        BYTE after[16] = {};
        ASSERT_EQ(binding.getFunction(effect.Unknown(), after, sizeof(after), nullptr), S_OK);
        // Only the property's own bytes are compared, since the getter writes size bytes.
        EXPECT_EQ(std::memcmp(before, after, size), 0) << Narrow(property.name) << " changed by a refused set";

        UINT32 actual = 0;
        // A null buffer with zero size and an actual-size pointer is the size query; it reports 4
        // or 16.
        EXPECT_EQ(binding.getFunction(effect.Unknown(), nullptr, 0, &actual), S_OK);
        EXPECT_EQ(actual, static_cast<UINT32>(size));
        BYTE small[16] = {};
        // A buffer two bytes short of the value fails with the insufficient-buffer HRESULT rather
        // than writing a partial value.
        EXPECT_EQ(binding.getFunction(effect.Unknown(), small, static_cast<UINT32>(size) - 2, &actual),
                  HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
        EXPECT_EQ(static_cast<UINT32>(0x8007007A), static_cast<UINT32>(HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)));
    }
}

TEST_P(ShaderClass, MapsRectanglesOnlyForItsInputCount)
{
    Effect effect(Class());
    ID2D1DrawTransform* transform = effect.Transform();
    const UINT32 count = static_cast<UINT32>(Class()->inputCount);
    EXPECT_EQ(transform->GetInputCount(), count);

    const D2D1_RECT_L inputs[3] = {{1, 2, 30, 40}, {5, 6, 70, 80}, {9, 9, 9, 9}};
    D2D1_RECT_L output = {-1, -1, -1, -1};
    D2D1_RECT_L opaque = {-1, -1, -1, -1};
    // Exactly inputCount rectangles are accepted; one more or one fewer is refused.
    EXPECT_EQ(transform->MapInputRectsToOutputRect(inputs, inputs, count + 1, &output, &opaque), E_INVALIDARG);
    EXPECT_EQ(transform->MapInputRectsToOutputRect(inputs, inputs, count - 1, &output, &opaque), E_INVALIDARG);
    ASSERT_EQ(transform->MapInputRectsToOutputRect(inputs, inputs, count, &output, &opaque), S_OK);
    EXPECT_EQ(output.left, 1);
    EXPECT_EQ(output.bottom, 40);
    // An all-zero opaque rectangle declares no part of the output opaque.
    EXPECT_EQ(opaque.left | opaque.top | opaque.right | opaque.bottom, 0);

    // Whatever part of the output is asked for, each input is wanted whole.
    const D2D1_RECT_L part = {10, 10, 12, 12};
    D2D1_RECT_L wanted[3] = {};
    // wanted has three slots, so count + 1 stays inside it for classes with up to two inputs.
    EXPECT_EQ(transform->MapOutputRectToInputRects(&part, wanted, count + 1), E_INVALIDARG);
    ASSERT_EQ(transform->MapOutputRectToInputRects(&part, wanted, count), S_OK);
    for (UINT32 i = 0; i < count; i++)
    {
        // The answers equal the rectangles given to the earlier MapInputRectsToOutputRect, not
        // part. The effect keeps those rectangles between calls, so this check depends on that
        // call coming first.
        EXPECT_EQ(wanted[i].left, inputs[i].left);
        EXPECT_EQ(wanted[i].right, inputs[i].right);
    }

    D2D1_RECT_L invalid = {};
    // An input index equal to count is one past the last input.
    EXPECT_EQ(transform->MapInvalidRect(count, inputs[0], &invalid), E_INVALIDARG);
    // With one input, count - 1 is 0 and inputs[1] is mapped as that input's invalid rectangle;
    // its top of 6 carries through.
    ASSERT_EQ(transform->MapInvalidRect(count - 1, inputs[1], &invalid), S_OK);
    EXPECT_EQ(invalid.top, 6);
    EXPECT_EQ(effect.Shader()->SetGraph(nullptr), E_NOTIMPL);
}

TEST_P(ShaderClass, LoadsItsOwnPixelShaderAndBecomesTheOnlyNode)
{
    Effect effect(Class());
    FakeEffectContext context;
    FakeTransformGraph graph;
    ASSERT_EQ(effect.Shader()->Initialize(&context, &graph), S_OK);
    EXPECT_EQ(context.shaderId, ShaderPixelShaderId(Class()->index));
    // A compiled shader container starts with the four bytes DXBC; 32 bytes is a lower bound on
    // its header.
    ASSERT_GE(context.shader.size(), 32u);
    EXPECT_EQ(std::memcmp(context.shader.data(), "DXBC", 4), 0);
    // The node installed is the effect's own draw transform, as a single-node graph.
    EXPECT_EQ(graph.node, static_cast<ID2D1TransformNode*>(effect.Transform()));

    FakeDrawInfo drawInfo;
    ASSERT_EQ(effect.Transform()->SetDrawInfo(&drawInfo), S_OK);
    // SetDrawInfo selects the same pixel shader id that Initialize loaded.
    EXPECT_EQ(drawInfo.pixelShader, ShaderPixelShaderId(Class()->index));
    EXPECT_EQ(effect.Shader()->PrepareForRender(D2D1_CHANGE_TYPE_PROPERTIES), S_OK);
    // PrepareForRender pushes the whole constant block, blockBytes long.
    EXPECT_EQ(static_cast<int>(drawInfo.constants.size()), Class()->blockBytes);
}

INSTANTIATE_TEST_SUITE_P(Every, ShaderClass, testing::Range(0, SHADER_CLASS_COUNT), ClassName);

TEST(ShaderEffect, FailsWhenDirect2DRefusesItsShaderOrNode)
{
    Effect effect(&IShaderGrayscale::CLASS);
    FakeEffectContext context;
    FakeTransformGraph graph;
    // When LoadPixelShader is refused, Initialize returns E_FAIL and the graph receives no node:
    // the node is installed only after the shader loads.
    context.answer = E_INVALIDARG;
    EXPECT_EQ(effect.Shader()->Initialize(&context, &graph), E_FAIL);
    EXPECT_EQ(graph.node, nullptr);
    context.answer = S_OK;
    graph.answer = E_NOTIMPL;
    EXPECT_EQ(effect.Shader()->Initialize(&context, &graph), E_FAIL);
    // A null effect context also makes Initialize fail instead of being dereferenced.
    EXPECT_EQ(effect.Shader()->Initialize(nullptr, &graph), E_FAIL);

    // Constants go nowhere before Direct2D gives the draw info.
    EXPECT_EQ(effect.Shader()->PrepareForRender(D2D1_CHANGE_TYPE_NONE), E_FAIL);
    FakeDrawInfo drawInfo;
    // A draw info that refuses the pixel shader is not kept: PrepareForRender still fails
    // afterwards.
    drawInfo.answer = E_INVALIDARG;
    EXPECT_EQ(effect.Transform()->SetDrawInfo(&drawInfo), E_FAIL);
    EXPECT_EQ(effect.Shader()->PrepareForRender(D2D1_CHANGE_TYPE_NONE), E_FAIL);
}

TEST(ShaderEffect, StartsWithTheDefaultsOfItsTable)
{
    Effect rain(&IShaderRain::CLASS);
    FakeDrawInfo drawInfo;
    ASSERT_EQ(rain.Transform()->SetDrawInfo(&drawInfo), S_OK);
    ASSERT_TRUE(rain.Shader()->UpdateConstants());
    // Rain's block is 48 bytes, read as 12 floats. Bytes 8 to 11 hold an int32 count, so they are
    // read again as an integer.
    ASSERT_EQ(drawInfo.constants.size(), 48u);
    float floats[12];
    std::memcpy(floats, drawInfo.constants.data(), sizeof(floats));
    INT32 count = 0;
    std::memcpy(&count, drawInfo.constants.data() + 8, sizeof(count));
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(floats[3], 500.0f);
    EXPECT_EQ(floats[4], 0.5f);
    EXPECT_EQ(floats[7], 1.0f);
    EXPECT_EQ(floats[11], 1.0f);

    Effect colorization(&IShaderColorization::CLASS);
    float smoothMin = 0.0f;
    // Property 1 of colorization is read through its getter, not from a constant block, so no draw
    // info is needed.
    ASSERT_EQ(colorization.Binding(1).getFunction(colorization.Unknown(), reinterpret_cast<BYTE*>(&smoothMin), 4,
                                                  nullptr),
              S_OK);
    EXPECT_EQ(smoothMin, 0.45f);
}

TEST(ShaderEffect, AnswersItsInterfacesThroughOneReferenceCount)
{
    Effect effect(&IShaderBlend::CLASS);
    IUnknown* unknown = effect.Unknown();
    // The effect and transform interfaces sit at different addresses within one object, so
    // QueryInterface has to return the right base for each IID.
    void* effectInterface = static_cast<ID2D1EffectImpl*>(effect.Shader());
    void* transformInterface = static_cast<ID2D1DrawTransform*>(effect.Shader());
    ASSERT_NE(effectInterface, transformInterface);

    const struct
    {
        IID iid;
        void* expected;
    } cases[] = {
        {__uuidof(IUnknown), effectInterface},
        {__uuidof(ID2D1EffectImpl), effectInterface},
        {__uuidof(ID2D1DrawTransform), transformInterface},
        {__uuidof(ID2D1Transform), transformInterface},
        {__uuidof(ID2D1TransformNode), transformInterface},
        {__uuidof(ID2D1DrawInfo), nullptr},
        {__uuidof(ID2D1Effect), nullptr},
    };
    for (const auto& c : cases)
    {
        // Preset to a non-null value so the check sees that a refused query writes null.
        void* object = reinterpret_cast<void*>(1);
        const HRESULT hr = unknown->QueryInterface(c.iid, &object);
        EXPECT_EQ(object, c.expected);
        EXPECT_EQ(hr, c.expected ? S_OK : E_NOINTERFACE);
        // Each successful query is released, bringing the count back to 1 for the checks below.
        if (object)
            static_cast<IUnknown*>(object)->Release();
    }

    // The transform interface's IUnknown reaches the same object and count.
    ID2D1DrawTransform* transform = effect.Transform();
    // The count is shared: with one reference held by Effect, AddRef through the transform gives 2
    // and the QueryInterface below raises it to 3.
    EXPECT_EQ(transform->AddRef(), 2u);
    void* back = nullptr;
    ASSERT_EQ(transform->QueryInterface(__uuidof(ID2D1EffectImpl), &back), S_OK);
    EXPECT_EQ(back, effectInterface);
    // 3 drops to 2 and then to 1 after the two releases, leaving Effect's own reference for its
    // destructor.
    EXPECT_EQ(unknown->Release(), 2u);
    EXPECT_EQ(transform->Release(), 1u);
}

TEST(ShaderRegistration, RegistersTheClassesOfTheFrameworkOnly)
{
    // Registration goes through the Direct2D factory, so the platform has to be started first.
    StartPlatformForTests();
    ASSERT_NE(g_gpuApp, nullptr);
    ASSERT_NE(g_gpuApp->GetD2DFactory(), nullptr);
    EXPECT_TRUE(IShader::Register(SHADER_BLEND));
    EXPECT_TRUE(IShader::Register(SHADER_RAIN));
    // The light shader, the none id and a foreign interface id have no class, so Register refuses
    // them.
    EXPECT_FALSE(IShader::Register(ShaderClassId(SHADER_INDEX_LIGHT)));
    EXPECT_FALSE(IShader::Register(SHADER_NONE));
    EXPECT_FALSE(IShader::Register(__uuidof(ID2D1Effect)));
}
}  // namespace
