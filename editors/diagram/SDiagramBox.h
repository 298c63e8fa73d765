#pragma once

#include <cstdint>

#include "core/SArray.h"
#include "core/SString.h"
#include "core/Types.h"

class SDiagramBoard;
class SDiagramOwner;
class SGpu;
class SJsonObj;
struct DIAGRAM_HIT;

// Added to loaded box positions; pasting tells a paste from a document load.
struct DIAGRAM_LOAD_OFFSET
{
    int dx;
    int dy;
    bool pasting;
};

constexpr int DIAGRAM_BOX_MIN_SIZE = 50;
constexpr int DIAGRAM_GRIP_SIZE = 16;

// One box of a diagram: a text in a coloured rectangle, linked to others by
// the board.
class SDiagramBox
{
public:
    SDiagramBox() = default;
    virtual ~SDiagramBox() = default;
    SDiagramBox(const SDiagramBox&) = delete;
    SDiagramBox& operator=(const SDiagramBox&) = delete;

    virtual int GetType() { return 0; }
    virtual bool Load(SJsonObj* json, const DIAGRAM_LOAD_OFFSET* offset);
    virtual bool ResolveLinks(int pass) { return true; }
    virtual bool FinishLoad() { return true; }
    virtual bool Save(SJsonObj* json, const SArray<SDiagramBox*>& set, bool full);
    virtual void OnDraw(SGpu* gpu) {}
    virtual void OnHitTest(DIAGRAM_HIT* hit) {}

    // The rectangle from the position and the measured value, then the
    // anchors of the box's links.
    void UpdateSize();
    // Win32 only.
    void Draw(SGpu* gpu, bool noCull);

    // The link grip: the 15 by 15 square at the bottom-right corner.
    bool IsOnGrip(int boardX, int boardY) const;
    bool Contains(int boardX, int boardY) const;

    SDiagramOwner* m_owner = nullptr;
    SDiagramBoard* m_board = nullptr;
    int m_id = 0;
    SString m_data;
    SString m_value;
    int m_x = 0;
    int m_y = 0;
    uint32_t m_colorOutline = 0x433E1E;
    uint32_t m_colorFill = 0x575027;
    uint32_t m_colorText = 0xE0E0E0;
    REC2 m_rect = {0, 0, DIAGRAM_BOX_MIN_SIZE, DIAGRAM_BOX_MIN_SIZE};
};
