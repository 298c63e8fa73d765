#pragma once

#include <cstdint>

#include "core/Types.h"

class SGui;
class SGuiBase;
class SGuiCell;
class SJsonObj;

// The object an application attaches to a page of a page cell (made by
// SGui::CreatePage): it receives the owner notifications of the controls in
// the cells of its page instead of the window. The window lists its pages
// but never deletes them.
class SGuiPage
{
public:
    SGuiPage();
    virtual ~SGuiPage();
    // Called once after the layout is built.
    virtual void OnCreate();
    // Owner notifications of the page's controls; answers 0.
    virtual int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data);
    // The factory's first hook; null lets the window and the factory build
    // the control.
    virtual SGuiBase* CreateCtrl(uint32_t typeCode, ID id, SJsonObj* object);

    // Both set by the layout reader when the window accepts the page.
    SGui* m_window;
    SGuiCell* m_cell;
};
