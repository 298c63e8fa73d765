/*
 * Checks how a control's SetIcon treats the icon it holds. Outside a window it builds nothing and
 * hands back whatever icon it had. Inside a window it makes a renderer surface that it owns,
 * deletes its previous own icon, and returns an icon it did not own to the caller.
 */
#include <gtest/gtest.h>

#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "platform/SGpu.h"
#include "tests/gui/GuiTestResources.h"
#include "tests/gui/GuiTestSetup.h"

TEST(GuiCtrlIcon, OutsideAWindowNoIconIsMadeAndAGivenOneComesBack)
{
    ProbeCtrl ctrl;
    ctrl.Create(0);
    EXPECT_EQ(ctrl.SetIcon(GUI_TEST_ICON), nullptr);
    EXPECT_EQ(ctrl.m_icon, nullptr);
    EXPECT_FALSE(ctrl.m_iconOwned);
    // The control's own address serves only as a distinct non-null pointer to compare against.
    SSurface* given = reinterpret_cast<SSurface*>(&ctrl);
    ctrl.m_icon = given;
    EXPECT_EQ(ctrl.SetIcon(GUI_TEST_ICON), given);
    EXPECT_EQ(ctrl.m_icon, nullptr);
}

TEST(GuiCtrlIcon, AnOwnIconIsDeletedWhenReplacedAndAGivenOneReturned)
{
    ProbeGui window;
    ASSERT_TRUE(window.Create("icons", 0, nullptr, nullptr, 4, true));
    ProbeCtrl* ctrl = AddProbe(&window);
    const int before = window.m_gpu.GetSurfaceCount();
    EXPECT_EQ(ctrl->SetIcon(GUI_TEST_ICON), nullptr);
    ASSERT_NE(ctrl->m_icon, nullptr);
    EXPECT_TRUE(ctrl->m_iconOwned);
    EXPECT_EQ(window.m_gpu.GetSurfaceCount(), before + 1);
    // The own icon is replaced and deleted from the renderer.
    EXPECT_EQ(ctrl->SetIcon(GUI_TEST_ICON), nullptr);
    EXPECT_EQ(window.m_gpu.GetSurfaceCount(), before + 1);

    SSurface* given = window.m_gpu.CreateSurfaceFromResource(GUI_TEST_ICON);
    ASSERT_NE(given, nullptr);
    SSurface* own = ctrl->m_icon;
    // The own icon is deleted by hand before a surface the control does not own is put in its
    // place, so the swap leaves no extra surface behind.
    window.m_gpu.DeleteSurface(own);
    ctrl->m_icon = given;
    ctrl->m_iconOwned = false;
    EXPECT_EQ(ctrl->SetIcon(GUI_TEST_ICON), given);
    EXPECT_TRUE(ctrl->m_iconOwned);
    // SetIcon handed the given surface back, so the test deletes it; the new own icon stays with
    // the control.
    window.m_gpu.DeleteSurface(given);
}
