/*
 * The base SGuiPage does nothing: it handles no control events (answering 0) and creates no
 * controls (null).
 */
#include "gui/SGuiPage.h"

SGuiPage::SGuiPage() : m_window(nullptr), m_cell(nullptr)
{
}

SGuiPage::~SGuiPage()
{
}

void SGuiPage::OnCreate()
{
}

int64_t SGuiPage::OnCtrlEvent(SGuiBase*, int, int64_t, int64_t, void*)
{
    return 0;
}

SGuiBase* SGuiPage::CreateCtrl(uint32_t, ID, SJsonObj*)
{
    return nullptr;
}
