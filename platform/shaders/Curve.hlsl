// Tone curves in hue, saturation and lightness: each component of the
// input's HSL form is looked up in the map texture (input 1), one row of
// 512 columns whose red channel maps hue, green saturation and blue
// lightness, and the result is converted back to RGB.
Texture2D InputTexture : register(t0);
SamplerState InputSampler : register(s0);
Texture2D MapTexture : register(t1);
SamplerState MapSampler : register(s1);

cbuffer constants : register(b0)
{
    float _opacity;
};

static const float MAP_COLUMNS = 512;

// The map column of a value in steps of 1/511, at the column's centre.
#define MAP_COLUMN(value) ((saturate(value) * (MAP_COLUMNS - 1) + 0.5) / MAP_COLUMNS)

// One RGB channel of an HSL colour: t is the hue shifted for the channel,
// p and q the lightness bounds.
#define HUE_TO_CHANNEL(result, p, q, hueShifted)            \
    {                                                       \
        float t = (hueShifted) - floor(hueShifted);         \
        result = p;                                         \
        if (t < 1.0 / 6.0)                                  \
            result = p + (q - p) * 6 * t;                   \
        else if (t < 0.5)                                   \
            result = q;                                     \
        else if (t < 2.0 / 3.0)                             \
            result = p + (q - p) * (2.0 / 3.0 - t) * 6;     \
    }

float4 main(float4 position : SV_POSITION, float4 scenePosition : SCENE_POSITION, float4 uv0 : TEXCOORD0) : SV_Target
{
    float4 c = InputTexture.Sample(InputSampler, uv0.xy);

    // RGB to hue, saturation and lightness, each 0..1.
    float high = max(c.r, max(c.g, c.b));
    float low = min(c.r, min(c.g, c.b));
    float lightness = (high + low) * 0.5;
    float range = high - low;
    float hue = 0;
    float saturation = 0;
    if (range > 0.00001)
    {
        if (lightness > 0.5)
            saturation = range / (2 - high - low);
        else
            saturation = range / (high + low);
        if (high == c.r)
        {
            hue = (c.g - c.b) / range;
            if (c.g < c.b)
                hue += 6;
        }
        else if (high == c.g)
        {
            hue = (c.b - c.r) / range + 2;
        }
        else
        {
            hue = (c.r - c.g) / range + 4;
        }
        hue = hue / 6;
    }

    hue = MapTexture.Sample(MapSampler, float2(MAP_COLUMN(hue), 0.5)).r;
    saturation = MapTexture.Sample(MapSampler, float2(MAP_COLUMN(saturation), 0.5)).g;
    lightness = MapTexture.Sample(MapSampler, float2(MAP_COLUMN(lightness), 0.5)).b;

    // And back to RGB.
    float3 v = float3(lightness, lightness, lightness);
    if (saturation > 0)
    {
        float q = lightness + saturation - lightness * saturation;
        if (lightness < 0.5)
            q = lightness * (1 + saturation);
        float p = 2 * lightness - q;
        HUE_TO_CHANNEL(v.r, p, q, hue + 1.0 / 3.0)
        HUE_TO_CHANNEL(v.g, p, q, hue)
        HUE_TO_CHANNEL(v.b, p, q, hue - 1.0 / 3.0)
    }
    v = saturate(v);
    float a = c.a * _opacity;
    return float4(v * a, a);
}
