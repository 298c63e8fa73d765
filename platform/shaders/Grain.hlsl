// Adds film grain from a tiling grain texture (input 1), shifted by "_delta"
// from frame to frame. The output keeps the input's alpha as it is.
Texture2D InputTexture : register(t0);
SamplerState InputSampler : register(s0);
Texture2D GrainTexture : register(t1);
SamplerState GrainSampler : register(s1);

cbuffer constants : register(b0)
{
    float _opacity;
    float _gain;
    float _delta;
};

float4 main(float4 position : SV_POSITION, float4 scenePosition : SCENE_POSITION, float4 uv0 : TEXCOORD0) : SV_Target
{
    float4 c = InputTexture.Sample(InputSampler, uv0.xy);
    float2 g = (uv0.xy + _delta) * 0.5;
    g = g - floor(g);
    float3 n = GrainTexture.Sample(GrainSampler, float2(g.x, 1 - g.y)).rgb;
    return float4(n * _gain + c.rgb, c.a);
}
