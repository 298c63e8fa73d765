#pragma once

#include <vector>

// Resampling kernel of the image scaler: the weight of a source sample at
// distance x (in source samples, at the filter's own scale) from the centre
// of an output sample, zero beyond the support.
class SImageFilter
{
public:
    explicit SImageFilter(float support) : m_support(support) {}
    virtual ~SImageFilter() = default;
    virtual float GetWeight(float x) const = 0;

    float GetSupport() const { return m_support; }

protected:
    float m_support;
};

// The tent kernel: max(0, support - |x|) with support 1.
class SImageFilterBilinear : public SImageFilter
{
public:
    SImageFilterBilinear() : SImageFilter(1.0f) {}
    float GetWeight(float x) const override;
};

// The weights of one scaling pass: for every output sample, the window
// [first, last) of source samples it reads and their weights, which add up
// to 1. Window i's weights start at weights[i * stride].
struct SImageFilterWeights
{
    int outputs = 0;
    int stride = 0;
    std::vector<float> weights;
    std::vector<int> first;
    std::vector<int> last;
};
