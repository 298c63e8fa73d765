/*
 * Owns the board and the undo stack and drives the document's life: clearing, staged loading, new
 * documents, menu commands and the pending move record. Loading runs LoadJson, then ResolveLinks
 * once per pass up to m_linkPasses, then FinishLoad; any failure clears the whole document again.
 * CreateBoard, CreateBox and CreateUndo are the virtual factories the rest of the code builds
 * through. BeginMoveRecord and CommitMoveRecord bracket a move of the selection, pairing old and
 * new positions by identifier into one undo record.
 */
#include "editors/diagram/SDiagramOwner.h"

#include "core/SJsonObj.h"
#include "editors/diagram/SDiagramBoard.h"
#include "editors/diagram/SDiagramUndo.h"

// Clamps to plus or minus DIAGRAM_COORD_LIMIT; values within the range pass unchanged.
int SDiagramClampCoord(int64_t value)
{
    if (value > DIAGRAM_COORD_LIMIT)
        return DIAGRAM_COORD_LIMIT;
    if (value < -DIAGRAM_COORD_LIMIT)
        return -DIAGRAM_COORD_LIMIT;
    return static_cast<int>(value);
}

SDiagramOwner::SDiagramOwner() : m_signature(DIAGRAM_CLIPBOARD_SIGNATURE)
{
}

SDiagramOwner::~SDiagramOwner()
{
    delete m_pendingMove;
    m_pendingMove = nullptr;
    m_undo.Clear();
    delete m_board;
    m_board = nullptr;
}

SDiagramBoard* SDiagramOwner::CreateBoard()
{
    return new SDiagramBoard(this);
}

SDiagramBox* SDiagramOwner::CreateBox(int type)
{
    // Only type 0 is built here; any other type gives null, which callers have to handle.
    return type == 0 ? new SDiagramBox : nullptr;
}

SDiagramUndo* SDiagramOwner::CreateUndo(int type)
{
    switch (type)
    {
    case DIAGRAM_UNDO_CREATEBOX:
        return new SDiagramUndo_CreateBox(this);
    case DIAGRAM_UNDO_DESTROYBOX:
        return new SDiagramUndo_DestroyBox(this);
    case DIAGRAM_UNDO_LINK:
        return new SDiagramUndo_Link(this);
    case DIAGRAM_UNDO_MOVEBOX:
        return new SDiagramUndo_MoveBox(this);
    case DIAGRAM_UNDO_SELECTBOX:
        return new SDiagramUndo_SelectBox(this);
    default:
        return nullptr;
    }
}

void SDiagramOwner::EndMode()
{
    m_mode = DIAGRAM_MODE_NONE;
}

// Clears hover and link-source pointers that refer to the box, so they do not outlive it.
void SDiagramOwner::ForgetBox(SDiagramBox* box)
{
    if (m_hoveredBox == box)
    {
        m_hoveredBox = nullptr;
        m_gripHovered = false;
    }
    if (m_linkSource == box)
        m_linkSource = nullptr;
}

void SDiagramOwner::ClearDocument()
{
    if (m_mode != DIAGRAM_MODE_NONE)
        EndMode();
    m_hoveredBox = nullptr;
    m_gripHovered = false;
    m_linkSource = nullptr;
    delete m_pendingMove;
    m_pendingMove = nullptr;
    m_undo.Clear();
    // m_board is nulled before the delete, so anything reached during the board's destruction
    // finds no board.
    SDiagramBoard* board = m_board;
    m_board = nullptr;
    delete board;
}

bool SDiagramOwner::LoadJson(SJsonObj* json, const DIAGRAM_LOAD_OFFSET* offset)
{
    SJsonObj* member = json ? json->ReadObject("board") : nullptr;
    if (!member)
        return false;
    // The old board is replaced even if the new one then fails to load; LoadDocument clears that
    // case.
    delete m_board;
    m_board = CreateBoard();
    return m_board && m_board->Load(member, offset);
}

bool SDiagramOwner::ResolveLinks(int pass)
{
    return m_board && m_board->ResolveLinks(pass);
}

bool SDiagramOwner::FinishLoad()
{
    return m_board && m_board->FinishLoad();
}

bool SDiagramOwner::SaveJson(SJsonObj* json)
{
    if (!m_board || !json)
        return false;
    return m_board->Save(json->SetObject("board"));
}

bool SDiagramOwner::LoadDocument(SJsonObj* json)
{
    ClearDocument();
    const DIAGRAM_LOAD_OFFSET offset = {0, 0, false};
    bool loaded = LoadJson(json, &offset);
    // Passes stop at the first failure, and later stages are skipped.
    for (int pass = 0; loaded && pass < m_linkPasses; pass++)
        loaded = ResolveLinks(pass);
    if (loaded)
        loaded = FinishLoad();
    if (!loaded)
    {
        ClearDocument();
        return false;
    }
    Repaint();
    return true;
}

bool SDiagramOwner::NewDocument()
{
    ClearDocument();
    m_board = CreateBoard();
    if (!m_board || !OnNewBoard())
    {
        ClearDocument();
        return false;
    }
    return true;
}

void SDiagramOwner::AddUndo(SDiagramUndo* record)
{
    m_undo.Push(record);
}

bool SDiagramOwner::StepUndo()
{
    if (!(m_options & DIAGRAM_OPTION_UNDO))
        return false;
    return m_undo.StepUndo();
}

bool SDiagramOwner::StepRedo()
{
    if (!(m_options & DIAGRAM_OPTION_UNDO))
        return false;
    return m_undo.StepRedo();
}

namespace
{
// p minus p modulo the grid, the remainder taking the sign of p.
int SnapDown(int p, int grid)
{
    // The remainder keeps the sign of p, so negatives move toward zero: 12 on a grid of 5 gives
    // 10, and -7 gives -5.
    return p - p % SDiagramGrid(grid);
}
}  // namespace

bool SDiagramOwner::RunMenuCommand(int command)
{
    // Commands are refused while a mode such as a band or a link drag is active.
    if (!m_board || m_mode != DIAGRAM_MODE_NONE)
        return false;
    SDiagramBoard* board = m_board;
    const bool edit = (m_options & DIAGRAM_OPTION_EDIT) != 0;
    switch (command)
    {
    case DIAGRAM_CMD_PASTE_HERE:
        if (edit)
            board->Paste(&m_menuPoint, nullptr);
        return true;
    case DIAGRAM_CMD_NEW_BOX:
    {
        SDiagramBox* box = CreateBox(0);
        if (!box)
            return true;
        box->m_board = board;
        box->m_owner = this;
        box->m_id = board->m_nextId++;
        box->m_value = "New Box";
        box->m_x = SnapDown(m_menuPoint.x, board->m_grid);
        box->m_y = SnapDown(m_menuPoint.y, board->m_grid);
        box->UpdateSize();
        // AddBox returning null leaves the box with the caller, so it is deleted here.
        if (!board->AddBox(box))
            delete box;
        return true;
    }
    case DIAGRAM_CMD_BREAK_LINKS:
    {
        SArray<SDiagramBox*> selection;
        // The loop runs over a copy, so changes to m_selection during removal cannot disturb it,
        // and HasBox skips boxes no longer on the board.
        selection.Copy(board->m_selection);
        for (int i = 0; i < selection.GetCount(); i++)
        {
            if (board->HasBox(selection[i]))
                board->RemoveLinksOf(selection[i]);
        }
        return true;
    }
    case DIAGRAM_CMD_CUT:
        if (edit && board->m_focus)
            board->Cut();
        return true;
    case DIAGRAM_CMD_COPY:
        if (edit && board->m_focus)
            board->Copy();
        return false;
    case DIAGRAM_CMD_PASTE:
        if (edit)
            board->Paste(nullptr, nullptr);
        return true;
    case DIAGRAM_CMD_DELETE:
    {
        SArray<SDiagramBox*> selection;
        selection.Copy(board->m_selection);
        board->DeleteBoxes(selection);
        // The selection is cleared only if the board was not replaced during the deletion.
        if (m_board == board)
            board->ClearSelection(false);
        return true;
    }
    default:
        return false;
    }
}

bool SDiagramOwner::SelectAllBoxes()
{
    if (!m_board || m_mode != DIAGRAM_MODE_NONE)
        return false;
    SArray<SDiagramBox*> all;
    all.Copy(m_board->m_boxes);
    // No focus is given, and the change is recorded.
    m_board->SetSelection(all, nullptr, true);
    return true;
}

void SDiagramOwner::BeginMoveRecord()
{
    delete m_pendingMove;
    m_pendingMove = nullptr;
    // No record is kept unless the undo option is on.
    if (!m_board || !(m_options & DIAGRAM_OPTION_UNDO))
        return;
    SDiagramUndo* made = CreateUndo(DIAGRAM_UNDO_MOVEBOX);
    // An override of CreateUndo may return another type; such an object is deleted and no move is
    // recorded.
    auto* record = dynamic_cast<SDiagramUndo_MoveBox*>(made);
    if (!record)
    {
        delete made;
        return;
    }
    const SArray<SDiagramBox*>& selection = m_board->m_selection;
    for (int i = 0; i < selection.GetCount(); i++)
    {
        // Identifiers and old positions go in selection order; the commit appends new positions in
        // the same order, so entries pair by index.
        record->m_ids.Add(selection[i]->m_id);
        record->m_old.Add({selection[i]->m_x, selection[i]->m_y});
    }
    m_pendingMove = record;
}

void SDiagramOwner::CommitMoveRecord()
{
    auto* record = dynamic_cast<SDiagramUndo_MoveBox*>(m_pendingMove);
    m_pendingMove = nullptr;
    if (!record)
        return;
    const SArray<SDiagramBox*>& selection = m_board->m_selection;
    for (int i = 0; i < selection.GetCount(); i++)
        record->m_new.Add({selection[i]->m_x, selection[i]->m_y});
    // The selection cannot change during a move; a record that does not
    // match it is not kept.
    if (record->m_ids.IsEmpty() || record->m_new.GetCount() != record->m_ids.GetCount())
    {
        delete record;
        return;
    }
    AddUndo(record);
    // The hook sees the record only after it is on the undo stack.
    m_board->OnUndoRecord(record);
}
