#pragma once

#include <memory>
#include <set>

#include "core/SJsonObj.h"
#include "gui/SGuiFactory.h"
#include "tests/gui/GuiTestSetup.h"

// A window whose creation hook builds a probe control for each listed type
// code, standing in for control classes the tests do not need. A code in
// m_failingTypes gives a probe that is already created, so that the
// factory's own Create of it fails.
class HookGui : public ProbeGui
{
public:
    SGuiBase* CreateCustomCtrl(uint32_t typeCode, ID id, SJsonObj* object) override;

    std::set<uint32_t> m_types = {CTRL_TYPE_BTN, CTRL_TYPE_USR};
    std::set<uint32_t> m_failingTypes;
};

// A parsed layout or control object; fails the test when the text is no
// JSON object.
std::unique_ptr<SJsonObj> ParseObject(const char* text);

// The window's layout as compact text.
SString SavedText(const SGui& window);
