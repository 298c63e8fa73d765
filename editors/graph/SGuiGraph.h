#pragma once

#include "core/SArray.h"
#include "core/SString.h"
#include "editors/diagram/SGuiDiagram.h"
#include "editors/graph/SGraphOwner.h"
#include "gui/SGuiBase.h"
#include "gui/menu/SGuiMenu.h"
#include "platform/SFont.h"

class SGraphUndo_MoveBox;
class SJsonObj;

// Mouse modes of the graph editor beyond those it shares with the diagram.
enum
{
    GRAPH_MODE_SECTION_RESIZE = 5,
    GRAPH_MODE_BOX_RESIZE = 6,
};

// Context-menu commands.
enum
{
    GRAPH_CMD_PASTE_HERE = 10,
    GRAPH_CMD_SELECT_PREV = 11,
    GRAPH_CMD_SELECT_NEXT = 12,
    GRAPH_CMD_ADD_SECTION = 20,
    GRAPH_CMD_DELETE_SECTION = 21,
    GRAPH_CMD_PULL_SECTION = 22,
    GRAPH_CMD_PUSH_SECTION = 23,
    GRAPH_CMD_BREAK_BOX_LINKS = 30,
    GRAPH_CMD_CUT = 31,
    GRAPH_CMD_COPY = 32,
    GRAPH_CMD_PASTE = 33,
    GRAPH_CMD_DELETE = 34,
    GRAPH_CMD_BREAK_PLUG_LINKS = 40,
};

// The node-graph editor control (type code GRP): shows one graph document,
// turns the pointer, keys and wheel into edits of it, and keeps their undo
// records. Applications derive from it and from SGraphBoard.
class SGuiGraph : public SGuiBase, public SGraphOwner
{
public:
    SGuiGraph();
    ~SGuiGraph() override;

    SString GetTypeName() override;
    bool Create(uint64_t style) override;
    void Undo() override;
    void Redo() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Delete() override;
    void SelectAll() override;
    void Draw(SGpu* gpu, REC2* inner) override;
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;
    int64_t OnNotify(SGuiBase* sender, int code, int64_t a, int64_t b, void* data) override;

    // --- Own virtual operations, in this order ---------------------------------
    virtual SGraphBoard* CreateBoard();
    SGraphBox* CreateBox(int type) override;
    // Ends a running mode and deletes the document, its undo records and every
    // pointer into it; the zoom becomes 1.0.
    virtual void ClearDocument();
    virtual bool OnNewBoard() { return true; }
    virtual bool LoadJson(SJsonObj* json, const VEC2* offset);
    virtual bool ResolveLinks(int pass);
    virtual bool FinishLoad();
    virtual bool SaveJson(SJsonObj* json);
    virtual bool OnShowMenu(SGuiMenu* menu) { return true; }
    // May delete the control.
    virtual void OnMenuCommand(SGuiMenu* menu, int command) {}
    virtual void OnViewChanged() {}
    virtual bool CanDelete() { return true; }
    virtual void OnModeBegin(int mode) {}
    virtual void OnModeEnd(int mode) {}

    // --- Plain operations --------------------------------------------------------
    void HitTest(GRAPH_HIT* hit);
    void BeginMode(int mode, int x, int y);
    // True when the command is one of the context menu's.
    bool RunMenuCommand(int command);
    // The document a new control or the factory starts with; false when
    // OnNewBoard refused it (the control then has none).
    bool NewDocument();
    // Board point of a control point at the present zoom and offsets.
    VEC2 ToBoard(VEC2 point) const;
    void Repaint();

    // --- SGraphOwner ----------------------------------------------------------------
    uint32_t GetGraphOptions() const override { return m_graphOptions; }
    int GetLinkPasses() const override { return m_linkPasses; }
    int GetGrid() const override { return m_grid; }
    float GetZoom() const override { return m_zoom; }
    uint32_t GetLinkColor() const override { return m_colorLink; }
    uint32_t GetArrowColor() const override { return m_colorArrow; }
    uint32_t GetFocusColor() const override { return m_colorFocus; }
    uint32_t GetSelectionColor() const override { return m_colorSelected; }
    VEC2 MeasureText(const char* text) const override;
    REC2 MeasureWrapped(const char* text) const override;
    SGraphBoard* GetBoard() const override { return m_board; }
    const char* GetClipboardSignature() const override { return m_signature.GetText(); }
    bool SetClipboardText(const char* text) override;
    SString GetClipboardText() override;
    VEC2 GetContentSize() const override { return {m_contentWidth, m_contentHeight}; }
    void SetContentSize(VEC2 size) override { SGuiBase::SetContentSize(size.x, size.y); }
    VEC2 GetViewSize() const override { return {m_viewWidth, m_viewHeight}; }
    VEC2 GetScrollPos() const override { return {m_scrollX, m_scrollY}; }
    // Kept within the scroll range.
    void SetScrollPos(VEC2 position) override;
    REC2 GetCellRect() const override;
    REC2 GetInnerRect() const override { return SGuiBase::GetInnerRect(); }
    SFont* GetDescriptionFont() override { return &m_descFont; }
    SGuiDiagram* GetSectionDiagram() override { return &m_diagram; }

    // --- Fields ------------------------------------------------------------------------
    uint32_t m_graphOptions = 0;
    int m_linkPasses = 2;
    SString m_signature;
    SString m_sectionPlacement;
    int m_grid = 8;
    int m_mode = DIAGRAM_MODE_NONE;
    SArray<SGraphBox*> m_moving;
    VEC2 m_lastBoard = {0, 0};
    VEC2 m_lastScreen = {0, 0};
    VEC2 m_bandStart = {0, 0};
    VEC2 m_bandEnd = {0, 0};
    VEC2 m_pressPoint = {-1, -1};
    SGraphSection* m_hoveredSection = nullptr;
    SGraphBox* m_hoveredBox = nullptr;
    SGraphPlug* m_hoveredPlug = nullptr;
    SGraphPlug* m_draggedPlug = nullptr;
    SGraphBox* m_resizedBox = nullptr;
    SGraphSection* m_draggedSection = nullptr;
    SArray<SGraphBox*> m_rightOfEdge;
    SGraphBoard* m_board = nullptr;
    SGuiDiagram m_diagram;
    VEC2 m_menuPoint = {0, 0};
    SGraphBox* m_menuBox = nullptr;
    SGraphSection* m_menuSection = nullptr;
    SGraphPlug* m_menuPlug = nullptr;
    SGuiMenu m_menuBack;
    SGuiMenu m_menuSectionPopup;
    SGuiMenu m_menuBoxPopup;
    SGuiMenu m_menuPlugPopup;
    SGraphUndo_MoveBox* m_pendingMove = nullptr;
    float m_zoom = 1.0f;
    SFont m_descFont;
    uint32_t m_colorFocus = 0xE0E0;
    uint32_t m_colorSelected = 0x80FF;
    uint32_t m_colorLink = 0xC0C0C0;
    uint32_t m_colorArrow = 0x080808;

private:
    GRAPH_HIT HitAt(VEC2 point);
    VEC2 CursorPos() const;
    VEC2 PointerInControl() const;
    void StartTimer();
    void KillTimer();
    // Ends the running mode without its action: timer, mode, kept pointers.
    void EndModeQuietly();
    void ForgetModePointers();
    void TakeFocus();
    void UpdateHover(VEC2 point);
    void OnLeftDown(VEC2 point);
    // leftDown: the move came with the left button held, which a drag needs
    // to start.
    void OnMouseMove(VEC2 point, bool leftDown);
    void OnLeftUp(VEC2 point);
    void OnDoubleClick(VEC2 point);
    void OnRightDown(VEC2 point);
    void ShowContextMenu(VEC2 point);
    void OnKeyDown(int key);
    void OnWheel(bool towardUser);
    void OnTimer();
    void FinishLink(VEC2 point);
    void EditSection(SGraphSection* section);
    void FitSectionWidth(SGraphSection* section, int x);
    // Focuses the box with one select record: a selected box keeps the
    // selection, any other becomes the only selected box.
    void FocusBox(SGraphBox* box);
    void MoveBoxes(const SArray<SGraphBox*>& list, int dx, int dy);
    bool HasBox(SGraphBox* box) const;
    bool HasSection(SGraphSection* section) const;
    bool HasPlug(SGraphPlug* plug) const;
    bool IsEditLocked() const { return m_mode != DIAGRAM_MODE_NONE; }
    int PageWidth() const;
};

SGuiBase* SConstructGraph();
void SApplyGraphKeys(SGuiBase* ctrl, const SJsonObj* object, const SString& caption, bool edit, bool builtHere);
