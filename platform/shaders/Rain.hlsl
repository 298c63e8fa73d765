// Falling rain: "_count" layers of drops, each farther layer smaller, slower
// and dimmer, cut from the noise texture (input 1) and lit by "_lightColor".
// "_distance" sets how far apart the layers lie, "_vertical" 1 makes the
// drops fall straight down (0 slants them). "_fusion" 0 shows the rain alone,
// 1 lays it over the input.
Texture2D InputTexture : register(t0);
SamplerState InputSampler : register(s0);
Texture2D NoiseTexture : register(t1);
SamplerState NoiseSampler : register(s1);

cbuffer constants : register(b0)
{
    float _opacity;
    float _fusion;
    int _count;
    float _distance;
    float4 _lightColor;
    float _vertical;
    float _time;
    float _scaleX;
    float _scaleY;
};


// The fractional part (the build's shader compiler has no frac).
#define FRACTION(x) ((x) - floor(x))

// The drops of one layer added to rain, when the layer is one of the first
// "_count".
#define RAIN_LAYER(layer)                                                                          \
    if (layer < _count)                                                                            \
    {                                                                                              \
        float depth = 1 + layer * _distance / 500;                                                 \
        float2 q = p * depth;                                                                      \
        q.y -= _time * 2 / depth;                                                                  \
        q.x += q.y * slant + layer * 0.37;                                                         \
        /* Stretched vertically so that a noise speck becomes a streak. */                         \
        float n = NoiseTexture.Sample(NoiseSampler, FRACTION(float2(q.x * 3, q.y * 0.25))).r;       \
        rain += saturate((n - 0.92) * 12.5) / depth;                                               \
    }

float4 main(float4 position : SV_POSITION, float4 scenePosition : SCENE_POSITION, float4 uv0 : TEXCOORD0) : SV_Target
{
    float4 c = InputTexture.Sample(InputSampler, uv0.xy);
    float2 p = uv0.xy * float2(_scaleX, _scaleY);
    float slant = (1 - saturate(_vertical)) * 0.25;
    float rain = 0;
    // Up to 16 layers, written out: the build's shader compiler emits no loop
    // exits.
    RAIN_LAYER(0)
    RAIN_LAYER(1)
    RAIN_LAYER(2)
    RAIN_LAYER(3)
    RAIN_LAYER(4)
    RAIN_LAYER(5)
    RAIN_LAYER(6)
    RAIN_LAYER(7)
    RAIN_LAYER(8)
    RAIN_LAYER(9)
    RAIN_LAYER(10)
    RAIN_LAYER(11)
    RAIN_LAYER(12)
    RAIN_LAYER(13)
    RAIN_LAYER(14)
    RAIN_LAYER(15)
    rain = saturate(rain);
    float3 light = _lightColor.rgb * _lightColor.a;

    float3 colour = light;
    float alpha = rain;
    if (_fusion >= 0.5)
    {
        colour = saturate(c.rgb + light * rain);
        alpha = c.a;
    }
    float a = alpha * _opacity;
    return float4(colour * a, a);
}
