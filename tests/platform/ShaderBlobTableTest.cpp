/*
 * Checks the compressed pixel-shader table in three ways: as bytes, by inflating each entry with
 * IShader::InflateShader and walking its zlib framing and DXBC container; through Direct3D
 * reflection, for the signatures and bindings Direct2D supplies; and by running it. For the runs,
 * a fixture creates a hardware Direct3D 11 device and a 4x4 float target, draws one shader over a
 * generated full-screen triangle and reads back one pixel. The tests compare that pixel with
 * colours worked out by hand. The device, vertex shader and targets live from SetUp to TearDown,
 * while each Run creates and releases its own shader, buffers, textures and samplers.
 */
#include "platform/ShaderBlobTable.h"

#include <windows.h>

#include <d3d11.h>
#include <d3d11shader.h>
#include <d3dcompiler.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/SMem.h"
#include "platform/IShader.h"
#include "platform/ShaderIds.h"

// The compiled pixel shaders: what the table holds, and what the shaders
// compute when Direct3D 11 runs them the way Direct2D does (a full-screen
// triangle with position, scene position and texture coordinate, input 0 at
// t0/s0, input 1 at t1/s1, the constant block at b0).

namespace
{
// Little-endian read, as used for the table's size prefix and the DXBC header fields.
uint32_t ReadUint32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Adler-32 of the bytes, as a zlib stream's trailer holds it.
uint32_t Adler32(const unsigned char* bytes, size_t size)
{
    // a starts at 1 and b at 0, so one byte of value 1 gives a = 2, b = 2 and the result
    // 0x00020002.
    uint32_t a = 1;
    uint32_t b = 0;
    for (size_t i = 0; i < size; i++)
    {
        // 65521 is the Adler-32 modulus; reducing on every byte keeps both sums below 2^16.
        a = (a + bytes[i]) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// ID3D11ShaderReflection as d3dcompiler_47 knows it (the import libraries
// carry no definition).
const GUID SHADER_REFLECTION_47 = {0x8d536ca1, 0x0cca, 0x4956, {0xa8, 0x37, 0x78, 0x69, 0x63, 0x75, 0x55, 0x84}};

// Nulling the pointer after Release lets TearDown run after a SetUp that stopped midway, and makes
// a second call do nothing.
template <class T>
void SafeRelease(T*& object)
{
    if (object)
    {
        object->Release();
        object = nullptr;
    }
}

// The parameter is a table index; INSTANTIATE_TEST_SUITE_P below feeds in each index.
class ShaderBlob : public testing::TestWithParam<int>
{
};

TEST_P(ShaderBlob, InflatesToADxbcContainerOfItsStatedSize)
{
    // Each entry starts with a 4-byte little-endian length of the zlib stream that follows it.
    const unsigned char* entry = ShaderBlobTable[GetParam()];
    ASSERT_NE(entry, nullptr);
    const uint32_t compressedSize = ReadUint32(entry);
    // A zlib stream needs 2 header bytes and a 4-byte trailer, so 6 bytes or fewer cannot hold any
    // deflate data.
    ASSERT_GT(compressedSize, 6u);
    // A zlib stream: deflate with a 32 KB window, header check bits right.
    EXPECT_EQ(entry[4] & 0x0F, 8);
    // For example, the header 0x78 0x9C gives 0x789C = 30876 = 31 * 996.
    EXPECT_EQ((entry[4] * 256 + entry[5]) % 31, 0);

    SMem bytecode;
    ASSERT_TRUE(IShader::InflateShader(GetParam(), &bytecode));
    const unsigned char* dxbc = bytecode.GetBuffer();
    const uint32_t size = static_cast<uint32_t>(bytecode.GetSize());
    ASSERT_GE(size, 32u);
    EXPECT_EQ(std::memcmp(dxbc, "DXBC", 4), 0);
    // The magic is at offset 0 and the words checked here sit at 20 and 24; bytes 4 to 19 are not
    // checked.
    EXPECT_EQ(ReadUint32(dxbc + 20), 1u);
    EXPECT_EQ(ReadUint32(dxbc + 24), size) << "container size field";
    // The size prefix ends the stream exactly at its trailer, the checksum
    // of the container.
    const unsigned char* trailer = entry + 4 + compressedSize - 4;
    // The zlib trailer is big-endian, unlike the size prefix, so it is assembled by hand here and
    // not through ReadUint32.
    EXPECT_EQ(static_cast<uint32_t>(trailer[0]) << 24 | static_cast<uint32_t>(trailer[1]) << 16 |
                  static_cast<uint32_t>(trailer[2]) << 8 | trailer[3],
              Adler32(dxbc, size));

    // Every chunk lies inside the container; the signatures and the code are
    // there.
    const uint32_t chunks = ReadUint32(dxbc + 28);
    // The table of chunk offsets starts at 32 and holds one 4-byte word per chunk.
    ASSERT_LE(32 + chunks * 4, size);
    std::string found;
    for (uint32_t i = 0; i < chunks; i++)
    {
        const uint32_t offset = ReadUint32(dxbc + 32 + i * 4);
        // A chunk starts with a 4-byte tag and a 4-byte data length, so both the header and the
        // data it claims must end within size.
        ASSERT_LE(offset + 8, size);
        ASSERT_LE(offset + 8 + ReadUint32(dxbc + offset + 4), size);
        // The tags are joined with spaces, so a failed check prints every chunk that was found.
        found.append(reinterpret_cast<const char*>(dxbc + offset), 4).append(" ");
    }
    EXPECT_NE(found.find("RDEF"), std::string::npos) << found;
    EXPECT_NE(found.find("ISGN"), std::string::npos) << found;
    EXPECT_NE(found.find("OSGN"), std::string::npos) << found;
    // Either of the two code chunk tags counts as the shader program.
    EXPECT_TRUE(found.find("SHDR") != std::string::npos || found.find("SHEX") != std::string::npos) << found;
}

TEST_P(ShaderBlob, IsAPixelShaderWithTheInputsDirect2DSupplies)
{
    SMem bytecode;
    ASSERT_TRUE(IShader::InflateShader(GetParam(), &bytecode));
    ID3D11ShaderReflection* reflection = nullptr;
    ASSERT_EQ(D3DReflect(bytecode.GetBuffer(), bytecode.GetSize(), SHADER_REFLECTION_47,
                         reinterpret_cast<void**>(&reflection)),
              S_OK);
    D3D11_SHADER_DESC description = {};
    ASSERT_EQ(reflection->GetDesc(&description), S_OK);
    // The version word: program type in the high 16 bits (0: pixel), then
    // the major and minor version in one nibble each.
    EXPECT_EQ(description.Version >> 16, 0u);
    // Together with the check below this means shader model 4.0, the same profile the vertex
    // shader is compiled for.
    EXPECT_EQ((description.Version >> 4) & 0xF, 4u);
    EXPECT_EQ(description.Version & 0xF, 0u);

    const char* const inputs[] = {"SV_POSITION", "SCENE_POSITION", "TEXCOORD"};
    // The order matches the Corner struct the vertex shader writes. STRCASEEQ accepts reflection
    // reporting a semantic in a different case.
    ASSERT_EQ(description.InputParameters, 3u);
    for (UINT i = 0; i < 3; i++)
    {
        D3D11_SIGNATURE_PARAMETER_DESC parameter = {};
        ASSERT_EQ(reflection->GetInputParameterDesc(i, &parameter), S_OK);
        EXPECT_STRCASEEQ(parameter.SemanticName, inputs[i]);
        EXPECT_EQ(parameter.SemanticIndex, 0u);
    }
    ASSERT_EQ(description.OutputParameters, 1u);
    D3D11_SIGNATURE_PARAMETER_DESC output = {};
    ASSERT_EQ(reflection->GetOutputParameterDesc(0, &output), S_OK);
    EXPECT_STRCASEEQ(output.SemanticName, "SV_Target");
    EXPECT_EQ(output.SemanticIndex, 0u);

    D3D11_SHADER_INPUT_BIND_DESC binding = {};
    // binding is reused for each lookup, so each expectation reads the lookup just before it.
    ASSERT_EQ(reflection->GetResourceBindingDescByName("constants", &binding), S_OK);
    EXPECT_EQ(binding.Type, D3D_SIT_CBUFFER);
    EXPECT_EQ(binding.BindPoint, 0u);
    // The light shader draws a veil and samples nothing.
    if (GetParam() != SHADER_INDEX_LIGHT)
    {
        ASSERT_EQ(reflection->GetResourceBindingDescByName("InputTexture", &binding), S_OK);
        EXPECT_EQ(binding.BindPoint, 0u);
        ASSERT_EQ(reflection->GetResourceBindingDescByName("InputSampler", &binding), S_OK);
        EXPECT_EQ(binding.BindPoint, 0u);
    }
    reflection->Release();
}

// Range is half-open, so the indices run from 0 to SHADER_BLOB_COUNT - 1.
INSTANTIATE_TEST_SUITE_P(EveryIndex, ShaderBlob, testing::Range(0, SHADER_BLOB_COUNT));

// --- Running the shaders ------------------------------------------------------------

// Direct2D's vertex stage as the shaders expect it: a full-screen triangle
// with the pixel position in the scene and the texture coordinate of input 0.
const char VERTEX_SHADER[] =
    "struct Corner { float4 position : SV_POSITION; float4 scene : SCENE_POSITION; float4 uv : TEXCOORD0; };\n"
    "cbuffer target : register(b0) { float4 size; };\n"
    "Corner main(uint id : SV_VertexID)\n"
    "{\n"
    "    float2 uv = float2(0, 0);\n"
    "    if (id == 1) uv = float2(2, 0);\n"
    "    if (id == 2) uv = float2(0, 2);\n"
    "    Corner corner;\n"
    "    corner.position = float4(uv.x * 2 - 1, 1 - uv.y * 2, 0, 1);\n"
    "    corner.scene = float4(uv * size.xy, 0, 1);\n"
    "    corner.uv = float4(uv, 0, 0);\n"
    "    return corner;\n"
    "}\n";

// The target is 4 by 4 pixels, and the same value is given to the vertex shader as the scene size.
constexpr int TARGET_SIZE = 4;

struct Rgba
{
    float r, g, b, a;
};

// Runs one table shader over a small float target and reads the result.
class ShaderRun : public testing::Test
{
protected:
    void SetUp() override
    {
        const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
        // Only feature level 11_0 on a hardware driver is asked for; with neither available, SetUp
        // fails and the test stops.
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION,
                                    &m_device, nullptr, &m_context),
                  S_OK);
        ID3DBlob* code = nullptr;
        ID3DBlob* errors = nullptr;
        // sizeof minus 1 leaves out the string's terminating NUL. Any compiler messages are
        // streamed into the failure text.
        ASSERT_EQ(D3DCompile(VERTEX_SHADER, sizeof(VERTEX_SHADER) - 1, "corners", nullptr, nullptr, "main", "vs_4_0", 0,
                             0, &code, &errors),
                  S_OK)
            << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        SafeRelease(errors);
        ASSERT_EQ(m_device->CreateVertexShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &m_vertexShader),
                  S_OK);
        // The blob is only needed to create the shader, so it is released at once.
        code->Release();

        D3D11_TEXTURE2D_DESC target = {};
        target.Width = target.Height = TARGET_SIZE;
        target.MipLevels = target.ArraySize = 1;
        target.Format = DXGI_FORMAT_R32G32B32A32_FLOAT;
        target.SampleDesc.Count = 1;
        target.Usage = D3D11_USAGE_DEFAULT;
        target.BindFlags = D3D11_BIND_RENDER_TARGET;
        ASSERT_EQ(m_device->CreateTexture2D(&target, nullptr, &m_target), S_OK);
        ASSERT_EQ(m_device->CreateRenderTargetView(m_target, nullptr, &m_targetView), S_OK);
        // The staging copy reuses the same description so that CopyResource, which needs matching
        // size and format, can copy into it for CPU reads.
        target.Usage = D3D11_USAGE_STAGING;
        target.BindFlags = 0;
        target.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        ASSERT_EQ(m_device->CreateTexture2D(&target, nullptr, &m_staging), S_OK);
    }

    void TearDown() override
    {
        // Objects are released in the reverse order of creation, ending with the context and then
        // the device.
        SafeRelease(m_staging);
        SafeRelease(m_targetView);
        SafeRelease(m_target);
        SafeRelease(m_vertexShader);
        SafeRelease(m_context);
        SafeRelease(m_device);
    }

    // A shader resource of width x 1 float texels.
    ID3D11ShaderResourceView* MakeTexture(const std::vector<Rgba>& texels)
    {
        D3D11_TEXTURE2D_DESC description = {};
        description.Width = static_cast<UINT>(texels.size());
        description.Height = 1;
        description.MipLevels = description.ArraySize = 1;
        description.Format = DXGI_FORMAT_R32G32B32A32_FLOAT;
        description.SampleDesc.Count = 1;
        description.Usage = D3D11_USAGE_IMMUTABLE;
        description.BindFlags = D3D11_BIND_SHADER_RESOURCE;
        // One row of 16-byte texels, so the row pitch is width * 16 and the slice pitch is unused.
        const D3D11_SUBRESOURCE_DATA data = {texels.data(), static_cast<UINT>(texels.size() * sizeof(Rgba)), 0};
        ID3D11Texture2D* texture = nullptr;
        ID3D11ShaderResourceView* view = nullptr;
        // Returns null if creation fails. The view keeps its own reference to the texture, so the
        // local one can be released.
        if (SUCCEEDED(m_device->CreateTexture2D(&description, &data, &texture)))
            m_device->CreateShaderResourceView(texture, nullptr, &view);
        SafeRelease(texture);
        return view;
    }

    ID3D11SamplerState* MakeSampler(D3D11_FILTER filter)
    {
        D3D11_SAMPLER_DESC description = {};
        description.Filter = filter;
        // Clamping makes the one-texel input 0 return c at any coordinate, and keeps lookups at
        // the ends of a ramp from wrapping around.
        description.AddressU = description.AddressV = description.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
        description.MaxLOD = D3D11_FLOAT32_MAX;
        ID3D11SamplerState* sampler = nullptr;
        m_device->CreateSamplerState(&description, &sampler);
        return sampler;
    }

    // The colour the shader of the index gives for input 0 = c (one texel)
    // and input 1 = second (or nothing), with the constant block as given
    // (padded to 16 bytes as Direct3D requires).
    Rgba Run(int index, Rgba c, const std::vector<float>& constants, const std::vector<Rgba>& second = {},
             D3D11_FILTER secondFilter = D3D11_FILTER_MIN_MAG_MIP_POINT)
    {
        // The -1 sentinel is returned when the pixel shader cannot be created or the staging map
        // fails; it lies outside every colour the tests expect.
        Rgba result = {-1, -1, -1, -1};
        SMem bytecode;
        EXPECT_TRUE(IShader::InflateShader(index, &bytecode));
        ID3D11PixelShader* pixelShader = nullptr;
        EXPECT_EQ(m_device->CreatePixelShader(bytecode.GetBuffer(), bytecode.GetSize(), nullptr, &pixelShader), S_OK);
        if (!pixelShader)
            return result;

        std::vector<float> block = constants;
        // Constant buffers must be a multiple of 16 bytes: 6 floats grow to 8, 12 stay at 12, 1
        // grows to 4, and an empty block becomes 4 zeros.
        block.resize((block.size() + 3) / 4 * 4 + (block.empty() ? 4 : 0));
        ID3D11Buffer* constantBuffer = MakeConstants(block.data(), block.size() * sizeof(float));
        const float size[4] = {TARGET_SIZE, TARGET_SIZE, 0, 0};
        // A 16-byte block for the vertex shader's size register, from which it derives the scene
        // position.
        ID3D11Buffer* targetBuffer = MakeConstants(size, sizeof(size));
        // Input 0 is always the single texel c. When second is empty, slot 1 gets null and stays
        // unbound.
        ID3D11ShaderResourceView* textures[2] = {MakeTexture({c}), second.empty() ? nullptr : MakeTexture(second)};
        ID3D11SamplerState* samplers[2] = {MakeSampler(D3D11_FILTER_MIN_MAG_MIP_POINT), MakeSampler(secondFilter)};

        const D3D11_VIEWPORT viewport = {0, 0, TARGET_SIZE, TARGET_SIZE, 0, 1};
        m_context->OMSetRenderTargets(1, &m_targetView, nullptr);
        m_context->RSSetViewports(1, &viewport);
        m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        // There is no vertex buffer or input layout; the corners come from SV_VertexID alone.
        m_context->IASetInputLayout(nullptr);
        m_context->VSSetShader(m_vertexShader, nullptr, 0);
        m_context->VSSetConstantBuffers(0, 1, &targetBuffer);
        m_context->PSSetShader(pixelShader, nullptr, 0);
        m_context->PSSetConstantBuffers(0, 1, &constantBuffer);
        m_context->PSSetShaderResources(0, 2, textures);
        m_context->PSSetSamplers(0, 2, samplers);
        // The uv values (0,0), (2,0) and (0,2) map to clip (-1,1), (3,1) and (-1,-3), a triangle
        // that covers the whole viewport. At the pixel read back, the centre (1.5, 1.5) gets scene
        // position (1.5, 1.5) and texture coordinate (0.375, 0.375).
        m_context->Draw(3, 0);
        m_context->CopyResource(m_staging, m_target);
        D3D11_MAPPED_SUBRESOURCE mapped = {};
        // The read offset of RowPitch plus one texel picks pixel (1,1).
        if (SUCCEEDED(m_context->Map(m_staging, 0, D3D11_MAP_READ, 0, &mapped)))
        {
            // A pixel inside the target, away from the corner.
            std::memcpy(&result, static_cast<const char*>(mapped.pData) + mapped.RowPitch + sizeof(Rgba),
                        sizeof(result));
            m_context->Unmap(m_staging, 0);
        }
        // Unbinding everything before release means the next Run starts from a context with
        // nothing bound.
        m_context->ClearState();
        for (auto*& texture : textures)
            SafeRelease(texture);
        for (auto*& sampler : samplers)
            SafeRelease(sampler);
        SafeRelease(targetBuffer);
        SafeRelease(constantBuffer);
        SafeRelease(pixelShader);
        return result;
    }

    // An immutable buffer must be given its data at creation; pitches mean nothing for buffers.
    // Returns null on failure.
    ID3D11Buffer* MakeConstants(const void* data, size_t bytes)
    {
        D3D11_BUFFER_DESC description = {};
        description.ByteWidth = static_cast<UINT>(bytes);
        description.Usage = D3D11_USAGE_IMMUTABLE;
        description.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
        const D3D11_SUBRESOURCE_DATA initial = {data, 0, 0};
        ID3D11Buffer* buffer = nullptr;
        m_device->CreateBuffer(&description, &initial, &buffer);
        return buffer;
    }

    ID3D11Device* m_device = nullptr;
    ID3D11DeviceContext* m_context = nullptr;
    ID3D11VertexShader* m_vertexShader = nullptr;
    ID3D11Texture2D* m_target = nullptr;
    ID3D11RenderTargetView* m_targetView = nullptr;
    ID3D11Texture2D* m_staging = nullptr;
};

void ExpectColour(Rgba actual, Rgba expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// Copies the bits, so the constant block can carry an int32 in a float slot; AsFloat(5) holds the
// bit pattern of 5, not 5.0.
float AsFloat(int32_t value)
{
    float f;
    std::memcpy(&f, &value, sizeof(f));
    return f;
}

TEST_F(ShaderRun, BlendPremultipliesStraightColourByAlphaAndOpacity)
{
    // The constant is the opacity: the colour is multiplied by alpha times opacity, and alpha by
    // opacity, so (1, 0.5, 0.2, 1) at 0.5 gives (0.5, 0.25, 0.1, 0.5).
    ExpectColour(Run(SHADER_INDEX_BLEND, {1, 0, 0, 0.5f}, {1.0f}), {0.5f, 0, 0, 0.5f});
    ExpectColour(Run(SHADER_INDEX_BLEND, {1, 0.5f, 0.2f, 1}, {0.5f}), {0.5f, 0.25f, 0.1f, 0.5f});
    ExpectColour(Run(SHADER_INDEX_BLEND, {0.8f, 0.8f, 0.8f, 0}, {1.0f}), {0, 0, 0, 0});
}

TEST_F(ShaderRun, GrayscaleWeighsTheChannels)
{
    // 0.06 + 0.236 + 0.066 = 0.362.
    const float grey = 0.3f * 0.2f + 0.59f * 0.4f + 0.11f * 0.6f;
    ExpectColour(Run(SHADER_INDEX_GRAYSCALE, {0.2f, 0.4f, 0.6f, 1}, {1.0f}), {grey, grey, grey, 1});
    // Grey stays grey; the output is premultiplied.
    ExpectColour(Run(SHADER_INDEX_GRAYSCALE, {0.5f, 0.5f, 0.5f, 0.5f}, {1.0f}), {0.25f, 0.25f, 0.25f, 0.5f});
}

TEST_F(ShaderRun, BrightnessContrastSaturation)
{
    // Alpha 0.5 makes the premultiplying visible in every case below.
    const Rgba c = {0.2f, 0.4f, 0.6f, 0.5f};
    // Neutral settings: only premultiplied.
    ExpectColour(Run(SHADER_INDEX_BCS, c, {1, 0, 1, 1}), {0.1f, 0.2f, 0.3f, 0.5f});
    // Saturation 0: luminance grey.
    const float luma = 0.2126f * 0.2f + 0.7152f * 0.4f + 0.0722f * 0.6f;
    // luma is 0.04252 + 0.28608 + 0.04332 = 0.37192, halved by the alpha.
    ExpectColour(Run(SHADER_INDEX_BCS, c, {1, 0, 1, 0}), {luma * 0.5f, luma * 0.5f, luma * 0.5f, 0.5f});
    // Contrast 0 gives mid grey, moved by the brightness and clamped.
    ExpectColour(Run(SHADER_INDEX_BCS, {0.9f, 0.1f, 0.3f, 1}, {1, 0.25f, 0, 1}), {0.75f, 0.75f, 0.75f, 1});
    // 0.5 + 0.75 = 1.25, which is clamped to 1.
    ExpectColour(Run(SHADER_INDEX_BCS, {0.9f, 0.1f, 0.3f, 1}, {1, 0.75f, 0, 1}), {1, 1, 1, 1});
}

TEST_F(ShaderRun, ColorizationTintsTheLuminance)
{
    const Rgba c = {0.2f, 0.4f, 0.6f, 1};
    const float luma = 0.2126f * 0.2f + 0.7152f * 0.4f + 0.0722f * 0.6f;
    // White tints give the luminance itself.
    ExpectColour(Run(SHADER_INDEX_COLORIZATION, c, {1, 0.45f, 0.1f, 0, 1, 1, 1, 1, 1, 1, 1, 1}),
                 {luma, luma, luma, 1});
    // Below the smooth range: the shadow colour alone; above: the highlight.
    ExpectColour(Run(SHADER_INDEX_COLORIZATION, c, {1, 0.9f, 0.1f, 0, 1, 0, 0, 1, 0, 0, 1, 1}), {luma, 0, 0, 1});
    // The constants form three rows of four: settings, then the tint (1,0,0,1), then (0,0,1,1).
    // With the second setting at 0.9, the luminance 0.372 gets only the red tint; at 0 it gets
    // only the blue one.
    ExpectColour(Run(SHADER_INDEX_COLORIZATION, c, {1, 0.0f, 0.1f, 0, 1, 0, 0, 1, 0, 0, 1, 1}), {0, 0, luma, 1});
}

TEST_F(ShaderRun, IdentityLookUpTableKeepsTheColour)
{
    std::vector<Rgba> ramp;
    for (int i = 0; i < 256; i++)
    {
        const float v = i / 255.0f;
        ramp.push_back({v, v, v, 1});
    }
    // Linear filtering over a 256-texel ramp only comes near the identity, hence the 0.005
    // tolerance. The output is premultiplied by the 0.5 alpha.
    ExpectColour(Run(SHADER_INDEX_LUT, {0.2f, 0.6f, 1.0f, 0.5f}, {1, 0}, ramp, D3D11_FILTER_MIN_MAG_MIP_LINEAR),
                 {0.1f, 0.3f, 0.5f, 0.5f}, 0.005f);
}

TEST_F(ShaderRun, IdentityCurvesKeepTheColour)
{
    std::vector<Rgba> map;
    for (int i = 0; i < 512; i++)
    {
        const float v = i / 511.0f;
        map.push_back({v, v, v, 1});
    }
    // Input 1 uses the default point filter, so the 0.01 tolerance covers steps to the nearest of
    // 512 texels.
    for (const Rgba& c : {Rgba{0.2f, 0.6f, 0.9f, 1}, Rgba{0.9f, 0.3f, 0.1f, 1}, Rgba{0.5f, 0.5f, 0.5f, 0.5f},
                          Rgba{0.1f, 0.8f, 0.4f, 1}})
        ExpectColour(Run(SHADER_INDEX_CURVE, c, {1}, map), {c.r * c.a, c.g * c.a, c.b * c.a, c.a}, 0.01f);
}

TEST_F(ShaderRun, GrainWithoutGainIsTheIdentity)
{
    const std::vector<Rgba> grain = {{0.9f, 0.1f, 0.5f, 1}, {0.3f, 0.7f, 0.2f, 1}};
    // Straight colour in, straight colour out: grain does not premultiply.
    ExpectColour(Run(SHADER_INDEX_GRAIN, {0.2f, 0.4f, 0.6f, 0.5f}, {1, 0, 0.37f}, grain), {0.2f, 0.4f, 0.6f, 0.5f});
    // With the second constant at 0.5 and a grain texel of 0.2, each colour channel rises by 0.1
    // and alpha is kept.
    ExpectColour(Run(SHADER_INDEX_GRAIN, {0.2f, 0.4f, 0.6f, 0.5f}, {1, 0.5f, 0}, {{0.2f, 0.2f, 0.2f, 1}}),
                 {0.3f, 0.5f, 0.7f, 0.5f});
}

TEST_F(ShaderRun, SoftLightIsAlwaysOpaque)
{
    const std::vector<Rgba> background = {{0.5f, 0.5f, 0.5f, 0.25f}};
    // The background alpha is 0.25, yet every result below has alpha 1.
    ExpectColour(Run(SHADER_INDEX_SOFTLIGHT, {1, 0, 0.5f, 1}, {1}, background), {0.75f, 0.25f, 0.5f, 1});
    // A transparent input leaves the background.
    ExpectColour(Run(SHADER_INDEX_SOFTLIGHT, {1, 0, 0.5f, 0}, {1}, background), {0.5f, 0.5f, 0.5f, 1});
    // Opacity 0 gives the background alone.
    ExpectColour(Run(SHADER_INDEX_SOFTLIGHT, {1, 0, 0.5f, 1}, {0}, background), {0.5f, 0.5f, 0.5f, 1});
}

TEST_F(ShaderRun, LightIsABlackVeil)
{
    // The input colour plays no part; the opacity becomes the alpha over black.
    ExpectColour(Run(SHADER_INDEX_LIGHT, {1, 1, 1, 1}, {0.4f}), {0, 0, 0, 0.4f});
}

TEST_F(ShaderRun, FlameFlickersOnlyPartlyTransparentPixels)
{
    const std::vector<Rgba> flame = {{0.1f, 0.2f, 0, 1}, {0.9f, 0.8f, 0, 1}};
    // Six floats are padded to eight.
    const std::vector<float> constants = {1, 1, 3.5f, 1, 1820, 1024};
    ExpectColour(Run(SHADER_INDEX_FLAME, {0.3f, 0.6f, 0.9f, 1}, constants, flame), {0.3f, 0.6f, 0.9f, 1});
    ExpectColour(Run(SHADER_INDEX_FLAME, {0.3f, 0.6f, 0.9f, 0}, constants, flame), {0, 0, 0, 0});
    // A half-transparent pixel may flicker, so only the range of its alpha and its premultiplied
    // red are checked.
    const Rgba edge = Run(SHADER_INDEX_FLAME, {0.3f, 0.6f, 0.9f, 0.5f}, constants, flame);
    EXPECT_GE(edge.a, 0.0f);
    EXPECT_LE(edge.a, 1.0f);
    EXPECT_NEAR(edge.r, 0.3f * edge.a, 1e-4f);
}

TEST_F(ShaderRun, RainWithoutLayersShowsTheInputWhenFused)
{
    const std::vector<Rgba> noise = {{1, 1, 1, 1}};
    // opacity, fusion, count (int32), distance, light colour, vertical, time, scale x, scale y
    const std::vector<float> fused = {1, 1, AsFloat(0), 500, 0.5f, 0.5f, 0.5f, 1, 0, 1, 1, 1};
    // Twelve floats fill exactly three 16-byte rows, so no padding is added. The count slot is
    // AsFloat(0), so no layer is drawn.
    ExpectColour(Run(SHADER_INDEX_RAIN, {0.2f, 0.4f, 0.6f, 0.5f}, fused, noise), {0.1f, 0.2f, 0.3f, 0.5f});
    // Alone, a full noise texture gives lit streaks of the light colour.
    const std::vector<float> alone = {1, 0, AsFloat(5), 500, 0.5f, 0.5f, 0.5f, 1, 0, 1, 1, 1};
    // The single white noise texel is clamped over the whole target, so every lookup sees full
    // noise.
    const Rgba rain = Run(SHADER_INDEX_RAIN, {0.2f, 0.4f, 0.6f, 0.5f}, alone, noise);
    EXPECT_NEAR(rain.a, 1.0f, 1e-4f);
    EXPECT_NEAR(rain.r, 0.5f, 1e-4f);
}

TEST_F(ShaderRun, FireIsOpaqueEnoughAtTheBottomAndAddsToTheInputWhenFused)
{
    // opacity, fusion, speed, time, scale x, scale y, ratio
    const Rgba alone = Run(SHADER_INDEX_FIRE, {0, 0, 0, 1}, {1, 0, 1, 1, 1, 1, 1});
    EXPECT_GE(alone.a, 0.0f);
    EXPECT_LE(alone.a, 1.0f);
    EXPECT_LE(alone.g, alone.r + 1e-4f);
    const Rgba fused = Run(SHADER_INDEX_FIRE, {0.2f, 0.4f, 0.6f, 1}, {1, 1, 1, 1, 1, 1, 1});
    EXPECT_NEAR(fused.a, 1.0f, 1e-4f);
    EXPECT_GE(fused.r, 0.2f - 1e-4f);
    EXPECT_GE(fused.b, 0.6f - 1e-4f);
    // Fusion 2: the input's red channel is the fire's alpha.
    const Rgba masked = Run(SHADER_INDEX_FIRE, {0.25f, 0.9f, 0.9f, 1}, {1, 2, 1, 1, 1, 1, 1});
    // The input's red, 0.25, becomes the alpha.
    EXPECT_NEAR(masked.a, 0.25f, 1e-4f);
}
}  // namespace
