#include "gui/SGuiFactory.h"

#include <algorithm>

#include "core/SJsonItem.h"
#include "core/SJsonObj.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "gui/controls/SGuiButton.h"
#include "gui/SGuiCell.h"
#include "gui/menu/SGuiCombo.h"
#include "gui/controls/SGuiCurve.h"
#include "gui/SGuiLayoutMath.h"
#include "gui/list/SGuiList.h"
#include "gui/menu/SGuiMenu.h"
#include "gui/SGuiPage.h"
#include "gui/controls/SGuiSlider.h"
#include "gui/controls/SGuiTab.h"
#include "gui/text/SGuiText.h"
#include "gui/controls/SGuiThumbnail.h"
#include "gui/controls/SGuiTip.h"
#include "gui/controls/SGuiVideo.h"
#include "gui/controls/SGuiWeb.h"

namespace
{
// "caption", "align" and "imageMode": the keys a button shares with the
// text control.
void ApplyCaptionKeys(SGuiBase* ctrl, const SJsonObj* object, const SString& caption)
{
    ctrl->SetCaption(caption);
    ctrl->m_align = SLayoutAlign(object->ReadInt("align"));
    ctrl->m_imageMode = static_cast<int>(object->ReadInt("imageMode"));
}

void ApplyButtonKeys(SGuiBase* ctrl, const SJsonObj* object, const SString& caption, bool, bool)
{
    ApplyCaptionKeys(ctrl, object, caption);
}

SGuiBase* ConstructButton()
{
    return new SGuiButton;
}

SGuiBase* ConstructThumbnail()
{
    return new SGuiThumbnail;
}

int ReadClamped(const SJsonObj* object, const char* name, int64_t high)
{
    return static_cast<int>(std::clamp<int64_t>(object->ReadInt(name), 0, high));
}

// Tile geometry in place of Create's defaults, the vertical scroll step of
// one row; in edit mode sample items for the layout editor.
void ApplyThumbnailKeys(SGuiBase* ctrl, const SJsonObj* object, const SString&, bool edit, bool)
{
    SGuiThumbnail* grid = static_cast<SGuiThumbnail*>(ctrl);
    grid->SetSpace(ReadClamped(object, "space", 255));
    grid->SetTileSize(ReadClamped(object, "width", 65535), ReadClamped(object, "height", 65535));
    grid->SetLabelHeight(ReadClamped(object, "labelHeight", 65535));
    grid->UpdateScrollSteps();
    if (!edit)
        return;
    for (int i = 1; i <= 16; i++)
    {
        SString caption;
        caption.Format("Label %d", i);
        grid->AddItem(nullptr, caption, ID_LAST);
    }
}

SGuiBase* ConstructList()
{
    return new SGuiList;
}

// In edit mode a sample tree of two columns for the layout editor.
void ApplyListKeys(SGuiBase* ctrl, const SJsonObj*, const SString&, bool edit, bool)
{
    SGuiList* list = dynamic_cast<SGuiList*>(ctrl);
    if (!edit || !list)
        return;
    list->SetColumnText("Col 1", ID_FIRST);
    SGuiListCol second;
    second.title = "Col 2";
    list->InsertColumn(&second, ID_LAST);
    const ID parent = list->InsertItem("Parent", ID_ROOT, ID_LAST, ID_ROOT);
    if (SGuiListItem* row = list->GetItem(parent))
        row->headerText = "#1";
    list->ExpandItem(parent, true, false, false, true);
    list->InsertItem("Child 1", parent, ID_LAST, ID_ROOT);
    list->InsertItem("Child 2", parent, ID_LAST, ID_ROOT);
    const ID parent1 = list->InsertItem("Parent 1", parent, ID_LAST, ID_ROOT);
    list->InsertItem("Child", parent1, ID_LAST, ID_ROOT);
    const ID parent2 = list->InsertItem("Parent 2", parent, ID_LAST, ID_ROOT);
    list->ExpandItem(parent2, true, false, false, true);
    const ID child = list->InsertItem("Child", parent2, ID_LAST, ID_ROOT);
    list->ExpandItem(child, true, false, false, true);
    list->InsertItem("Child", child, ID_LAST, ID_ROOT);
    list->InsertItem("Child 3", parent, ID_LAST, ID_ROOT);
}

SGuiBase* ConstructVideo()
{
    return new SGuiVideo;
}

SGuiBase* ConstructText()
{
    return new SGuiText;
}

// A text control's keys; a control that a hook returned for the code and
// that is no text control takes the caption keys only.
void ApplyTextKeys(SGuiBase* ctrl, const SJsonObj* object, const SString& caption, bool edit, bool)
{
    ApplyCaptionKeys(ctrl, object, caption);
    SGuiText* text = dynamic_cast<SGuiText*>(ctrl);
    if (!text)
        return;
    const int margin = static_cast<int>(object->ReadInt("margin"));
    text->m_marginLeft = text->m_marginTop = text->m_marginRight = text->m_marginBottom = margin;
    text->UpdateLayout();
    // The layout editor's sample shows a keyword.
    if (edit && text->m_keywords.FindSorted("int") < 0)
        text->AddKeyword("int", text->m_keywordColor, false);
}

// The placeholder of a control the application makes through its hooks.
void ApplyUserKeys(SGuiBase* ctrl, const SJsonObj*, const SString&, bool, bool builtHere)
{
    if (!builtHere)
        return;
    ctrl->SetCaption("User Control");
    ctrl->m_align = ALIGN_CENTER | ALIGN_MIDDLE;
    ctrl->m_backColor = 0xF8F8F8;
    ctrl->m_textColor = 0x080808;
}

SGuiBase* ConstructSlider()
{
    return new SGuiSlider;
}

// "maxValue" (negative: 0; beyond the int range: its top), then "value"
// within 0 .. maximum.
void ApplySliderKeys(SGuiBase* ctrl, const SJsonObj* object, const SString&, bool, bool)
{
    SGuiSlider* slider = dynamic_cast<SGuiSlider*>(ctrl);
    if (!slider)
        return;
    const int maximum = ReadClamped(object, "maxValue", INT32_MAX);
    if (maximum != slider->m_maximum)
    {
        slider->m_maximum = maximum;
        slider->m_value = std::min(slider->m_value, maximum);
    }
    const int64_t value = object->ReadInt("value");
    if (value != slider->m_value)
        slider->m_value = static_cast<int32_t>(std::clamp<int64_t>(value, 0, slider->m_maximum));
}

SGuiBase* ConstructTab()
{
    return new SGuiTab;
}

// The layout editor's sample: 40 tabs, the second made current as soon as
// it exists.
void ApplyTabKeys(SGuiBase* ctrl, const SJsonObj*, const SString&, bool edit, bool)
{
    SGuiTab* strip = dynamic_cast<SGuiTab*>(ctrl);
    if (!strip || !edit)
        return;
    for (int i = 1; i <= 40; i++)
    {
        SString caption;
        caption.Format("Tab %d", i);
        const ID id = strip->AddTab(nullptr, caption, ID_LAST);
        if (i != 2)
            continue;
        strip->SetCurrent(strip->FindTab(id) ? id : ID_NONE);
        strip->UpdateLayout();
        strip->Notify(CTRL_NOTIFY_TAB_SELECT, 0, strip->GetCurrent(), nullptr);
    }
}

SGuiBase* ConstructCurve()
{
    return new SGuiCurve;
}

SGuiBase* ConstructMenu()
{
    return new SGuiMenu;
}

// The layout editor's sample: three entries without menus.
void ApplyMenuKeys(SGuiBase* ctrl, const SJsonObj*, const SString&, bool edit, bool)
{
    SGuiMenu* menu = dynamic_cast<SGuiMenu*>(ctrl);
    if (!menu || !edit)
        return;
    menu->AddSubMenu(ID_USER, nullptr, "FILE");
    menu->AddSubMenu(ID_USER + 1, nullptr, "EDIT");
    menu->AddSubMenu(ID_USER + 2, nullptr, "HELP");
}

SGuiBase* ConstructCombo()
{
    return new SGuiCombo;
}

SGuiBase* ConstructWeb()
{
    return new SGuiWeb;
}

// Every type code the factory serves. A type whose class exists registers
// its constructor here; until then only a creation hook builds it, and the
// factory then applies the type's keys to what the hook returned.
const SCtrlType CTRL_TYPES[] = {
    {CTRL_TYPE_BTN, ConstructButton, ApplyButtonKeys},
    {CTRL_TYPE_LST, ConstructList, ApplyListKeys},
    {CTRL_TYPE_SLD, ConstructSlider, ApplySliderKeys},
    {CTRL_TYPE_TAB, ConstructTab, ApplyTabKeys},
    {CTRL_TYPE_CRV, ConstructCurve, nullptr},
    {CTRL_TYPE_WEB, ConstructWeb, nullptr},
    {CTRL_TYPE_MNU, ConstructMenu, ApplyMenuKeys},
    {CTRL_TYPE_CBO, ConstructCombo, nullptr},
    {CTRL_TYPE_THU, ConstructThumbnail, ApplyThumbnailKeys},
    {CTRL_TYPE_TXT, ConstructText, ApplyTextKeys},
    {CTRL_TYPE_USR, ConstructText, ApplyUserKeys},
    {CTRL_TYPE_VID, ConstructVideo, nullptr},
};

// Types registered from above gui; filled by an explicit call at start-up.
constexpr int MAX_REGISTERED_TYPES = 8;
SCtrlType g_registeredTypes[MAX_REGISTERED_TYPES];
int g_registeredTypeCount = 0;

const SCtrlType* FindBuiltInType(uint32_t code)
{
    for (const SCtrlType& type : CTRL_TYPES)
    {
        if (type.code == code)
            return &type;
    }
    return nullptr;
}

// Takes the control out of its cell's list and deletes it, keeping the
// cell's current index on the control it pointed at (index 0 when that
// control goes).
void RemoveAndDelete(SGuiCell* cell, int position)
{
    SGuiBase* ctrl = cell->m_ctrls[position];
    cell->m_ctrls.RemoveAt(position);
    if (position == cell->m_currentCtrl)
        cell->m_currentCtrl = 0;
    else if (position < cell->m_currentCtrl)
        cell->m_currentCtrl--;
    delete ctrl;
}

// A refused Create: the new control goes, and with it the cell's other
// controls of the object's identifier. Controls without an identifier are
// not taken for one another.
void DropFailedCtrl(SGuiBase* ctrl, SGuiCell* cell, ID id)
{
    if (!cell)
    {
        delete ctrl;
        return;
    }
    for (int i = cell->m_ctrls.GetCount() - 1; i >= 0; i--)
    {
        if (i >= cell->m_ctrls.GetCount())
            continue;
        if (cell->m_ctrls[i] == ctrl || (id != ID_NONE && cell->m_ctrls[i]->m_id == id))
            RemoveAndDelete(cell, i);
    }
    if (cell->m_kind == GUI_CELL_CTRL && cell->m_ctrls.IsEmpty())
    {
        cell->m_kind = GUI_CELL_NONE;
        cell->m_currentCtrl = 0;
    }
}
}  // namespace

const SCtrlType* SFindCtrlType(uint32_t code)
{
    if (const SCtrlType* type = FindBuiltInType(code))
        return type;
    for (int i = 0; i < g_registeredTypeCount; i++)
    {
        if (g_registeredTypes[i].code == code)
            return &g_registeredTypes[i];
    }
    return nullptr;
}

bool SRegisterCtrlType(const SCtrlType& type)
{
    if (!type.code || !type.construct || FindBuiltInType(type.code))
        return false;
    for (int i = 0; i < g_registeredTypeCount; i++)
    {
        if (g_registeredTypes[i].code == type.code)
        {
            g_registeredTypes[i] = type;
            return true;
        }
    }
    if (g_registeredTypeCount == MAX_REGISTERED_TYPES)
        return false;
    g_registeredTypes[g_registeredTypeCount++] = type;
    return true;
}

SGuiBase* SGui::CreateCtrlFromJson(SJsonObj* object, SGuiCell* cell, int index, SGui* window, bool edit)
{
    if (!object)
        return nullptr;
    // A control that split its own cell (the layout editor) keeps its
    // sub-cells: a new control would clear the cell and delete the parts the
    // hosted control still points to. A cleared cell takes controls again.
    if (cell && cell->m_hostedCtrl && !cell->m_cells.IsEmpty())
        return nullptr;
    const uint32_t typeCode = static_cast<uint32_t>(object->ReadInt("type"));
    const ID id = static_cast<ID>(object->ReadInt("id"));
    const uint64_t style = static_cast<uint64_t>(object->ReadInt("style"));
    const uint64_t option = static_cast<uint64_t>(object->ReadInt("option"));
    // Decoded here, not in the object: the kept copy must save as written.
    const SString caption = SLayoutCaption(object->ReadString("caption"));

    SGuiBase* ctrl = nullptr;
    if (window)
    {
        if (cell && cell->m_page)
            ctrl = cell->m_page->CreateCtrl(typeCode, id, object);
        if (!ctrl)
            ctrl = window->CreateCustomCtrl(typeCode, id, object);
    }
    const SCtrlType* type = SFindCtrlType(typeCode);
    const bool builtHere = !ctrl;
    if (builtHere)
    {
        if (!type || !type->construct)
            return nullptr;
        ctrl = type->construct();
        if (!ctrl)
            return nullptr;
    }
    if (!ctrl->m_typeCode)
        ctrl->m_typeCode = typeCode;

    bool replaced = false;
    if (cell)
    {
        if (index < 0)
        {
            if (cell->m_kind != GUI_CELL_CTRL)
            {
                cell->Clear(true);
                cell->m_kind = GUI_CELL_CTRL;
            }
            cell->m_ctrls.Add(ctrl);
        }
        else
        {
            if (cell->m_kind != GUI_CELL_CTRL || index >= cell->m_ctrls.GetCount())
            {
                delete ctrl;
                return nullptr;
            }
            // The old control leaves the list first: its destructor makes the
            // window forget it while the new one already holds its place.
            SGuiBase* old = cell->m_ctrls[index];
            cell->m_ctrls[index] = ctrl;
            delete old;
            replaced = true;
        }
        ctrl->m_cell = cell;
    }

    if (!ctrl->Create(style))
    {
        DropFailedCtrl(ctrl, cell, id);
        return nullptr;
    }
    ctrl->SetOption(option);
    ctrl->m_id = id;
    ctrl->m_name = object->ReadString("name");
    ctrl->m_hScroll = object->ReadFlag("hscroll");
    ctrl->m_vScroll = object->ReadFlag("vscroll");
    if (g_tooltip && g_tooltip->m_visible)
    {
        g_tooltip->m_visible = false;
        ShowWindow(g_tooltip->m_hwnd, SW_HIDE);
    }
    ctrl->m_tooltip = object->ReadString("tip");
    if (type && type->applyKeys)
        type->applyKeys(ctrl, object, caption, edit, builtHere);

    SJsonItem* copy = object->Clone();
    delete ctrl->m_layout;
    ctrl->m_layout = copy;

    if (replaced)
    {
        // The old control's entries went with it; its successor takes them.
        SGui* owner = cell->m_window;
        owner->m_serialMap.Add(ctrl->m_serial, ctrl);
        owner->m_idMap.Add(ctrl->m_id, ctrl);
        owner->m_nameMap.Add(ctrl->m_name, ctrl);
    }
    ctrl->OnInit(cell ? cell->m_page : nullptr);
    return ctrl;
}
