/*
 * Edits a toolkit window held by value in m_edited. The editor splits its own cell into three
 * columns: a cell tree, a design canvas and a property grid. Every command acts on m_edited's
 * design selection and changes its cell tree. It then lays the window out again, rebuilds the
 * tree, refills the grid and repaints the host. Save writes the layout JSON atomically and then
 * rewrites an existing gui.h beside it. The editor and its three parts point at each other, and
 * whichever is destroyed first nulls the other's pointer. The canvas paints m_edited off screen
 * and maps presses onto its leaf cells.
 */
#include "editors/layout/SGuiEditor.h"

#include <cstring>
#include <string>

#include "core/SAtomicFile.h"
#include "core/SClipboard.h"
#include "core/SJsonItem.h"
#include "core/SJsonObj.h"
#include "core/SJsonParse.h"
#include "core/SMem.h"
#include "core/SPath.h"
#include "editors/layout/SLayoutEditorText.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiFactory.h"
#include "gui/WindowStyles.h"
#include "platform/SDrawGeometry.h"
#include "platform/SGpu.h"

namespace
{
// Compared against the key code carried in a by CTRL_EVENT_KEYDOWN in OnEvent.
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ESCAPE = 27;
// The window style of a new document (63): border, caption, the three
// caption buttons and resizing.
constexpr uint64_t NEW_WINDOW_STYLE = GUI_STYLE_BORDER | GUI_STYLE_CAPTION | GUI_STYLE_MINIMIZE |
                                      GUI_STYLE_MAXIMIZE | GUI_STYLE_CLOSE | GUI_STYLE_RESIZE;
}  // namespace

// ---------------------------------------------------------------------------
// [Parts]

SGuiEditor::_SGuiCtrl::_SGuiCtrl(SGuiEditor* editor) : m_editor(editor) {}

// The part lives in a host cell and can outlive the editor or die before it; nulling the editor's
// pointer stops later commands from reaching a deleted part.
SGuiEditor::_SGuiCtrl::~_SGuiCtrl()
{
    if (m_editor)
        m_editor->m_canvas = nullptr;
}

SGuiEditor::_SPropertyCtrl::_SPropertyCtrl(SGuiEditor* editor) : m_editor(editor) {}

SGuiEditor::_SPropertyCtrl::~_SPropertyCtrl()
{
    if (m_editor)
        m_editor->m_properties = nullptr;
}

SGuiEditor::_STreeCtrl::_STreeCtrl(SGuiEditor* editor) : m_editor(editor) {}

SGuiEditor::_STreeCtrl::~_STreeCtrl()
{
    if (m_editor)
        m_editor->m_tree = nullptr;
}

// ---------------------------------------------------------------------------
// [Construction]

SGuiEditor::SGuiEditor()
    : m_open(false), m_canvasCell(nullptr), m_propertyCell(nullptr), m_treeCell(nullptr), m_canvas(nullptr),
      m_properties(nullptr), m_tree(nullptr), m_designWidth(0), m_designHeight(0), m_valueColumn(0),
      m_currentGroup(ID_NONE), m_testWindow(nullptr)
{
    m_typeCode = CTRL_TYPE_EDT;
    // Collects the IMAGE_MODE_COUNT names of IMAGE_MODE_NAMES in m_imageModes.
    for (int i = 0; i < IMAGE_MODE_COUNT; i++)
        m_imageModes.Insert(IMAGE_MODE_NAMES[i], -1);
}

SGuiEditor::~SGuiEditor()
{
    // The test window belongs to the editor, unlike the parts, which stay with their cells.
    delete m_testWindow;
    m_testWindow = nullptr;
    // Each part's destructor, Draw and OnEvent test m_editor, so clearing it makes them stop
    // reaching a destroyed editor.
    if (m_canvas)
        m_canvas->m_editor = nullptr;
    if (m_properties)
        m_properties->m_editor = nullptr;
    if (m_tree)
        m_tree->m_editor = nullptr;
}

SString SGuiEditor::GetTypeName()
{
    return "Editor";
}

bool SGuiEditor::Create(uint64_t style)
{
    // The editor splits its cell: anything else in it would be dropped from
    // every list, and deleted under the parts by a later control.
    if (!m_cell || m_cell->m_hostedCtrl || m_cell->m_ctrls.GetCount() != 1 || m_cell->m_ctrls[0] != this)
        return false;
    SGui* host = m_cell->m_window;
    if (!host || !SGuiBase::Create(style))
        return false;

    // From here on the own cell hosts the editor, so the cell's area goes to the sub-cells the
    // splits create.
    SGuiCell* own = m_cell;
    own->m_hostedCtrl = this;
    // Three splits of the own cell in turn: the left and right columns are asked for 400, and the
    // middle one for -1.
    SGuiCell* left = own->Split(GUI_CELL_COLS, 400, true, 100, -1);
    if (left)
        left->Clear(false);
    SGuiCell* middle = own->Split(GUI_CELL_COLS, -1, true, 100, -1);
    SGuiCell* right = own->Split(GUI_CELL_COLS, 400, true, 100, -1);
    // The editor stays tied to the split cell, not to one of its columns.
    m_cell = own;
    if (!left || !middle || !right)
    {
        // On a failed split, hosting is undone; the columns already made stay in the cell.
        own->m_hostedCtrl = nullptr;
        return false;
    }

    // Empties a column and makes it a control cell holding only the part, with the part's back
    // pointer set to it.
    auto place = [](SGuiCell* cell, SGuiBase* part) {
        cell->Clear(true);
        cell->m_kind = GUI_CELL_CTRL;
        cell->m_color = GUI_DEFAULT_COLOR;
        cell->m_ctrls.Add(part);
        part->m_cell = cell;
    };
    m_canvasCell = middle;
    m_propertyCell = right;
    m_treeCell = left;
    // Each part is created and placed at once; from then on its cell holds it and the editor keeps
    // only a pointer that the part's destructor nulls.
    m_canvas = new _SGuiCtrl(this);
    place(middle, m_canvas);
    m_properties = new _SPropertyCtrl(this);
    place(right, m_properties);
    m_tree = new _STreeCtrl(this);
    place(left, m_tree);
    m_canvas->Create(0);
    m_properties->Create(0);

    m_properties->m_vScroll = true;
    m_properties->SetColumnText("Name", ID_FIRST);
    if (SGuiListCol* first = m_properties->GetColumn(ID_FIRST))
        first->width = 150;
    SGuiListCol value;
    value.title = "Value";
    value.width = -1;
    // InsertColumn's returned identifier is kept, since grid rows put their values in this column.
    m_valueColumn = m_properties->InsertColumn(&value, ID_LAST);

    m_tree->Create(0);
    m_tree->SetOption(m_tree->m_option | LIST_OPTION_TREELINES | LIST_OPTION_DRAG | LIST_OPTION_NOROOTICON |
                      LIST_OPTION_EXPANDICON);
    m_tree->m_vScroll = true;

    // The edited window is created against the host's window handle, not as a cell of the host.
    m_edited.Create("", 0, nullptr, host->m_hwnd, 4, true);

    // All four menus report their commands to this control's OnNotify and use the host window as
    // owner.
    SGuiMenu* menus[] = {&m_contextMenu, &m_newCtrlMenu, &m_selectCtrlMenu, &m_selectPageMenu};
    for (SGuiMenu* menu : menus)
    {
        menu->m_ownerWnd = host->m_hwnd;
        menu->m_parentCtrl = this;
    }
    m_contextMenu.Create(0);
    m_newCtrlMenu.Create(0);
    // The two selection menus use check style so the current control or page can be marked.
    m_selectCtrlMenu.Create(MENU_STYLE_CHECK);
    m_selectPageMenu.Create(MENU_STYLE_CHECK);
    const struct
    {
        const char* caption;
        uint32_t code;
    } types[] = {{"Button", CTRL_TYPE_BTN}, {"Combo", CTRL_TYPE_CBO},     {"Curve", CTRL_TYPE_CRV},
                 {"Diagram", CTRL_TYPE_DIA}, {"Graph", CTRL_TYPE_GRP},    {"List", CTRL_TYPE_LST},
                 {"Menu", CTRL_TYPE_MNU},    {"Slider", CTRL_TYPE_SLD},   {"Tab", CTRL_TYPE_TAB},
                 {"Text", CTRL_TYPE_TXT},    {"Thumbnail", CTRL_TYPE_THU}, {"Video", CTRL_TYPE_VID},
                 {"Web", CTRL_TYPE_WEB}};
    // Each item's identifier is the type code, so OnNotify hands a straight to NewCtrl.
    for (const auto& type : types)
        m_newCtrlMenu.AddItem(static_cast<int>(type.code), type.caption, false);
    m_newCtrlMenu.AddSeparator();
    m_newCtrlMenu.AddItem(static_cast<int>(CTRL_TYPE_USR), "User", false);

    // Identifiers 0 to 10 match the switch in OnNotify; 0, 2 and 8 open submenus, and the rest are
    // commands.
    m_contextMenu.AddSubMenu(0, &m_newCtrlMenu, "New Ctrl");
    m_contextMenu.AddSubMenu(2, &m_selectCtrlMenu, "Select Ctrl");
    m_contextMenu.AddItem(1, "Remove Ctrl\tBack", false);
    m_contextMenu.AddSeparator();
    m_contextMenu.AddItem(3, "Add Col", false);
    m_contextMenu.AddItem(4, "Add Row", false);
    m_contextMenu.AddItem(5, "Add Col Inside", false);
    m_contextMenu.AddItem(6, "Add Row Inside", false);
    m_contextMenu.AddItem(7, "Add Page", false);
    m_contextMenu.AddSubMenu(8, &m_selectPageMenu, "Select Page");
    m_contextMenu.AddItem(9, "Remove\tDel", false);
    m_contextMenu.AddSeparator();
    m_contextMenu.AddItem(10, "Test Dialog", false);

    // Lets the host route its Cut, Copy, Paste and Delete actions to the overrides below.
    m_capabilities = CTRL_CAN_CUT | CTRL_CAN_COPY | CTRL_CAN_PASTE | CTRL_CAN_DELETE;
    return true;
}

void SGuiEditor::Cut()
{
    CutCtrl();
}

void SGuiEditor::Copy()
{
    CopyCtrl();
}

void SGuiEditor::Paste()
{
    PasteCtrl();
}

// Delete removes the whole selected cell, while Backspace only empties it.
void SGuiEditor::Delete()
{
    RemoveCell();
}

void SGuiEditor::Draw(SGpu*, REC2*) {}

// ---------------------------------------------------------------------------
// [Helpers]

SGui* SGuiEditor::Host() const
{
    return m_cell ? m_cell->m_window : nullptr;
}

// Repaints are skipped while the host has no window handle or is hidden.
bool SGuiEditor::IsShown() const
{
    SGui* host = Host();
    return host && host->m_hwnd && host->m_visible;
}

void SGuiEditor::RepaintHost()
{
    if (IsShown())
        Host()->Invalidate();
}

void SGuiEditor::SelectTreeRow(SGuiCell* cell)
{
    if (!m_tree)
        return;
    // Looks up the row whose data pointer is the cell, starting at the first row under the root.
    const ID row = m_tree->FindItemByPtr(cell, ID_FIRST, ID_ROOT);
    m_tree->SelectItem(row, true, false, true);
}

// Layout comes first so cell rectangles are current. The tree is rebuilt before its row is
// selected, because the rebuild replaces every row.
void SGuiEditor::RefreshAfterChange(SGuiCell* cell)
{
    m_edited.UpdateLayout(nullptr, nullptr);
    FillTree(nullptr, ID_ROOT);
    m_edited.m_designSelection = cell;
    FillProperties();
    SelectTreeRow(cell);
    RepaintHost();
}

// ---------------------------------------------------------------------------
// [Document]

void SGuiEditor::SetPath(const char* path)
{
    m_path = path ? path : "";
}

void SGuiEditor::New()
{
    // Close does nothing when no document is open, so New also works as the first call.
    Close();
    m_open = true;
    if (SGui* host = Host())
        host->UpdateLayout(nullptr, nullptr);
    m_edited.m_style = NEW_WINDOW_STYLE;
    m_edited.SetClientSize(800, 600);
    // The caption is only set when it differs, and the system title only when the window has a
    // handle.
    if (m_edited.m_caption != "Window")
    {
        m_edited.m_caption = "Window";
        if (m_edited.m_hwnd)
            SetWindowTextA(m_edited.m_hwnd, "Window");
    }
    FillProperties();
    FillTree(nullptr, ID_ROOT);
}

void SGuiEditor::Close()
{
    if (!m_open)
        return;
    // The selection is dropped before the grid and tree are emptied. The pending edits are
    // discarded so a later timer applies nothing to the next document.
    SelectCell(nullptr);
    if (m_properties)
        m_properties->RemoveAllItems();
    if (m_tree)
        m_tree->RemoveAllItems();
    m_currentGroup = ID_NONE;
    m_pendingRows.Free();
    m_pendingTexts.Free();
    m_open = false;
    m_path = "";
    m_edited.ClearLayout(true);
    m_edited.UpdateLayout(nullptr, nullptr);
    if (SGui* host = Host())
        host->UpdateLayout(nullptr, nullptr);
}

SJsonObj* SGuiEditor::BuildLayoutJson()
{
    // The caller owns the returned object and must delete it.
    SJsonObj* json = new SJsonObj;
    if (!m_edited.SaveLayout(json, nullptr))
    {
        delete json;
        return nullptr;
    }
    // The editor's own design size is written next to what SaveLayout produced.
    json->SetInt("width", m_designWidth);
    json->SetInt("height", m_designHeight);
    return json;
}

bool SGuiEditor::SaveLayout(SStream* stream)
{
    if (!m_open || !stream)
        return false;
    SJsonObj* json = BuildLayoutJson();
    if (!json)
        return false;
    // The JSON object is deleted whether or not the write succeeded.
    const bool written = json->Write(stream, 1, 0);
    delete json;
    return written;
}

std::string SGuiEditor::BuildHeaderLines(const char* title) const
{
    std::string lines;
    SArray<SGuiBase*> ctrls;
    m_edited.m_root.CollectCtrls(&ctrls);
    for (SGuiBase* ctrl : ctrls)
    {
        // One line per control of m_edited's tree; when SEditorDefineLine returns empty, the
        // control adds nothing. Each kept line ends with CRLF.
        const SString line = SEditorDefineLine(title, ctrl->m_name, static_cast<uint32_t>(ctrl->m_id));
        if (line.IsEmpty())
            continue;
        lines.append(line.GetText(), static_cast<size_t>(line.GetLength()));
        lines += "\r\n";
    }
    return lines;
}

void SGuiEditor::Save()
{
    if (!m_open || m_path.IsEmpty())
        return;
    SMem layout;
    // The layout is built in memory first, so a failed build leaves the file on disk untouched.
    if (!SaveLayout(&layout) || !SWriteFileAtomic(m_path, layout.GetBuffer(), static_cast<int>(layout.GetSize())))
        return;
    // The header is only rewritten in design mode, and only when gui.h beside the layout can be
    // loaded.
    if (!m_edited.m_designMode)
        return;

    // The header beside the layout is only ever refreshed, never created.
    SPath headerPath(m_path);
    const SString title = headerPath.GetTitle();
    if (!headerPath.SetFileName("gui.h"))
        return;
    SMem header;
    if (!header.LoadFile(headerPath.GetPath()))
        return;
    // An empty buffer gives an empty string.
    const std::string content(reinterpret_cast<const char*>(header.GetBuffer()),
                              header.GetBuffer() ? static_cast<size_t>(header.GetSize()) : 0);
    const std::string updated = SEditorRewriteHeader(content, title, BuildHeaderLines(title));
    SWriteFileAtomic(headerPath.GetPath(), updated.data(), static_cast<int>(updated.size()));
}

void SGuiEditor::TestDialog()
{
    if (!m_open)
        return;
    // An earlier test window is deleted first, so at most one exists.
    delete m_testWindow;
    m_testWindow = nullptr;
    SJsonObj* json = BuildLayoutJson();
    if (!json)
        return;
    SGui* window = new SGui;
    m_testWindow = window;
    const bool built = window->CreateFromLayout(json, nullptr, true);
    delete json;
    if (!built)
    {
        // The pointer is cleared before the delete so m_testWindow never refers to a freed window.
        m_testWindow = nullptr;
        delete window;
        return;
    }
    if (!window->m_visible)
    {
        window->m_visible = true;
        // A zoomed window is shown maximized; otherwise it is shown without activation, and then
        // brought to the foreground.
        ShowWindow(window->m_hwnd, IsZoomed(window->m_hwnd) ? SW_MAXIMIZE : SW_SHOWNOACTIVATE);
        SetForegroundWindow(window->m_hwnd);
    }
}

// ---------------------------------------------------------------------------
// [Selection and commands]

void SGuiEditor::SelectCell(SGuiCell* cell)
{
    // The selection is set first because FillProperties reads it.
    m_edited.m_designSelection = cell;
    FillProperties();
    SelectTreeRow(cell);
    RepaintHost();
}

SGuiBase* SGuiEditor::NewCtrl(uint32_t typeCode)
{
    SGuiCell* cell = m_edited.m_designSelection;
    // An editor inside the edited layout would split the design's cells.
    if (!cell || typeCode == CTRL_TYPE_EDT)
        return nullptr;
    // Each new control starts from a JSON description holding its type, a free identifier and
    // per-type defaults; other types get only type and identifier.
    SJsonObj json;
    json.SetInt("type", typeCode);
    json.SetId(m_edited.GetFreeCtrlId());
    switch (typeCode)
    {
    case CTRL_TYPE_BTN:
        json.SetString("caption", "Button");
        json.SetInt("align", ALIGN_CENTER | ALIGN_MIDDLE);
        json.SetInt("imageMode", IMAGE_MODE_CENTER);
        break;
    case CTRL_TYPE_LST:
        json.SetBool("vscroll", true);
        break;
    case CTRL_TYPE_MNU:
        json.SetInt("style", 1);
        break;
    case CTRL_TYPE_THU:
        json.SetInt("option", 1);
        json.SetBool("hscroll", false);
        json.SetBool("vscroll", true);
        json.SetInt("space", 4);
        json.SetInt("width", 100);
        json.SetInt("height", 100);
        json.SetInt("labelHeight", 20);
        break;
    case CTRL_TYPE_TXT:
        json.SetString("caption", "// Comment\\nint name = UPPER + \"string\"");
        json.SetBool("hscroll", true);
        json.SetBool("vscroll", true);
        json.SetInt("margin", 2);
        json.SetInt("align", ALIGN_MIDDLE);
        json.SetInt("imageMode", IMAGE_MODE_CENTER);
        break;
    default:
        break;
    }
    SGuiBase* ctrl = SGui::CreateCtrlFromJson(&json, cell, -1, nullptr, true);
    if (!ctrl)
        return nullptr;
    // The new control becomes the cell's current one, so it is the one shown and edited.
    cell->m_currentCtrl = cell->m_ctrls.Find(ctrl);
    m_edited.UpdateLayout(nullptr, nullptr);
    FillTree(nullptr, ID_ROOT);
    SelectCell(cell);
    return ctrl;
}

void SGuiEditor::RemoveCtrl()
{
    SGuiCell* cell = m_edited.m_designSelection;
    if (!cell)
        return;
    // Clear(true) removes every control of the cell, not only the current one; the emptied cell
    // stays selected.
    cell->Clear(true);
    m_edited.UpdateLayout(nullptr, nullptr);
    FillTree(nullptr, ID_ROOT);
    m_edited.m_designSelection = cell;
    FillProperties();
    SelectTreeRow(cell);
    RepaintHost();
}

namespace
{
// The layout copy of the selected cell's current control, or null.
SJsonObj* CurrentCtrlJson(SGuiCell* cell)
{
    // Only a control cell whose current index lies in 0 to count-1 has a current control.
    if (!cell || cell->m_kind != GUI_CELL_CTRL || cell->m_currentCtrl < 0 ||
        cell->m_currentCtrl >= cell->m_ctrls.GetCount())
        return nullptr;
    SJsonItem* layout = cell->m_ctrls[cell->m_currentCtrl]->m_layout;
    return layout && layout->kind == JSON_KIND_OBJECT ? static_cast<SJsonObj*>(layout) : nullptr;
}

// Puts the current control's layout on the clipboard; false when there is
// none or the clipboard refused it.
bool CopyCurrentCtrl(SGuiCell* cell)
{
    SJsonObj* json = CurrentCtrlJson(cell);
    if (!json)
        return false;
    SString text;
    json->AppendText(text);
    // Returns whatever the clipboard call reports, so CutCtrl removes only after a successful
    // copy.
    return SSetClipboardText(text);
}
}  // namespace

void SGuiEditor::CopyCtrl()
{
    CopyCurrentCtrl(m_edited.m_designSelection);
}

void SGuiEditor::CutCtrl()
{
    // The control goes only once its copy is safely on the clipboard.
    if (CopyCurrentCtrl(m_edited.m_designSelection))
        RemoveCtrl();
}

void SGuiEditor::PasteCtrl()
{
    SGuiCell* cell = m_edited.m_designSelection;
    if (!cell)
        return;
    const SString text = SGetClipboardText();
    // The text must start with an opening brace; parsing begins just after it.
    if (text.GetText()[0] != '{')
        return;
    SJsonObj json;
    if (!SJsonParseObject(text.GetText() + 1, &json))
        return;
    // A pasted editor is refused for the same reason as in NewCtrl.
    if (static_cast<uint32_t>(json.ReadInt("type")) == CTRL_TYPE_EDT)
        return;
    // The identifier is fresh before the factory runs: its clean-up after a
    // refused Create removes the controls of the object's identifier, which
    // can then only be the new one.
    json.SetId(m_edited.GetFreeCtrlId());
    if (!SGui::CreateCtrlFromJson(&json, cell, -1, nullptr, true))
        return;
    RefreshAfterChange(cell);
}

SGuiCell* SGuiEditor::AddCell(int kind, bool inside)
{
    SGuiCell* cell = m_edited.m_designSelection;
    if (!cell)
        return nullptr;
    SGuiCell* target = cell;
    int position = -1;
    // A sibling goes right after the selection in its parent; for example, selection index 2 gives
    // position 3. With inside set, or at the root, the selection itself is split at position -1.
    if (!inside && cell->m_parent)
    {
        target = cell->m_parent;
        position = cell->GetIndexInParent() + 1;
    }
    SGuiCell* added = target->Split(kind, -1, false, 0, position);
    if (added)
        RefreshAfterChange(added);
    return added;
}

SGuiCell* SGuiEditor::AddPage()
{
    SGuiCell* cell = m_edited.m_designSelection;
    if (!cell)
        return nullptr;
    // A null result, when the cell cannot take a page, changes nothing.
    SGuiCell* page = cell->AddPage();
    if (page)
        RefreshAfterChange(page);
    return page;
}

void SGuiEditor::RemoveCell()
{
    SGuiCell* cell = m_edited.m_designSelection;
    // The root cell has no parent and cannot be removed.
    if (!cell || !cell->m_parent)
        return;
    SGuiCell* parent = cell->m_parent;
    // The selection goes before its cell is deleted.
    m_edited.m_designSelection = nullptr;
    parent->RemoveSubCell(cell->GetIndexInParent());
    // A page cell re-applies its current page after losing a sub-cell.
    if (parent->m_kind == GUI_CELL_PAGE)
        parent->SetPage(parent->m_currentPage);
    // Layout is redone before the grid is refilled for the window.
    m_edited.UpdateLayout(nullptr, nullptr);
    SelectCell(nullptr);
    FillTree(nullptr, ID_ROOT);
}

// ---------------------------------------------------------------------------
// [Events]

int64_t SGuiEditor::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    // Backspace empties the selected cell; Escape selects the window.
    if (code == CTRL_EVENT_KEYDOWN && a == KEY_BACKSPACE)
        RemoveCtrl();
    else if (code == CTRL_EVENT_KEYDOWN && a == KEY_ESCAPE)
        SelectCell(nullptr);
    else if (code == CTRL_EVENT_TIMER)
    {
        // The timer is one-shot: it is killed before applying, using id m_serial + 100 (serial 7
        // gives 107).
        if (SGui* host = Host())
            KillTimer(host->m_hwnd, static_cast<UINT_PTR>(m_serial) + 100);
        ApplyQueuedProperties();
    }
    // Every event also reaches the base handling.
    return SGuiBase::OnEvent(code, a, b, data);
}

int64_t SGuiEditor::OnNotify(SGuiBase* sender, int code, int64_t a, int64_t b, void* data)
{
    if (code != CTRL_NOTIFY_MENU_COMMAND)
        return 0;
    SGuiCell* cell = m_edited.m_designSelection;
    if (sender == &m_newCtrlMenu)
        NewCtrl(static_cast<uint32_t>(a));
    else if (sender == &m_selectCtrlMenu)
    {
        // Menu indices outside the cell's control or page count are ignored.
        if (cell && cell->m_kind == GUI_CELL_CTRL && a >= 0 && a < cell->m_ctrls.GetCount())
        {
            cell->m_currentCtrl = static_cast<int>(a);
            m_edited.UpdateLayout(nullptr, nullptr);
            SelectCell(cell);
        }
    }
    else if (sender == &m_selectPageMenu)
    {
        if (cell && cell->m_kind == GUI_CELL_PAGE && a >= 0 && a < cell->m_cells.GetCount())
        {
            cell->m_currentPage = static_cast<int>(a);
            RefreshAfterChange(cell);
        }
    }
    else if (sender == &m_contextMenu)
    {
        switch (a)
        {
        case 1: RemoveCtrl(); break;
        case 3: AddCell(GUI_CELL_COLS, false); break;
        case 4: AddCell(GUI_CELL_ROWS, false); break;
        case 5: AddCell(GUI_CELL_COLS, true); break;
        case 6: AddCell(GUI_CELL_ROWS, true); break;
        case 7: AddPage(); break;
        case 9: RemoveCell(); break;
        case 10: TestDialog(); break;
        default: break;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// [Canvas]

void SGuiEditor::_SGuiCtrl::Draw(SGpu* gpu, REC2* inner)
{
    if (!m_editor)
        return;
    SGui& edited = m_editor->m_edited;
    edited.Paint();
    // Paint renders m_edited into its own GPU target, and the picture is copied out as a surface.
    SSurface* picture = edited.m_gpu.CreateSurfaceFromTarget(inner);
    if (!picture)
        return;
    RECT rect = {};
    int width = 0, height = 0;
    // The source size is m_edited's window size; without a window it stays 0 x 0.
    if (edited.m_hwnd && GetWindowRect(edited.m_hwnd, &rect))
    {
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
    }
    // The dark fill covers any part of the canvas the picture does not reach.
    gpu->FillRectangle(inner, 0x303030);
    const REC2 source = {0, 0, width, height};
    gpu->DrawSurface(picture, inner, IMAGE_MODE_TOP_LEFT, &source, nullptr);
    // The surface is made per draw and deleted by the GPU that created it.
    edited.m_gpu.DeleteSurface(picture);
}

int64_t SGuiEditor::_SGuiCtrl::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    if (m_editor && m_cell)
    {
        SGui& edited = m_editor->m_edited;
        if (code == CTRL_EVENT_LAYOUT)
        {
            // The canvas cell's size becomes m_edited's design size and window size, and the
            // off-screen target is recreated to match.
            const int width = m_cell->m_rect.w;
            const int height = m_cell->m_rect.h;
            edited.m_designWidth = width;
            edited.m_designHeight = height;
            if (edited.m_hwnd)
                SetWindowPos(edited.m_hwnd, nullptr, 0, 0, width, height, 0x236);
            edited.UpdateLayout(nullptr, nullptr);
            edited.m_gpu.CreateOffscreen(width, height);
        }
        else if (code == CTRL_EVENT_LDOWN && a)
        {
            // a carries a pointer to the press point. Subtracting the client origin gives
            // m_edited's client coordinates; for example, (120, 80) with origin (20, 30) gives
            // (100, 50).
            const VEC2 point = *reinterpret_cast<const VEC2*>(a);
            const int x = point.x - edited.m_clientOriginX;
            const int y = point.y - edited.m_clientOriginY;
            SGuiEditor* editor = m_editor;
            // Focus goes to the editor, not the canvas, so Backspace and Escape reach the editor's
            // OnEvent.
            if (SGui* host = editor->Host())
                host->SetFocusCtrl(editor, true);
            SGuiCell* hit = nullptr;
            // The first leaf cell containing the point wins; when none does, the null hit selects
            // the window.
            for (SGuiCell* cell : edited.m_leafCells)
            {
                const REC2& r = cell->m_rect;
                if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
                {
                    hit = cell;
                    break;
                }
            }
            editor->SelectCell(hit);
        }
        else if (code == CTRL_EVENT_RUP && a)
        {
            // The point is in the canvas's own coordinates; ShowContextMenuFromPart converts it
            // using the canvas cell.
            m_editor->ShowContextMenuFromPart(m_cell, *reinterpret_cast<const VEC2*>(a));
        }
    }
    return SGuiBase::OnEvent(code, a, b, data);
}
