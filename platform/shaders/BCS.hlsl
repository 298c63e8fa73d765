// Brightness, contrast and saturation of a straight-colour input.
Texture2D InputTexture : register(t0);
SamplerState InputSampler : register(s0);

cbuffer constants : register(b0)
{
    float _opacity;
    float _brightness;
    float _contrast;
    float _saturation;
};

static const float3 LUMA = float3(0.2126, 0.7152, 0.0722);

float4 main(float4 position : SV_POSITION, float4 scenePosition : SCENE_POSITION, float4 uv0 : TEXCOORD0) : SV_Target
{
    float4 c = InputTexture.Sample(InputSampler, uv0.xy);
    float3 v = c.rgb - 0.5;
    v = v * _contrast + _brightness;
    v = saturate(v + 0.5);
    float luma = dot(v, LUMA);
    v = saturate((v - luma) * _saturation + luma);
    float a = c.a * _opacity;
    return float4(v * a, a);
}
