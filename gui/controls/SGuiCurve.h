#pragma once

#include <cstdint>

#include "gui/controls/SCurveEdit.h"
#include "gui/SGuiBase.h"
#include "gui/SGuiFactory.h"
#include "platform/SCurve.h"
#include "platform/SImage.h"

class SSurface;

// The toolkit's curve editor: a ruled field in which a smooth curve runs
// through control points (normalised, y upwards) that the user drags with
// the left button; a press on the curve inserts a point, a right press on
// an interior point removes it. Edits are reported with
// CTRL_NOTIFY_CURVE_CHANGE while they happen and CTRL_NOTIFY_CURVE_DONE when
// they end (a = b = 0). The application fills m_curve.m_points (at least two
// points, the first at x 0 and the last at x 1), computes the curve and sets
// m_mode before the control is laid out; a curve of fewer than two points
// is shown but not edited.
class SGuiCurve : public SGuiBase
{
public:
    SGuiCurve();
    // Frees the column table and the background surface.
    ~SGuiCurve() override;

    SString GetTypeName() override;
    // The base's set-up, then back 0x282828, text 0xC0C0C0 and the curve's
    // and grid's colours.
    bool Create(uint64_t style) override;
    // Deletes the background surface from the window's renderer and frees
    // the column table.
    void FreeResources() override;
    void Draw(SGpu* gpu, REC2* rect) override;
    // Layout, left press (drag) and right press (removal); every event then
    // goes on to the base.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;

    // The hue background for the current field size (mode 3).
    void BuildBackground();
    // The point a press at (x, y) hits, or -1.
    int FindPointAt(int x, int y) const;
    // A left press: hit a point or insert one on the curve, then drag it
    // until the left button is released.
    void DragPoint(VEC2 point);

    // 0 both end points fixed, 1 and 2 end points sliding along the border,
    // 3 hue curve: both ends moving up and down together over the hue
    // background. Read at each layout.
    int32_t m_mode;
    uint32_t m_curveColor;
    uint32_t m_majorColor;
    uint32_t m_minorColor;
    SImage m_background;
    // A surface of the window's renderer over m_background; null when none.
    SSurface* m_backgroundSurface;
    int m_rows;
    int m_majorRows;
    float m_rowStep;
    int m_cols;
    int m_majorCols;
    float m_colStep;
    // The curve's row in the field per pixel column (field width + 1
    // entries), as the last draw left it.
    int* m_columns;
    int m_columnCount;
    int m_fieldWidth;
    int m_fieldHeight;
    SCurve m_curve;

private:
    // The field in control coordinates.
    REC2 GetField() const;
    void OnLayout();
    void OnRightPress(VEC2 point);
    void FreeColumns();
    void Repaint();
};
