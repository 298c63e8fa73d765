// Grey from the input's weighted channels.
Texture2D InputTexture : register(t0);
SamplerState InputSampler : register(s0);

cbuffer constants : register(b0)
{
    float _opacity;
};

float4 main(float4 position : SV_POSITION, float4 scenePosition : SCENE_POSITION, float4 uv0 : TEXCOORD0) : SV_Target
{
    float4 c = InputTexture.Sample(InputSampler, uv0.xy);
    float g = dot(c.rgb, float3(0.3, 0.59, 0.11));
    float a = c.a * _opacity;
    return float4(g * a, g * a, g * a, a);
}
