// Animated fire from five octaves of value noise rising over time. The
// position is the input's texture coordinate brought to 0..1 by the scale
// properties, its x stretched by "_ratio" so that noise cells stay square.
// "_fusion" 0 shows the fire alone, 1 adds it to the input colour, 2 takes
// the input's red channel as the fire's alpha.
Texture2D InputTexture : register(t0);
SamplerState InputSampler : register(s0);

cbuffer constants : register(b0)
{
    float _opacity;
    float _fusion;
    float _speed;
    float _time;
    float _scaleX;
    float _scaleY;
    float _ratio;
};

// Hash of a lattice point to 0..1 from multiplications and fractions only
// (no trigonometry, which the shader compiler of the build may lack).
#define HASH(result, point)                                         \
    {                                                               \
        float3 h = float3((point).x, (point).y, (point).x) * 0.1031; \
        h = h - floor(h);                                           \
        h += dot(h, h.yzx + 33.33);                                 \
        result = (h.x + h.y) * h.z;                                 \
        result = result - floor(result);                            \
    }

// One octave of value noise at q added to the noise, then the next octave's
// position and weight.
#define OCTAVE                                                                    \
    {                                                                             \
        float2 cell = floor(q);                                                   \
        float2 f = q - cell;                                                      \
        float2 u = f * f * (3 - 2 * f);                                           \
        float a00;                                                                \
        float a10;                                                                \
        float a01;                                                                \
        float a11;                                                                \
        HASH(a00, cell)                                                           \
        HASH(a10, cell + float2(1, 0))                                            \
        HASH(a01, cell + float2(0, 1))                                            \
        HASH(a11, cell + float2(1, 1))                                            \
        noise += lerp(lerp(a00, a10, u.x), lerp(a01, a11, u.x), u.y) * amplitude; \
        q = q * 2.03 + float2(17.1, 9.2);                                         \
        amplitude *= 0.5;                                                         \
    }

float4 main(float4 position : SV_POSITION, float4 scenePosition : SCENE_POSITION, float4 uv0 : TEXCOORD0) : SV_Target
{
    float4 c = InputTexture.Sample(InputSampler, uv0.xy);
    float2 p = uv0.xy * float2(_scaleX, _scaleY);
    float t = _time * _speed;

    // Five octaves of value noise; flames rise, so the noise moves up. The
    // octaves are written out: the build's shader compiler emits no loop
    // exits.
    float2 q = float2(p.x * _ratio * 4, p.y * 3 + t);
    float noise = 0;
    float amplitude = 0.5;
    OCTAVE
    OCTAVE
    OCTAVE
    OCTAVE
    OCTAVE

    // The heat falls off with height (p.y is 0 at the top).
    float heat = saturate(noise * 1.6 - (1 - p.y) * 1.2);
    float3 fire = saturate(float3(heat * 1.5, heat * heat * heat * 1.5, pow(heat, 6)));

    float3 colour = fire;
    float alpha = heat;
    if (_fusion >= 1.5)
    {
        alpha = c.r;
    }
    else if (_fusion >= 0.5)
    {
        colour = saturate(c.rgb + fire);
        alpha = c.a;
    }
    float a = alpha * _opacity;
    return float4(colour * a, a);
}
