#pragma once

#include <cstdint>

#include "core/SArray.h"
#include "core/Types.h"

class SGui;
class SGuiBase;
class SGuiPage;
class SJsonObj;

// A layout cell: empty (GUI_CELL_NONE), a holder of controls of which the
// current one is shown (GUI_CELL_CTRL), a row of columns or a column of rows
// of sub-cells (GUI_CELL_COLS, GUI_CELL_ROWS), or a set of pages of which the
// current one is shown (GUI_CELL_PAGE). The window owns the root cell; a
// cell owns its controls, its hosted control and its sub-cells.
//
// The sub-cells, page focus, sizes, sizer flags and minimum sizes always
// have the same count; the work sizes catch up at the next layout pass.
// Owned objects leave their list before they are deleted, so a control's
// destructor may walk the window's tree and find only live cells.
//
// Used on the GUI thread of its window only.
class SGuiCell
{
public:
    // The page is taken from the parent when none is given.
    SGuiCell(SGui* window, SGuiCell* parent, SGuiPage* page);
    // Clear with deletion, then the hosted control.
    virtual ~SGuiCell();
    SGuiCell(const SGuiCell&) = delete;
    SGuiCell& operator=(const SGuiCell&) = delete;

    // Back to an empty GUI_CELL_NONE cell: with the flag the controls are
    // deleted, without it only dropped from the list (the caller keeps them);
    // sub-cells are always deleted. The hosted control and the page stay.
    SGuiCell* Clear(bool deleteCtrls);
    // Adds a sub-cell of kind GUI_CELL_COLS or GUI_CELL_ROWS at the index
    // (beyond the count or negative: appended). A control cell hands its
    // controls to its new single sub-cell; an empty cell hands its colour to
    // its first sub-cell. Null for another kind, on a page cell, on a control
    // cell without controls, or for a change of direction of a cell with
    // two or more sub-cells.
    SGuiCell* Split(int kind, int size, bool sizer, int minSize, int index);
    // Appends a page to an empty or page cell (the current page stays);
    // null for the other kinds.
    SGuiCell* AddPage();
    // Deletes one sub-cell of a split or page cell with its entries; the last
    // one gone leaves an empty cell. The current page is not adjusted.
    void RemoveSubCell(int index);
    // Shows the page (clamped into range) of a page cell and carries the
    // keyboard focus: a focus inside the old page is remembered for it, and
    // the control remembered for the new page takes the focus when the focus
    // was inside the old page or nowhere. Neither lays out nor repaints.
    void SetPage(int index);
    // Whether the control is shown within this tree: the current control of a
    // control cell, the current page of a page cell, every sub-cell of a
    // split cell.
    bool ContainsCtrl(const SGuiBase* ctrl) const;
    // This cell when empty or a control cell, else the first leaf of its
    // sub-cells in order, through every page.
    SGuiCell* FindFirstLeaf();
    // Appends, depth first: the hosted control, then the controls of a
    // control cell or what every sub-cell collects (all pages).
    void CollectCtrls(SArray<SGuiBase*>* out) const;
    // Index among the parent's sub-cells; -1 for the root or when not found.
    int GetIndexInParent() const;
    // Work sizes := sizes, through the whole tree.
    void ResetSizes();
    // Writes "s" (the sizes) and "c" (one object per sub-cell) into the
    // object; false without one.
    bool SaveSizes(SJsonObj* object) const;
    // Reads what SaveSizes wrote. A size is replaced only next to a sizer
    // (its own flag or a neighbour's). False without an object, when "s"
    // does not match the number of sizes or holds a size outside -1 .. 32767
    // (nothing changed at this level), or when "c" does
    // not match the number of sub-cells (the sizes stay applied).
    bool LoadSizes(const SJsonObj* object);
    // Clears every page-focus entry of this tree that names the control.
    void ForgetPageFocus(const SGuiBase* ctrl);

    SGui* m_window;
    // Null for the root.
    SGuiCell* m_parent;
    // Receives the notifications of the cell's controls instead of the window.
    SGuiPage* m_page;
    // Owned outside the control list (a control that split its own cell).
    SGuiBase* m_hostedCtrl;
    int m_kind;
    // GUI_DEFAULT_COLOR: the window's cell colour.
    uint32_t m_color;
    // GUI_CELL_LEFT | RIGHT | TOP | BOTTOM: the sides that keep their gap.
    uint32_t m_borderMask;
    int m_currentCtrl;
    SArray<SGuiBase*> m_ctrls;
    int m_currentPage;
    SArray<SGuiCell*> m_cells;
    // Per sub-cell: the control focused when that page was last left (not
    // owned), the size (-1 flexible), the sizer flag, the minimum size.
    SArray<SGuiBase*> m_pageFocus;
    SArray<int> m_sizes;
    SArray<bool> m_sizers;
    SArray<int> m_minSizes;
    // The sizes a layout pass computes with.
    SArray<int> m_workSizes;
    // In client coordinates less the client origin.
    REC2 m_rect;
    // {0, 0, width, height}: the controls' coordinates.
    REC2 m_localRect;

private:
    // Inserts a new sub-cell with its entries at the position (-1 appends).
    SGuiCell* InsertSubCell(int position, int size, bool sizer, int minSize);
    // Deletes the controls (or drops them) one by one, each out of the list
    // before its destructor runs.
    void ReleaseCtrls(bool deleteCtrls);
    void DeleteSubCells();
};
