#pragma once

#include <cstdint>
#include <string>

#include "core/SArray.h"
#include "core/SString.h"
#include "core/SStringArray.h"
#include "core/Types.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "gui/list/SGuiList.h"
#include "gui/menu/SGuiMenu.h"

class SGuiCell;
class SJsonObj;
class SStream;

// The toolkit's layout editor (type code EDT). Built by the factory into a
// cell E of a host window H, it becomes E's hidden hosted control and splits
// E into three columns: the cell tree on the left, the design canvas in the
// middle and the property grid on the right. The window under design is a
// toolkit window of its own, held by value, created in design mode and
// never shown: the canvas paints it off screen and shows the picture.
//
// The selection is the edited window's design selection: null selects the
// window, otherwise a cell of its tree. Every command acts on it.
//
// The host drives the document: it gives a path (SetPath), calls New and
// Save; Cut, Copy, Paste and Delete arrive through the shortcut keys.
class SGuiEditor : public SGuiBase
{
public:
    // The design canvas: paints the edited window and maps presses onto it.
    class _SGuiCtrl : public SGuiBase
    {
    public:
        explicit _SGuiCtrl(SGuiEditor* editor);
        ~_SGuiCtrl() override;
        void Draw(SGpu* gpu, REC2* inner) override;
        int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;

        // Cleared by the editor's destructor.
        SGuiEditor* m_editor;
    };

    // The property grid: reports edited values to the editor.
    class _SPropertyCtrl : public SGuiList
    {
    public:
        explicit _SPropertyCtrl(SGuiEditor* editor);
        ~_SPropertyCtrl() override;
        int64_t OnNotify(SGuiBase* sender, int code, int64_t a, int64_t b, void* data) override;

        SGuiEditor* m_editor;
    };

    // The cell tree: one row per cell; selecting, double-clicking pages and
    // moving cells by drag and drop.
    class _STreeCtrl : public SGuiList
    {
    public:
        explicit _STreeCtrl(SGuiEditor* editor);
        ~_STreeCtrl() override;
        int64_t OnNotify(SGuiBase* sender, int code, int64_t a, int64_t b, void* data) override;
        bool OnCanDrop(SGuiListItem* row, SGuiListItem* target, bool asChild, bool after, int64_t data) override;
        bool OnDrop(SGuiListItem* row, SGuiListItem* target, bool asChild, bool after, int64_t data) override;

        SGuiEditor* m_editor;
    };

    SGuiEditor();
    // The test window first, then the menus, the edited window and the path;
    // the parts stay with the host window's cells and forget the editor.
    ~SGuiEditor() override;

    SString GetTypeName() override;
    // Once, by the factory: splits the own cell into the three parts, creates
    // the edited window in design mode and the menus. False when the base
    // refuses or the cell holds another control.
    bool Create(uint64_t style) override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Delete() override;
    // Closes the document and starts an empty window of style 63, 800 x 600,
    // captioned "Window".
    void New() override;
    // Writes the layout to the document path through a temporary file and a
    // move; with no document, no path or a layout that cannot be written
    // nothing is touched. The identifier header beside it is refreshed only
    // after the layout file was replaced.
    void Save() override;
    // Draws nothing: only the parts are shown.
    void Draw(SGpu* gpu, REC2* inner) override;
    // Backspace empties the selected cell, Escape selects the window; then
    // the base handling. The timer applies a property edit that the grid
    // reported.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;
    // The menus' commands.
    int64_t OnNotify(SGuiBase* sender, int code, int64_t a, int64_t b, void* data) override;

    // --- Document ---------------------------------------------------------------
    void SetPath(const char* path);
    const SString& GetPath() const { return m_path; }
    // The layout as pretty JSON into the stream; false without a document,
    // without a stream or when the window cannot be written. The header is
    // not touched here (Save does that once the file is in place).
    bool SaveLayout(SStream* stream);
    void Close();
    // Opens the edited layout as a real window with sample content.
    void TestDialog();

    // --- Commands on the selected cell --------------------------------------------
    void SelectCell(SGuiCell* cell);
    SGuiBase* NewCtrl(uint32_t typeCode);
    void RemoveCtrl();
    void CopyCtrl();
    void CutCtrl();
    void PasteCtrl();
    SGuiCell* AddCell(int kind, bool inside);
    SGuiCell* AddPage();
    void RemoveCell();

    // --- Property grid ------------------------------------------------------------
    void FillProperties();
    void FillCtrlProperties(SJsonObj* json);
    // The grid's report of an edited value cell: remembered and applied once
    // the notification has returned (the editor's timer).
    void QueuePropertyChange(SGuiListSub* cell);
    // Applies the remembered edits whose rows still show their texts (a
    // vetoed edit had its old text put back).
    void ApplyQueuedProperties();
    // Applies one edit of a row (identifier, new text).
    void OnPropertyChanged(int rowId, const SString& text);

    // --- Cell tree and menus -------------------------------------------------------
    // Null rebuilds the whole tree; otherwise appends the cell's row under
    // the parent row and recurses.
    void FillTree(SGuiCell* cell, ID parentRow);
    static SString GetCtrlLabel(const char* typeName, const char* name);
    void ShowContextMenu(int x, int y);
    // Opens the context menu at a point given in a part's own coordinates.
    void ShowContextMenuFromPart(const SGuiCell* partCell, VEC2 point);
    // Fills the "Select Ctrl" and "Select Page" submenus and enables the
    // context menu's rows for the selection.
    void PrepareContextMenu();
    // The identifier lines of every named control, in tree order.
    std::string BuildHeaderLines(const char* title) const;

    // --- Fields, in order ---------------------------------------------------------
    bool m_open;
    SString m_path;
    SGuiCell* m_canvasCell;
    SGuiCell* m_propertyCell;
    SGuiCell* m_treeCell;
    // Owned by their cells; each clears its pointer here when it goes.
    _SGuiCtrl* m_canvas;
    _SPropertyCtrl* m_properties;
    _STreeCtrl* m_tree;
    SGui m_edited;
    int m_designWidth;
    int m_designHeight;
    ID m_valueColumn;
    SGuiMenu m_contextMenu;
    SGuiMenu m_newCtrlMenu;
    SGuiMenu m_selectCtrlMenu;
    SGuiMenu m_selectPageMenu;
    ID m_currentGroup;
    SGui* m_testWindow;
    SStringArray m_imageModes;
    // Grid edits waiting for their notifications to return, in the order
    // reported: each row's list identifier and its text when reported (a
    // row reported again keeps only its last text).
    SArray<ID> m_pendingRows;
    SStringArray m_pendingTexts;

private:
    SGui* Host() const;
    bool IsShown() const;
    void RepaintHost();
    // Lays the edited window out, rebuilds the tree and selects the cell.
    void RefreshAfterChange(SGuiCell* cell);
    void SelectTreeRow(SGuiCell* cell);
    // The JSON of the edited window with the design size; null on failure.
    SJsonObj* BuildLayoutJson();

    // Grid rows under the current group.
    ID AddGroupRow(const char* label);
    ID AddValueRow(const char* label, int id, uint64_t flags, const char* value);
    void AddBoolRow(const char* label, int id, bool value);
    void AddIntRow(const char* label, int id, int64_t value);
    void AddTextRow(const char* label, int id, const char* value);
    void AddChoiceRow(const char* label, int id, const SStringArray& choices, const char* value);
    void AddCaptionRow(SJsonObj* json);
    void AddTipRow(SJsonObj* json);
    void AddAlignRows(SJsonObj* json);
    void AddScrollRows(SJsonObj* json);
    void AddSizeRows(SGuiCell* parent, int index, bool ofParent);
    bool ApplyWindowRow(int rowId, const SString& text);
    void ApplyCtrlRow(SGuiCell* cell, SJsonObj* json, int rowId, const SString& text);
};
