#pragma once

#include "editors/diagram/SDiagramBoard.h"
#include "editors/diagram/SDiagramOwner.h"
#include "gui/SGuiBase.h"
#include "gui/menu/SGuiMenu.h"

class SGuiMenu;

// The hit-test record: the caller fills board and points; HitTest the result
// (0 nothing, 1 box, 2 link grip) and the box.
struct DIAGRAM_HIT
{
    SDiagramBoard* board;
    int x;
    int y;
    int boardX;
    int boardY;
    int result;
    SDiagramBox* box;
};

// The diagram editor control (type code DIA): shows a board and turns the
// pointer and keys into edits of it.
class SGuiDiagram : public SGuiBase, public SDiagramOwner
{
public:
    SGuiDiagram();
    ~SGuiDiagram() override;

    SString GetTypeName() override;
    bool Create(uint64_t style) override;
    void Draw(SGpu* gpu, REC2* inner) override;
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;
    int64_t OnNotify(SGuiBase* sender, int code, int64_t a, int64_t b, void* data) override;

    virtual bool OnShowMenu(SGuiMenu* menu) { return true; }
    virtual void OnMenuCommand(SGuiMenu* menu, int command) {}
    virtual void OnModeBegin(int mode) {}
    virtual void OnModeEnd(int mode) {}

    void Init();
    void HitTest(DIAGRAM_HIT* hit);

    VEC2F MeasureText(const SString& text) override;
    bool SetClipboardText(const char* text) override;
    SString GetClipboardText() override;
    bool GetLeftDragPoint(VEC2* boardPoint) override;
    void Repaint() override;

    VEC2 m_anchor = {0, 0};
    VEC2 m_lastCursor = {0, 0};
    VEC2 m_bandStart = {0, 0};
    VEC2 m_bandEnd = {0, 0};
    VEC2 m_pressPoint = {-1, -1};
    SGuiMenu m_menuBack;
    SGuiMenu m_menuBox;
    uint32_t m_colorFocus = 0xFFFF;
    uint32_t m_colorSelected = 0x80FF;
    uint32_t m_colorLink = 0x575027;

protected:
    void EndMode() override;

private:
    VEC2 ToBoard(VEC2 point) const;
    DIAGRAM_HIT HitAt(VEC2 point);
    void BeginMode(int mode, VEC2 point);
    void StartTimer();
    void KillTimer();
    void EndModeWith(int mode);
    void TakeFocus();
    void UpdateHover(VEC2 point);
    void OnLeftDown(VEC2 point);
    // leftDown: the move came with the left button held, which a drag needs
    // to start.
    void OnMouseMove(VEC2 point, bool leftDown);
    void OnLeftUp(VEC2 point);
    void OnDoubleClick(VEC2 point);
    void OnTimer();
    void OnKeyDown(int key);
    void ShowContextMenu(VEC2 point);
    void EditValue(SDiagramBox* box);
    VEC2 CursorPos() const;
};

// The layout type's creator and its step (a new empty document).
SGuiBase* SConstructDiagram();
void SApplyDiagramKeys(SGuiBase* ctrl, const SJsonObj* object, const SString& caption, bool edit, bool builtHere);
