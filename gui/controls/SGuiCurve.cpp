/*
 * Implements the curve editor control on top of the helpers in SCurveEdit. Layout sizes the field,
 * resets the grid and the per-column table, and in mode 3 builds the hue background surface. Draw
 * paints the background, grid, curve and point markers. A left press runs a drag loop that polls
 * the mouse until the button is released. m_curve.Draw fills m_columns, which the press-on-curve
 * test reads later; until then every entry is -1, so a press finds no curve. Renderer surfaces are
 * released through the window.
 */
#include "gui/controls/SGuiCurve.h"

#include <algorithm>

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "platform/SGpu.h"
#include "platform/SModifierKeys.h"
#include "platform/SSurface.h"

namespace
{
// A filled disc through the renderer's device context.
void FillCircle(SGpu* gpu, VEC2 centre, float radius, uint32_t colour)
{
    // Nothing is drawn when the renderer has no context or brush. The 0.5 offset centres the disc
    // on the pixel.
    ID2D1DeviceContext* context = gpu->GetDeviceContext();
    ID2D1SolidColorBrush* brush = gpu->GetBrush(colour);
    if (!context || !brush)
        return;
    const D2D1_ELLIPSE ellipse =
        D2D1::Ellipse(D2D1::Point2F(static_cast<float>(centre.x) + 0.5f, static_cast<float>(centre.y) + 0.5f),
                      radius, radius);
    context->FillEllipse(&ellipse, brush);
}
}  // namespace

SGuiCurve::SGuiCurve()
    : m_mode(0), m_curveColor(0), m_majorColor(0), m_minorColor(0), m_backgroundSurface(nullptr), m_rows(0),
      m_majorRows(0), m_rowStep(0.0f), m_cols(0), m_majorCols(0), m_colStep(0.0f), m_columns(nullptr),
      m_columnCount(0), m_fieldWidth(0), m_fieldHeight(0)
{
    m_typeCode = CTRL_TYPE_CRV;
}

SGuiCurve::~SGuiCurve()
{
    // This releases the column table, and the background surface too while the control is still in
    // a window.
    FreeResources();
}

SString SGuiCurve::GetTypeName()
{
    return SString("Curve");
}

bool SGuiCurve::Create(uint64_t style)
{
    if (!SGuiBase::Create(style))
        return false;
    m_curveColor = 0xA0A0A0;
    m_majorColor = 0x5A5A5A5A;
    m_minorColor = 0x3C3C3C3C;
    m_backColor = 0x282828;
    m_textColor = 0xC0C0C0;
    return true;
}

void SGuiCurve::FreeColumns()
{
    delete[] m_columns;
    m_columns = nullptr;
    m_columnCount = 0;
}

void SGuiCurve::FreeResources()
{
    if (m_backgroundSurface)
    {
        // The surface belongs to the window's renderer, so only the renderer can delete it. The
        // pointer is cleared in either case.
        SGui* window = GetWindow();
        if (window)
            window->m_gpu.DeleteSurface(m_backgroundSurface);
        m_backgroundSurface = nullptr;
    }
    FreeColumns();
}

void SGuiCurve::Repaint()
{
    SGui* window = GetWindow();
    if (m_visible && window)
        window->Invalidate();
}

REC2 SGuiCurve::GetField() const
{
    return REC2{5, 5, m_fieldWidth, m_fieldHeight};
}

void SGuiCurve::OnLayout()
{
    // The low five option bits are rewritten from m_mode at each layout and the other bits are
    // kept. A change of mode therefore takes effect only at the next layout.
    m_option = (m_option & ~CURVE_OPTION_MASK) | SCurveOptionsForMode(m_mode);
    m_rows = 8;
    m_majorRows = 4;
    m_cols = 8;
    m_majorCols = 4;
    // Only the field's size is stored; GetField always places the field at (5, 5).
    const REC2 field = SCurveField(GetInnerRect());
    m_fieldWidth = field.w;
    m_fieldHeight = field.h;
    // The grid has eight cells each way and every fourth line is major. For example, a field 200
    // wide gives a column step of 25 and major lines at 0, 100 and 200.
    m_rowStep = static_cast<float>(m_fieldHeight) / 8.0f;
    m_colStep = static_cast<float>(m_fieldWidth) / 8.0f;
    FreeColumns();
    // There is one entry per pixel column, both edges included. All entries stay -1 until the
    // curve is next drawn, and Draw checks this size before handing the table over.
    m_columnCount = m_fieldWidth + 1;
    m_columns = new int[m_columnCount];
    std::fill(m_columns, m_columns + m_columnCount, -1);
    if (m_mode == 3)
        BuildBackground();
}

void SGuiCurve::BuildBackground()
{
    const int width = m_fieldWidth;
    const int height = m_fieldHeight;
    // An existing surface of the right size is kept as it is.
    if (m_backgroundSurface && m_backgroundSurface->GetWidth() == width &&
        m_backgroundSurface->GetHeight() == height)
        return;
    SGui* window = GetWindow();
    // In a field under 2 x 2, or with no window, any existing surface stays.
    if (!window || !SCurveFieldUsable(GetField()))
        return;
    // The old surface borrows the image: it goes before the image changes.
    if (m_backgroundSurface)
    {
        window->m_gpu.DeleteSurface(m_backgroundSurface);
        m_backgroundSurface = nullptr;
    }
    // On failure, m_background has been emptied and no surface remains.
    if (!SCurveHueImage(&m_background, width, height))
        return;
    m_backgroundSurface = window->m_gpu.CreateSurface(&m_background);
}

void SGuiCurve::Draw(SGpu* gpu, REC2* rect)
{
    if (!gpu || !rect)
        return;
    gpu->FillRectangle(rect, m_backColor);
    const REC2 field = GetField();
    const int w = m_fieldWidth;
    const int h = m_fieldHeight;
    // Only mode 3 draws the background, at the field's corner and at the surface's own size.
    if (m_mode == 3 && m_backgroundSurface && m_backgroundSurface->GetBitmap())
    {
        const REC2 place = {field.x, field.y, m_backgroundSurface->GetWidth(), m_backgroundSurface->GetHeight()};
        gpu->DrawSurface(m_backgroundSurface, &place, IMAGE_MODE_STRETCH, nullptr, nullptr);
    }
    if (w > 0 && h > 0)
    {
        // Minor lines first, then the major ones (the edges and the middle).
        for (int pass = 0; pass < 2; pass++)
        {
            const bool major = pass == 1;
            const uint32_t colour = major ? m_majorColor : m_minorColor;
            for (int i = 0; i <= m_rows; i++)
            {
                if ((i % m_majorRows == 0) != major)
                    continue;
                const int y = field.y + static_cast<int>(static_cast<float>(i) * m_rowStep);
                gpu->DrawLine(field.x, y, field.x + w - 1, y, colour, 1.0f);
            }
            for (int j = 0; j <= m_cols; j++)
            {
                if ((j % m_majorCols == 0) != major)
                    continue;
                const int x = field.x + static_cast<int>(static_cast<float>(j) * m_colStep);
                gpu->DrawLine(x, field.y, x, field.y + h - 1, colour, 1.0f);
            }
        }
    }
    // The table must match the current field width, so before the first layout no curve is drawn.
    if (m_columns && m_columnCount == w + 1)
        m_curve.Draw(gpu, m_curveColor, &field, m_columns);
    for (const VEC2F& point : m_curve.m_points)
    {
        const VEC2 place = SCurvePointPlace(field, point);
        // Each point is drawn as a ring: a disc of radius 5 in the curve colour, covered by one of
        // radius 3 in the back colour.
        FillCircle(gpu, place, 5.0f, m_curveColor);
        FillCircle(gpu, place, 3.0f, m_backColor);
    }
}

int SGuiCurve::FindPointAt(int x, int y) const
{
    return SCurveFindPoint(m_curve.m_points, GetField(), x, y);
}

void SGuiCurve::DragPoint(VEC2 point)
{
    const REC2 field = GetField();
    // A press on an unusable field, or on a curve of fewer than two points, starts no drag.
    if (!SCurveFieldUsable(field) || m_curve.m_points.GetCount() < 2)
        return;
    SGui* window = GetWindow();
    // The loop below uses m_cell's rectangle to turn window mouse positions into control
    // coordinates.
    if (!window || !m_cell)
        return;
    int index = FindPointAt(point.x, point.y);
    if (index < 0)
    {
        bool inserted = false;
        // A press that misses every point may still hit the curve. An insertion changes the
        // points, so the curve is recomputed before dragging.
        index = SCurvePressOnCurve(m_curve.m_points, m_columns, m_columnCount, field, point, &inserted);
        if (index < 0)
            return;
        if (inserted)
            m_curve.Compute();
    }
    // The options are read once for the whole drag.
    const uint64_t options = m_option & CURVE_OPTION_MASK;
    // The loop runs while SIsLeftButtonDown answers true, polling the mouse instead of waiting for
    // messages. Sleep(1) keeps each pass from spinning at full speed.
    while (SIsLeftButtonDown())
    {
        // The drag owns the input meanwhile: queued input is dropped.
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT))
        {
        }
        // GetMousePos gives window coordinates. Subtracting the cell's origin yields the control
        // coordinates that SCurvePointerFraction expects.
        VEC2 pointer = window->GetMousePos();
        pointer.x -= m_cell->m_rect.x;
        pointer.y -= m_cell->m_rect.y;
        // A pass in which the point did not move is no step of the drag.
        if (SCurveDragStep(m_curve.m_points, index, SCurvePointerFraction(field, pointer), options))
        {
            m_curve.Compute();
            Notify(CTRL_NOTIFY_CURVE_CHANGE, 0, 0, nullptr);
            if (m_visible)
                window->Redraw();
        }
        Sleep(1);
    }
    // Every press that reaches the loop ends with one more CHANGE and then DONE, even when nothing
    // moved.
    Notify(CTRL_NOTIFY_CURVE_CHANGE, 0, 0, nullptr);
    Notify(CTRL_NOTIFY_CURVE_DONE, 0, 0, nullptr);
    Repaint();
}

void SGuiCurve::OnRightPress(VEC2 point)
{
    const int index = FindPointAt(point.x, point.y);
    // A miss (-1) or an end point returns with no change.
    if (!SCurveRemovable(m_curve.m_points, index))
        return;
    m_curve.m_points.RemoveAt(index);
    m_curve.Compute();
    Notify(CTRL_NOTIFY_CURVE_CHANGE, 0, 0, nullptr);
    Notify(CTRL_NOTIFY_CURVE_DONE, 0, 0, nullptr);
    Repaint();
}

int64_t SGuiCurve::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    // For press events, a is taken as a pointer to the press position in control coordinates, and
    // it is used only when not null.
    const VEC2* point = reinterpret_cast<const VEC2*>(a);
    switch (code)
    {
    case CTRL_EVENT_LAYOUT:
        OnLayout();
        break;
    case CTRL_EVENT_LDOWN:
        // The drag loop runs inside this call, so the base receives CTRL_EVENT_LDOWN only after
        // the button is released.
        if (point)
            DragPoint(*point);
        break;
    case CTRL_EVENT_RDOWN:
        if (point)
            OnRightPress(*point);
        break;
    default:
        break;
    }
    return SGuiBase::OnEvent(code, a, b, data);
}
