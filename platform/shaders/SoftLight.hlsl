// Soft-light blend of the input over the background captured under it
// (input 1). The result replaces the background and is always opaque.
Texture2D InputTexture : register(t0);
SamplerState InputSampler : register(s0);
Texture2D GrabTexture : register(t1);
SamplerState GrabSampler : register(s1);

cbuffer constants : register(b0)
{
    float _opacity;
};

float4 main(float4 position : SV_POSITION, float4 scenePosition : SCENE_POSITION, float4 uv0 : TEXCOORD0) : SV_Target
{
    float4 s = InputTexture.Sample(InputSampler, uv0.xy);
    float3 b = GrabTexture.Sample(GrabSampler, uv0.xy).rgb;
    float3 soft = b * b * (1 - 2 * s.rgb) + 2 * s.rgb * b;
    float k = s.a * _opacity;
    return float4(soft * k + b * (1 - k), 1);
}
