// A black veil of the given opacity.
cbuffer constants : register(b0)
{
    float _opacity;
};

float4 main(float4 position : SV_POSITION, float4 scenePosition : SCENE_POSITION, float4 uv0 : TEXCOORD0) : SV_Target
{
    return float4(0, 0, 0, _opacity);
}
