// Tints the input's luminance: shadows toward one colour, highlights toward
// another, with a soft step between them.
Texture2D InputTexture : register(t0);
SamplerState InputSampler : register(s0);

cbuffer constants : register(b0)
{
    float _opacity;
    float _smoothMin;
    float _smoothLen;
    float _reserved;
    float4 _shadowColor;
    float4 _highlightColor;
};

static const float3 LUMA = float3(0.2126, 0.7152, 0.0722);

float4 main(float4 position : SV_POSITION, float4 scenePosition : SCENE_POSITION, float4 uv0 : TEXCOORD0) : SV_Target
{
    float4 c = InputTexture.Sample(InputSampler, uv0.xy);
    float luma = dot(c.rgb, LUMA);
    float k = saturate(saturate(luma - _smoothMin) / _smoothLen);
    float3 tint = _shadowColor.rgb * (1 - k) + _highlightColor.rgb * k;
    float3 v = luma * tint;
    float a = c.a * _opacity;
    return float4(v * a, a);
}
