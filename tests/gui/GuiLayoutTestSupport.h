#pragma once

#include <memory>
#include <set>

#include "core/SJsonObj.h"
#include "gui/SGuiFactory.h"
#include "tests/gui/GuiTestSetup.h"

// A window whose creation hook builds a probe control for each listed type
// code, standing in for control classes the tests do not need.
class HookGui : public ProbeGui
{
public:
    SGuiBase* CreateCustomCtrl(uint32_t typeCode, ID id, SJsonObj* object) override;

    std::set<uint32_t> m_types = {CTRL_TYPE_BTN, CTRL_TYPE_USR};
};

// A parsed layout or control object; fails the test when the text is no
// JSON object.
std::unique_ptr<SJsonObj> ParseObject(const char* text);

// The window's layout as compact text.
SString SavedText(const SGui& window);
