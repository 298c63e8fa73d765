#pragma once

#include "core/SArray.h"
#include "core/Types.h"
#include "editors/SUndoStack.h"

class SDiagramBoard;
class SDiagramBox;
class SDiagramOwner;
class SJsonArray;

enum
{
    DIAGRAM_UNDO_CREATEBOX = 3,
    DIAGRAM_UNDO_DESTROYBOX = 4,
    DIAGRAM_UNDO_LINK = 7,
    DIAGRAM_UNDO_MOVEBOX = 8,
    DIAGRAM_UNDO_SELECTBOX = 10,
};

// An undoable edit of a diagram, naming boxes by identifier only. Records
// change the board silently: they call no hooks and push no records.
class SDiagramUndo : public SUndoRecord
{
public:
    explicit SDiagramUndo(SDiagramOwner* owner) : m_owner(owner) {}

    SDiagramOwner* m_owner;

protected:
    SDiagramBoard* Board() const;
};

// Boxes made by New Box or a paste.
class SDiagramUndo_CreateBox : public SDiagramUndo
{
public:
    explicit SDiagramUndo_CreateBox(SDiagramOwner* owner);
    ~SDiagramUndo_CreateBox() override;
    int GetType() const override { return DIAGRAM_UNDO_CREATEBOX; }
    bool Undo() override;
    bool Redo() override;

    int m_focusId = 0;
    SArray<int> m_previousSelection;
    SArray<int> m_created;
    SJsonArray* m_boxes;
};

// Deleted boxes with the links they had.
class SDiagramUndo_DestroyBox : public SDiagramUndo
{
public:
    explicit SDiagramUndo_DestroyBox(SDiagramOwner* owner);
    ~SDiagramUndo_DestroyBox() override;
    int GetType() const override { return DIAGRAM_UNDO_DESTROYBOX; }
    bool Undo() override;
    bool Redo() override;

    SJsonArray* m_boxes;
    SArray<int> m_ids;
    // The (a, b) identifier pairs of the deleted boxes' links.
    SArray<int> m_linkA;
    SArray<int> m_linkB;
};

// Links removed from a box ("Break all links").
class SDiagramUndo_Link : public SDiagramUndo
{
public:
    explicit SDiagramUndo_Link(SDiagramOwner* owner) : SDiagramUndo(owner) {}
    int GetType() const override { return DIAGRAM_UNDO_LINK; }
    // Undo adds each missing pair back, redo erases each present one; pairs
    // in the wanted state or naming a missing box are left alone.
    bool Undo() override;
    bool Redo() override;

    SArray<int> m_from;
    SArray<int> m_to;

private:
    void Apply(bool present);
};

class SDiagramUndo_MoveBox : public SDiagramUndo
{
public:
    explicit SDiagramUndo_MoveBox(SDiagramOwner* owner) : SDiagramUndo(owner) {}
    int GetType() const override { return DIAGRAM_UNDO_MOVEBOX; }
    bool Undo() override;
    bool Redo() override;

    SArray<int> m_ids;
    SArray<VEC2> m_old;
    SArray<VEC2> m_new;

private:
    bool Place(const SArray<VEC2>& positions);
};

class SDiagramUndo_SelectBox : public SDiagramUndo
{
public:
    explicit SDiagramUndo_SelectBox(SDiagramOwner* owner) : SDiagramUndo(owner) {}
    int GetType() const override { return DIAGRAM_UNDO_SELECTBOX; }
    bool Undo() override;
    bool Redo() override;

    SArray<int> m_oldSelection;
    int m_oldFocus = 0;
    SArray<int> m_newSelection;
    int m_newFocus = 0;

private:
    bool Restore(const SArray<int>& ids, int focusId);
};
