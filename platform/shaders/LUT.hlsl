// Looks each channel up in one row of a look-up texture (input 1): the
// channel's value picks the column, "_row" the row.
Texture2D InputTexture : register(t0);
SamplerState InputSampler : register(s0);
Texture2D LutTexture : register(t1);
SamplerState LutSampler : register(s1);

cbuffer constants : register(b0)
{
    float _opacity;
    float _row;
};

float4 main(float4 position : SV_POSITION, float4 scenePosition : SCENE_POSITION, float4 uv0 : TEXCOORD0) : SV_Target
{
    float4 c = InputTexture.Sample(InputSampler, uv0.xy);
    // Kept just inside the last column so that 1.0 does not wrap.
    float3 u = c.rgb * 0.996;
    float red = LutTexture.Sample(LutSampler, float2(u.r, _row)).r;
    float green = LutTexture.Sample(LutSampler, float2(u.g, _row)).g;
    float blue = LutTexture.Sample(LutSampler, float2(u.b, _row)).b;
    float a = c.a * _opacity;
    return float4(float3(red, green, blue) * a, a);
}
