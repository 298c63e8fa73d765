#pragma once

#include <cstdint>

#include "core/SString.h"
#include "gui/SGui.h"

class SGuiBase;

// Stock dialog types; each has its layout compiled in (GetBoxTemplate).
enum
{
    BOX_TYPE_OK = 0,
    BOX_TYPE_OKCANCEL = 1,
    BOX_TYPE_YESNO = 2,
    BOX_TYPE_YESNOCANCEL = 3,
    BOX_TYPE_RETRYCANCEL = 4,
    BOX_TYPE_RETRYIGNORECANCEL = 5,
    BOX_TYPE_COLOR = 6,
    BOX_TYPE_INPUT = 7,
    BOX_TYPE_INPUTMULTI = 8,
    BOX_TYPE_VIEW = 9,
    BOX_TYPE_LIST = 10,
    BOX_TYPE_GOTO = 11,
    BOX_TYPE_FIND = 12,
    BOX_TYPE_REPLACE = 13,
    BOX_TYPE_SECTION = 14,
    BOX_TYPE_COUNT = 15,
};

// The layout of a stock dialog type as compact JSON text; "" for a value
// outside the types.
const char* GetBoxTemplate(int type);

// A stock dialog: a window built from the template of its type that turns
// its buttons, Enter and Esc into a numeric answer (BOX_RESULT_), the modal
// result of DoModal. Lives on its caller's stack or heap: Create, set items,
// DoModal, read items, destroy.
class SGuiList;

class SGuiBox : public SGui
{
public:
    SGuiBox();

    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;
    int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data) override;
    // GUI_MSG_BOX_OK runs OnOk; every message then goes to the base.
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // --- Virtual operations added by the box, in this order -------------------
    // Run after the answer was given, when the box's own message about it is
    // dispatched; empty here.
    virtual void OnOk();
    virtual void OnYes();
    virtual void OnRetry();
    virtual void OnIgnore();

    // Builds the hidden box of the type with the caller's caption over the
    // owner's window. False for an unknown type or a layout that cannot be
    // built.
    bool Create(int type, const char* caption, SGui* owner);
    // Item n (0 = "TEXT", 1 = "TEXT2", ...) takes the text; the goto box
    // keeps only its integer value; the list box selects the top-level row
    // of that first-column text. Nothing for an item the box lacks.
    void SetItemText(const char* text, int n);
    // The text of item n for the boxes that take input (the list box: the
    // selected row's first-column text); "" otherwise and for an item the
    // box lacks.
    SString GetItemText(int n);

    // --- Fields, in order ------------------------------------------------------------
    int m_type;
    // The buttons "OK", "CANCEL", "YES" and "NO", and the items "TEXT",
    // "TEXT2", "LIST", "DIAGRAM", "PROPERTY", "COLOR", "HUE" and "GRID"; null
    // when the template lacks them. Looked up after every layout, cleared
    // when the window is destroyed.
    SGuiBase* m_ok;
    SGuiBase* m_cancel;
    SGuiBase* m_yes;
    SGuiBase* m_no;
    static constexpr int ITEM_COUNT = 8;
    static constexpr int ITEM_LIST = 2;
    SGuiBase* m_items[ITEM_COUNT];

private:
    // EndModal(BOX_RESULT_OK), then OnOk once the box's message arrives.
    void AnswerOk();
    void FindNamedCtrls();
    void ForgetNamedCtrls();
    // The item control n, or null.
    SGuiBase* GetItem(int n) const;
    // The list of a list box, or null.
    SGuiList* GetList() const;
    // A list box's OK is enabled exactly while a row is selected.
    void UpdateListOk();
};

// A modal message with an OK button over the owner; returns once it is
// closed.
void SMessageBox(SGui* owner, const char* caption, const char* text);
