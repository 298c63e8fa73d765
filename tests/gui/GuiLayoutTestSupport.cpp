/*
 * Test helpers: a window whose custom-control hook creates probe controls only for type codes in
 * its set, JSON parsing that fails the test, and a window's saved layout as compact text.
 */
#include "tests/gui/GuiLayoutTestSupport.h"

#include <gtest/gtest.h>

SGuiBase* HookGui::CreateCustomCtrl(uint32_t typeCode, ID, SJsonObj*)
{
    return m_types.count(typeCode) ? new ProbeCtrl : nullptr;
}

std::unique_ptr<SJsonObj> ParseObject(const char* text)
{
    std::unique_ptr<SJsonObj> object(new SJsonObj);
    EXPECT_TRUE(object->Parse(text)) << text;
    return object;
}

SString SavedText(const SGui& window)
{
    SJsonObj saved;
    window.SaveLayout(&saved);
    return saved.GetCompactText();
}
