#pragma once

#include <cstdint>

#include "core/SString.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "platform/SImage.h"

struct SGuiListSub;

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
    // The colour picker's hue strip and saturation/value plane (SGuiBoxColor.cpp).
    class _SHue;
    class _SGrid;

    SGuiBox();
    // The picker controls, if any are left, forget the box.
    ~SGuiBox() override;

    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;
    int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data) override;
    // USR 35 is the picker's hue strip, USR 36 its plane; null otherwise.
    SGuiBase* CreateCustomCtrl(uint32_t typeCode, ID id, SJsonObj* object) override;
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

    // --- Colour picker (BOX_TYPE_COLOR) ------------------------------------------
    // At the layout: gives the strip and the plane their box, makes both
    // images, fills the property list with the rows "Color" (a group),
    // "Red", "Green", "Blue", "Alpha" (unless without alpha) and "Hex", all
    // at the top level, and shows the current colour.
    void InitColorPicker();
    // Stores the colour (only its red, green and blue without alpha; with
    // keepAlpha it keeps the stored alpha), with recompute also its hue,
    // saturation and value, then brings the plane, the rows and the preview
    // up to date where they exist.
    void SetColor(uint32_t color, bool recompute, bool keepAlpha);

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
    static constexpr int ITEM_PROPERTY = 4;
    static constexpr int ITEM_COLOR = 5;
    static constexpr int ITEM_HUE = 6;
    static constexpr int ITEM_GRID = 7;
    SGuiBase* m_items[ITEM_COUNT];
    // The colour picker's state: the strip (40 x 256) and plane (256 x 256)
    // images, made at the layout; the colour (0xAABBGGRR); its hue (0 ..
    // 359), saturation and value (0 .. 255); the rows of the property list.
    SImage m_hueImage;
    SImage m_planeImage;
    bool m_noAlpha;
    uint32_t m_color;
    int m_hue;
    int m_saturation;
    int m_value;
    ID m_rowRed;
    ID m_rowGreen;
    ID m_rowBlue;
    ID m_rowAlpha;
    ID m_rowHex;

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
    // The picker's property list, or null.
    SGuiList* GetPropertyList() const;
    // A committed value of the picker's row: the colour follows it; -1
    // refuses a Hex text that is not a colour.
    int64_t OnColorRowEdit(SGuiBase* ctrl, SGuiListSub* cell);
};

// The picker's hue strip: a press or a drag (holding the mouse capture)
// picks the hue of the row under the pointer.
class SGuiBox::_SHue : public SGuiBase
{
public:
    ~_SHue() override;
    void Draw(SGpu* gpu, REC2* inner) override;
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;
    // The hue of the strip's row y (kept within the strip) with the stored
    // saturation and value becomes the colour; the alpha stays.
    void Pick(int y);

    // Set by InitColorPicker; cleared when the box goes first.
    SGuiBox* m_box = nullptr;
};

// The picker's saturation/value plane: a press or a drag (holding the mouse
// capture) picks the pixel under the pointer, kept inside the plane.
class SGuiBox::_SGrid : public SGuiBase
{
public:
    ~_SGrid() override;
    void Draw(SGpu* gpu, REC2* inner) override;
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;
    void Pick(int x, int y);

    SGuiBox* m_box = nullptr;
};

// A modal message with an OK button over the owner; returns once it is
// closed.
void SMessageBox(SGui* owner, const char* caption, const char* text);

// Runs the colour picker modally over the owner, starting at the colour
// (without alpha: its red, green and blue only). OK gives true with the
// picked colour in out; Cancel, Esc, the close button, or a picker that
// could not be made give false and leave out alone.
bool SColorBox(SGui* owner, uint32_t* out, uint32_t color, bool noAlpha);
