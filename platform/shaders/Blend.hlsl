// Draws a bitmap that holds straight colour: the output is premultiplied
// with the bitmap's alpha times the opacity.
Texture2D InputTexture : register(t0);
SamplerState InputSampler : register(s0);

cbuffer constants : register(b0)
{
    float _opacity;
};

float4 main(float4 position : SV_POSITION, float4 scenePosition : SCENE_POSITION, float4 uv0 : TEXCOORD0) : SV_Target
{
    float4 c = InputTexture.Sample(InputSampler, uv0.xy);
    float a = c.a * _opacity;
    return float4(c.rgb * a, a);
}
