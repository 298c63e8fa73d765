#pragma once

#include <cstdint>

#include "gui/SGui.h"
#include "gui/list/SGuiList.h"

class SGuiListProperty;
class SGuiText;

// The borderless popup laid over a list cell that is edited in place: a
// toolkit window owned by the list's window whose only control is the
// editor, a single-line text editor or a choice list. The list keeps it
// (SGuiList::m_editor) and releases it only through SGui::DeleteLater.
//
// It names the list and the cell by identifiers, never by pointer: the
// owner's answer to the end of an edit may delete rows, cells or the list
// itself while the popup's own handlers are still running.
class SGuiListPropertyGui : public SGui
{
public:
    SGuiListPropertyGui();
    ~SGuiListPropertyGui() override;

    // GUI_NOTIFY_FOCUS with a = 0 (the editor lost the focus) commits and
    // answers -1; GUI_NOTIFY_KEY with Enter commits, with Esc abandons, and
    // answers 1. Both only act while the popup is shown. Anything else: 0.
    int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data) override;

    // While shown: hides the popup, ends the edit of its cell (commit, or
    // abandon with cancel) and gives the keyboard focus back to the list,
    // each looked up again first. Nothing once hidden.
    void Close(bool cancel);
    // The list being edited, found through its window and serial number;
    // null once either is gone.
    SGuiList* FindList() const;

    HWND m_listWindow;
    int m_listSerial;
    // The edited cell.
    ID m_rowId;
    ID m_columnId;
    // The editor control, the only control of the root cell: the choice list
    // of a LIST cell, else the text editor. The other one is null.
    SGuiListProperty* m_choiceList;
    SGuiText* m_textEditor;
};

// The choice list of a LIST cell's popup: one top-level row per choice. A
// press selects the choice under the pointer and its release commits it.
class SGuiListProperty : public SGuiList
{
public:
    SGuiListProperty();

    // CTRL_EVENT_LUP closes the popup with a commit and answers -1; every
    // other event goes to SGuiList::OnEvent.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;

    // The popup that hosts the list (and owns it).
    SGuiListPropertyGui* m_popup;
};
