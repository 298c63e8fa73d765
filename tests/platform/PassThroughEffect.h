/*
 * Implements ID2D1Effect by hand with an intrusive reference count that starts at 1 for the
 * creator. SetInput logs every call but keeps only slots 0 and 1, holding a reference on each
 * stored image. GetOutput counts its calls and hands out input 0, or the placeholder while slot 0
 * is empty, with an added reference. Float properties live in the values map through SetValue and
 * GetValue. Name-based and other property calls return fixed values or E_NOTIMPL.
 */
#pragma once

#include <d2d1_1.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

// Stands in for a custom effect where Direct2D cannot make one: records the
// properties and inputs it is given, and its output is input 0 unchanged (or
// a placeholder while input 0 is empty), so that what the renderer draws
// through it reaches the target.
class PassThroughEffect final : public ID2D1Effect
{
public:
    // placeholder must be non-null. Its reference is held until the destructor.
    explicit PassThroughEffect(ID2D1Image* placeholder) : m_placeholder(placeholder) { m_placeholder->AddRef(); }

    // Every input given, in order (addresses only, for comparison).
    std::vector<std::pair<UINT32, ID2D1Image*>> inputLog;
    // Property bytes by index, as last set through SetValue.
    std::map<UINT32, float> values;
    // Number of GetOutput calls so far.
    int outputs = 0;

    // Adds no reference and does not check bounds, so index must be 0 or 1.
    ID2D1Image* Input(UINT32 index) const { return m_inputs[index]; }

    STDMETHOD(QueryInterface)(REFIID iid, void** object) override
    {
        // Only these three interfaces are answered; any other, ID2D1Image included, gets
        // E_NOINTERFACE and a null object.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ID2D1Properties) || iid == __uuidof(ID2D1Effect))
        {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_references; }
    // The destructor is private, so deletion happens only here once the count reaches zero.
    STDMETHOD_(ULONG, Release)() override
    {
        const ULONG count = --m_references;
        if (count == 0)
            delete this;
        return count;
    }
    STDMETHOD_(UINT32, GetPropertyCount)() const override { return 0; }
    STDMETHOD(GetPropertyName)(UINT32, PWSTR, UINT32) const override { return E_NOTIMPL; }
    STDMETHOD_(UINT32, GetPropertyNameLength)(UINT32) const override { return 0; }
    STDMETHOD_(D2D1_PROPERTY_TYPE, GetType)(UINT32) const override { return D2D1_PROPERTY_TYPE_FLOAT; }
    STDMETHOD_(UINT32, GetPropertyIndex)(PCWSTR) const override { return UINT32_MAX; }
    STDMETHOD(SetValueByName)(PCWSTR, D2D1_PROPERTY_TYPE, const BYTE*, UINT32) override { return E_NOTIMPL; }
    // Accepts only 4-byte values and stores their bytes as a float whatever the declared type;
    // setting an index again overwrites it.
    STDMETHOD(SetValue)(UINT32 index, D2D1_PROPERTY_TYPE, const BYTE* data, UINT32 dataSize) override
    {
        if (dataSize != sizeof(float))
            return E_INVALIDARG;
        std::memcpy(&values[index], data, sizeof(float));
        return S_OK;
    }
    STDMETHOD(GetValueByName)(PCWSTR, D2D1_PROPERTY_TYPE, BYTE*, UINT32) const override { return E_NOTIMPL; }
    // An index never set, or a size other than 4, gives E_INVALIDARG.
    STDMETHOD(GetValue)(UINT32 index, D2D1_PROPERTY_TYPE, BYTE* data, UINT32 dataSize) const override
    {
        const auto value = values.find(index);
        if (value == values.end() || dataSize != sizeof(float))
            return E_INVALIDARG;
        std::memcpy(data, &value->second, sizeof(float));
        return S_OK;
    }
    STDMETHOD_(UINT32, GetValueSize)(UINT32) const override { return 0; }
    STDMETHOD(GetSubProperties)(UINT32, ID2D1Properties** properties) const override
    {
        *properties = nullptr;
        return E_NOTIMPL;
    }
    STDMETHOD_(void, SetInput)(UINT32 index, ID2D1Image* input, BOOL) override
    {
        // Logged before the index check, so inputs 2 and up appear in inputLog without being
        // stored.
        inputLog.emplace_back(index, input);
        if (index >= 2)
            return;
        // AddRef comes before Release, so setting the image already held cannot drop its count to
        // zero in between.
        if (input)
            input->AddRef();
        if (m_inputs[index])
            m_inputs[index]->Release();
        m_inputs[index] = input;
    }
    STDMETHOD(SetInputCount)(UINT32) override { return E_NOTIMPL; }
    // The returned image carries a new reference the caller must release.
    STDMETHOD_(void, GetInput)(UINT32 index, ID2D1Image** input) const override
    {
        *input = index < 2 ? m_inputs[index] : nullptr;
        if (*input)
            (*input)->AddRef();
    }
    STDMETHOD_(UINT32, GetInputCount)() const override { return 2; }
    STDMETHOD_(void, GetOutput)(ID2D1Image** output) const override
    {
        // GetOutput is const, so the counter is updated through const_cast.
        const_cast<PassThroughEffect*>(this)->outputs++;
        *output = m_inputs[0] ? m_inputs[0] : m_placeholder;
        (*output)->AddRef();
    }

private:
    // Releases both held inputs and the placeholder.
    ~PassThroughEffect()
    {
        for (ID2D1Image* input : m_inputs)
            if (input)
                input->Release();
        m_placeholder->Release();
    }

    ULONG m_references = 1;
    ID2D1Image* m_inputs[2] = {};
    ID2D1Image* m_placeholder;
};
