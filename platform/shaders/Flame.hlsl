// Flickering edges: fully transparent and fully opaque pixels stay as they
// are, partly transparent ones have their alpha modulated by two lookups of
// the flame texture (input 1) that drift with time.
Texture2D InputTexture : register(t0);
SamplerState InputSampler : register(s0);
Texture2D FlameTexture : register(t1);
SamplerState FlameSampler : register(s1);

cbuffer constants : register(b0)
{
    float _opacity;
    float _speed;
    float _time;
    float _scale;
    float _gameWidth;
    float _gameHeight;
};

// The fractional part (the build's shader compiler has no frac).
#define FRACTION(x) ((x) - floor(x))

float4 main(float4 position : SV_POSITION, float4 scenePosition : SCENE_POSITION, float4 uv0 : TEXCOORD0) : SV_Target
{
    float4 c = InputTexture.Sample(InputSampler, uv0.xy);
    float2 p = scenePosition.xy / float2(_gameWidth, _gameHeight) * _scale;
    float t = _time * _speed;
    float slow = FlameTexture.Sample(FlameSampler, FRACTION(p + float2(0, t * 0.5))).r;
    float fast = FlameTexture.Sample(FlameSampler, FRACTION(p * 2 + float2(t * 0.3, t))).g;
    float alpha = c.a;
    if (alpha > 0.002 && alpha < 0.998)
        alpha = saturate(alpha * slow * fast * 4);
    float a = alpha * _opacity;
    return float4(c.rgb * a, a);
}
