/*
 * Reads and writes a box as JSON, sizes its rectangle from the measured text, and tests board
 * points against the rectangle and its corner grip. Load clamps the position after adding the load
 * offset. UpdateSize rebuilds m_rect from m_x, m_y and the owner's text measure, then has the
 * board re-anchor the box's links, so it has to follow any change of position or value.
 */
#include "editors/diagram/SDiagramBox.h"

#include <cmath>

#include "core/SJsonObj.h"
#include "editors/diagram/SDiagramBoard.h"
#include "editors/diagram/SDiagramOwner.h"

namespace
{
// The low 32 bits of an integer member, as stored documents are read.
int ReadInt32(const SJsonObj* json, const char* name)
{
    // Only the low 32 bits survive, so a stored 4294967295 reads as -1.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(json->ReadInt(name))));
}

int MeasuredSide(float measured)
{
    // The negated test also sends zero, negative and NaN measures to the minimum size.
    if (!(measured > 0.0f))
        return DIAGRAM_BOX_MIN_SIZE;
    // Eight pixels of padding: a measure of 60.2 gives 61 + 8 = 69, while 30 gives 38, which falls
    // back to 50; sides are capped at one million.
    const double side = std::ceil(static_cast<double>(measured)) + 8.0;
    return side > DIAGRAM_BOX_MIN_SIZE ? static_cast<int>(side < 1e6 ? side : 1e6) : DIAGRAM_BOX_MIN_SIZE;
}
}  // namespace

bool SDiagramBox::Load(SJsonObj* json, const DIAGRAM_LOAD_OFFSET* offset)
{
    m_id = ReadInt32(json, "id");
    m_value = json->ReadString("value");
    m_data = json->ReadString("data");
    // Held as 64-bit so adding the offset cannot overflow before clamping.
    int64_t x = ReadInt32(json, "x");
    int64_t y = ReadInt32(json, "y");
    if (offset)
    {
        x += offset->dx;
        y += offset->dy;
    }
    m_x = SDiagramClampCoord(x);
    m_y = SDiagramClampCoord(y);
    return true;
}

bool SDiagramBox::Save(SJsonObj* json, const SArray<SDiagramBox*>& set, bool full)
{
    json->SetInt("type", GetType());
    json->SetInt("id", m_id);
    json->SetString("value", m_value);
    json->SetString("data", m_data);
    json->SetInt("x", m_x);
    json->SetInt("y", m_y);
    return true;
}

void SDiagramBox::UpdateSize()
{
    if (!m_owner)
        return;
    VEC2F measured = {0.0f, 0.0f};
    if (!m_value.IsEmpty())
        measured = m_owner->MeasureText(m_value);
    m_rect = {m_x, m_y, MeasuredSide(measured.x), MeasuredSide(measured.y)};
    if (m_board)
        m_board->UpdateLinkAnchorsOf(this);
}

bool SDiagramBox::Contains(int boardX, int boardY) const
{
    // Half-open: a box at x 0 with width 50 holds x 0 to 49.
    return m_rect.x <= boardX && boardX < m_rect.x + m_rect.w && m_rect.y <= boardY && boardY < m_rect.y + m_rect.h;
}

bool SDiagramBox::IsOnGrip(int boardX, int boardY) const
{
    const int right = m_rect.x + m_rect.w;
    const int bottom = m_rect.y + m_rect.h;
    // Strict bounds on both sides: with the right edge at 100, x from 85 to 99 counts, 15 pixels.
    return right - DIAGRAM_GRIP_SIZE < boardX && boardX < right && bottom - DIAGRAM_GRIP_SIZE < boardY && boardY < bottom;
}
