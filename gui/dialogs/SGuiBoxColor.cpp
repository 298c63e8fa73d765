// The colour picker of the stock dialogs (BOX_TYPE_COLOR): its two custom
// controls, the state that keeps the strip, the plane, the property rows and
// the preview in step, and SColorBox. The arithmetic is SColorModel's.
#include "gui/dialogs/SGuiBox.h"

#include <d2d1_1.h>

#include <algorithm>

#include "core/SColor.h"
#include "gui/GuiCodes.h"
#include "gui/dialogs/SColorModel.h"
#include "gui/SGuiFactory.h"
#include "gui/list/SGuiList.h"
#include "platform/SGpu.h"

namespace
{
// Identifiers of the user-type layout controls that CreateCustomCtrl turns into the hue strip (35)
// and the saturation/value plane (36).
constexpr ID HUE_CTRL_ID = 35;
constexpr ID GRID_CTRL_ID = 36;
constexpr int VALUE_COLUMN_WIDTH = 130;
constexpr int ARROW_INSET = 8;
// The two strip arrows get angles half a turn apart (HALF_PI and 3 * HALF_PI), one on each side of
// the strip.
constexpr float HALF_PI = 1.57079632679f;
constexpr uint32_t MARKER_INNER_COLOR = 0xF8F8F8;
constexpr uint32_t MARKER_OUTER_COLOR = 0x080808;

// Hue goes in bits 16 and up, saturation in bits 8 to 15 and value in the low byte, the packed
// form that _SHue::Pick hands to SHSVToRGB; hue 120, saturation 255 and value 128 give 0x78FF80.
uint32_t PackHSV(int hue, int saturation, int value)
{
    return static_cast<uint32_t>(hue) << 16 | static_cast<uint32_t>(saturation) << 8 | static_cast<uint32_t>(value);
}

// Repaints the window of a picker control that the user can see.
void RepaintShown(SGuiBase* ctrl)
{
    if (ctrl->m_visible && ctrl->GetWindow())
        ctrl->GetWindow()->Invalidate();
}

// When the device context or the brush is missing, nothing is drawn.
void DrawCircle(SGpu* gpu, float x, float y, float radius, uint32_t color, float width)
{
    ID2D1DeviceContext* context = gpu->GetDeviceContext();
    ID2D1SolidColorBrush* brush = gpu->GetBrush(color);
    if (context && brush)
        context->DrawEllipse(D2D1::Ellipse(D2D1::Point2F(x, y), radius, radius), brush, width);
}
}  // namespace

SGuiBox::~SGuiBox()
{
    // The controls outlive this body (the window's layout goes in the base's
    // destructor): they must not reach back into the box.
    if (_SHue* hue = dynamic_cast<_SHue*>(m_items[ITEM_HUE]))
        hue->m_box = nullptr;
    if (_SGrid* grid = dynamic_cast<_SGrid*>(m_items[ITEM_GRID]))
        grid->m_box = nullptr;
}

// The layout builder's hook: only CTRL_TYPE_USR with one of the two picker identifiers yields a
// control; anything else gets null, and the JSON object is not read.
SGuiBase* SGuiBox::CreateCustomCtrl(uint32_t typeCode, ID id, SJsonObj*)
{
    if (typeCode != CTRL_TYPE_USR)
        return nullptr;
    if (id == HUE_CTRL_ID)
        return new _SHue;
    if (id == GRID_CTRL_ID)
        return new _SGrid;
    return nullptr;
}

SGuiList* SGuiBox::GetPropertyList() const
{
    // Null when the slot is empty or holds another control type, so every caller checks the
    // result.
    return dynamic_cast<SGuiList*>(m_items[ITEM_PROPERTY]);
}

// The order matters: the controls get their back pointer before they can draw or pick; the plane
// image exists before SetColor fills it; the rows exist before SetColor writes them. The final
// SetColor derives hue, saturation and value from the colour already stored, for example by
// SColorBox before Create.
void SGuiBox::InitColorPicker()
{
    if (_SHue* hue = dynamic_cast<_SHue*>(m_items[ITEM_HUE]))
        hue->m_box = this;
    if (_SGrid* grid = dynamic_cast<_SGrid*>(m_items[ITEM_GRID]))
        grid->m_box = this;
    // Without memory the images stay empty and draw nothing.
    m_planeImage.Create(COLOR_PLANE_SIZE, COLOR_PLANE_SIZE, 24);
    SColorFillStrip(&m_hueImage);

    if (SGuiList* list = GetPropertyList())
    {
        SGuiListCol column;
        column.width = VALUE_COLUMN_WIDTH;
        // The value column is appended after the existing columns.
        list->InsertColumn(&column, ID_LAST);
        // Every row at the top level: the group row gets no reset button.
        list->AddProperty(0, "Color", "", "", ID_ROOT);
        // The row identifiers are kept so that SetColor can write the rows' values.
        m_rowRed = list->AddIntProperty("Red", ID_ROOT);
        list->SetByteRange(m_rowRed);
        m_rowGreen = list->AddIntProperty("Green", ID_ROOT);
        list->SetByteRange(m_rowGreen);
        m_rowBlue = list->AddIntProperty("Blue", ID_ROOT);
        list->SetByteRange(m_rowBlue);
        if (!m_noAlpha)
        {
            m_rowAlpha = list->AddIntProperty("Alpha", ID_ROOT);
            list->SetByteRange(m_rowAlpha);
        }
        // The default hex text has 6 or 8 digits, matching whether an alpha row exists.
        const char* hexDefault = m_noAlpha ? "000000" : "00000000";
        m_rowHex = list->AddProperty(LIST_SUB_TEXT | LIST_SUB_EDITABLE, "Hex", "", hexDefault, ID_ROOT);
    }
    SetColor(m_color, true, false);
}

void SGuiBox::SetColor(uint32_t color, bool recompute, bool keepAlpha)
{
    // The picker controls call with keepAlpha true; InitColorPicker, the row edits and SColorBox
    // call with false.
    m_color = SColorToKeep(color, m_color, m_noAlpha, keepAlpha);
    // The strip and the plane pass false because they have already set the HSV fields from the
    // pointer, and those values are kept as picked rather than derived back from the RGB.
    if (recompute)
    {
        const COLOR_HSV hsv = SColorToHSV(m_color);
        m_hue = hsv.hue;
        m_saturation = hsv.saturation;
        m_value = hsv.value;
    }
    // Before the layout the plane, the rows and the preview do not exist yet.
    if (!m_planeImage.IsEmpty())
        SColorFillPlane(&m_planeImage, m_hue);
    if (SGuiList* list = GetPropertyList())
    {
        // Red is the low byte, green the next, blue the third and alpha the top one; for example,
        // 0x80FF4020 shows Red 32, Green 64, Blue 255 and Alpha 128.
        const ID components[3] = {m_rowRed, m_rowGreen, m_rowBlue};
        SString text;
        for (int i = 0; i < 3; i++)
        {
            text.Format("%u", (m_color >> (8 * i)) & 0xFF);
            list->SetSubItemText(components[i], text, ID_SECOND);
        }
        if (m_noAlpha)
        {
            list->SetSubItemText(m_rowHex, SString::FromRGB(m_color), ID_SECOND);
        }
        else
        {
            text.Format("%u", m_color >> 24);
            list->SetSubItemText(m_rowAlpha, text, ID_SECOND);
            list->SetSubItemText(m_rowHex, SString::FromRGBA(m_color), ID_SECOND);
        }
    }
    // The preview's background takes the colour without its top (alpha) byte.
    if (SGuiBase* preview = m_items[ITEM_COLOR])
        preview->m_backColor = m_color & 0xFFFFFF;
}

// Rows are recognised by their first-column text, not by the stored identifiers. An answer of -1
// refuses the edit; 0 accepts it or ignores a row that is not the picker's.
int64_t SGuiBox::OnColorRowEdit(SGuiBase* ctrl, SGuiListSub* cell)
{
    SGuiList* list = GetPropertyList();
    if (!list || ctrl != list || !cell || !cell->item)
        return 0;
    const SString name = list->GetSubItemText(cell->item->id, ID_ROOT);
    const char* const components[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int n = 0; n < 4; n++)
    {
        if (name == components[n])
        {
            // n is the byte index that SColorWithByte replaces, in the same order SetColor reads
            // (Red 0 to Alpha 3).
            SetColor(SColorWithByte(m_color, n, SListParseInt(cell->text)), true, false);
            return 0;
        }
    }
    if (name == "Hex")
    {
        uint32_t color = 0;
        // The list puts the previous text back.
        if (!SColorFromHexEntry(cell->text, !m_noAlpha, &color))
            return -1;
        SetColor(color, true, false);
    }
    return 0;
}

// --- Hue strip ---------------------------------------------------------------------------------

SGuiBox::_SHue::~_SHue()
{
    // The box's slot is cleared only while it still points at this strip, so the box keeps no
    // pointer to a destroyed control.
    if (m_box && m_box->m_items[ITEM_HUE] == this)
        m_box->m_items[ITEM_HUE] = nullptr;
}

void SGuiBox::_SHue::Pick(int y)
{
    if (!m_box)
        return;
    // Only the hue changes; the saturation and value are kept, and the RGB colour is rebuilt from
    // all three.
    m_box->m_hue = SColorStripHue(y);
    m_box->SetColor(SHSVToRGB(PackHSV(m_box->m_hue, m_box->m_saturation, m_box->m_value)), false, true);
    // The repaint is asked of the whole window, so the plane that SetColor refilled for the new
    // hue is drawn again as well.
    RepaintShown(this);
}

void SGuiBox::_SHue::Draw(SGpu* gpu, REC2* inner)
{
    if (!m_box || !gpu || !inner)
        return;
    gpu->DrawImage(&m_box->m_hueImage);
    // Both arrows sit at the hue's height, 8 pixels in from the left and right edges of the inner
    // rectangle.
    const int y = SColorStripArrowY(m_box->m_hue);
    gpu->FillArrow(ARROW_INSET, y, HALF_PI);
    gpu->FillArrow(inner->w - ARROW_INSET, y, 3.0f * HALF_PI);
}

int64_t SGuiBox::_SHue::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    // For the mouse events handled here, a carries the address of the point in control
    // coordinates.
    const VEC2* point = reinterpret_cast<const VEC2*>(a);
    switch (code)
    {
    case CTRL_EVENT_LDOWN:
        if (point)
        {
            Pick(point->y);
            // The capture keeps CTRL_EVENT_CAPTURE_MOVE arriving while the pointer drags beyond
            // the strip.
            if (SGui* window = GetWindow())
                window->CaptureMouse(this);
        }
        return 0;
    case CTRL_EVENT_CAPTURE_MOVE:
        if (point)
            Pick(point->y);
        return 0;
    default:
        return SGuiBase::OnEvent(code, a, b, data);
    }
}

// --- Saturation/value plane --------------------------------------------------------------------

SGuiBox::_SGrid::~_SGrid()
{
    if (m_box && m_box->m_items[ITEM_GRID] == this)
        m_box->m_items[ITEM_GRID] = nullptr;
}

void SGuiBox::_SGrid::Pick(int x, int y)
{
    if (!m_box)
        return;
    // A captured drag past an edge pins to the border; x = -10 gives column 0 (saturation 0), and
    // y = -5 gives row 0 (value 255).
    const int column = std::clamp(x, 0, COLOR_PLANE_SIZE - 1);
    const int row = std::clamp(y, 0, COLOR_PLANE_SIZE - 1);
    m_box->m_saturation = column;
    m_box->m_value = 255 - row;
    // The colour is read from the plane's pixel, so it matches what the plane shows.
    m_box->SetColor(SColorPixelAt(m_box->m_planeImage, column, row), false, true);
    RepaintShown(this);
}

void SGuiBox::_SGrid::Draw(SGpu* gpu, REC2* inner)
{
    if (!m_box || !gpu)
        return;
    gpu->DrawImage(&m_box->m_planeImage);
    // The 0.5 offset centres the marker on the pixel. The light inner ring and the dark outer ring
    // keep the marker visible on both light and dark areas.
    const float x = static_cast<float>(m_box->m_saturation) + 0.5f;
    const float y = static_cast<float>(255 - m_box->m_value) + 0.5f;
    DrawCircle(gpu, x, y, 5.0f, MARKER_INNER_COLOR, 2.0f);
    DrawCircle(gpu, x, y, 6.0f, MARKER_OUTER_COLOR, 1.0f);
}

int64_t SGuiBox::_SGrid::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    const VEC2* point = reinterpret_cast<const VEC2*>(a);
    switch (code)
    {
    case CTRL_EVENT_LDOWN:
        if (point)
        {
            Pick(point->x, point->y);
            if (SGui* window = GetWindow())
                window->CaptureMouse(this);
        }
        return 0;
    case CTRL_EVENT_CAPTURE_MOVE:
        if (point)
            Pick(point->x, point->y);
        return 0;
    default:
        return SGuiBase::OnEvent(code, a, b, data);
    }
}

// --- Modal picker ------------------------------------------------------------------------------

bool SColorBox(SGui* owner, uint32_t* out, uint32_t color, bool noAlpha)
{
    // SetColor is called before Create; with no plane and no rows yet, it only stores the colour
    // and its HSV.
    SGuiBox box;
    box.m_noAlpha = noAlpha;
    box.SetColor(color, true, false);
    // A box that could not be made has no loop to run.
    if (!box.Create(BOX_TYPE_COLOR, "Color", owner))
        return false;
    if (box.DoModal(0, nullptr, nullptr) != BOX_RESULT_OK)
        return false;
    if (out)
        *out = noAlpha ? box.m_color & 0xFFFFFF : box.m_color;
    return true;
}
