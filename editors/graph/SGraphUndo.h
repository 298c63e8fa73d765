#pragma once

#include "core/SArray.h"
#include "core/Types.h"
#include "editors/SUndoStack.h"

class SGraphBoard;
class SGraphBox;
class SGraphOwner;
class SJsonArray;
class SJsonObj;

// Types of the graph editor's undo records.
enum
{
    GRAPH_UNDO_ADDPLUG = 1,
    GRAPH_UNDO_CREATEBOX = 3,
    GRAPH_UNDO_DESTROYBOX = 4,
    GRAPH_UNDO_EXPAND = 5,
    GRAPH_UNDO_LINK = 6,
    GRAPH_UNDO_MOVEBOX = 7,
    GRAPH_UNDO_REMOVEPLUG = 8,
    GRAPH_UNDO_SELECTBOX = 9,
};

// One undoable edit of the graph document. Records name boxes and plugs by
// identifier, so they still apply after what they name was deleted and made
// again. They change the document silently: no Can hook is asked and no
// record is made.
class SGraphUndo : public SUndoRecord
{
public:
    explicit SGraphUndo(SGraphOwner* graphOwner) : owner(graphOwner) {}

    // Makes the record of that type; null for any other number.
    static SGraphUndo* Create(SGraphOwner* owner, int type);

    SGraphOwner* owner;

protected:
    SGraphBoard* Board() const;
    // Runs every link pass of the owner on the board.
    bool ResolveAll() const;
    // Loads the saved boxes and links them, all or nothing: on failure the
    // boxes already loaded are taken out again, so a retried step does not
    // find them twice.
    bool LoadBoxesWhole(SJsonArray* saved, SArray<SGraphBox*>* loaded) const;
    // Sets the selection to the boxes and the focus to the given box when it
    // is one of them, else to the first; tells the board's OnFocusChanged.
    void SetSelection(const SArray<SGraphBox*>& list, SGraphBox* focusBox) const;
};

// A plug added to a box (the record of a removal does the same the other way
// round). The owner that adds or removes the plug fills the record.
class SGraphUndo_AddPlug : public SGraphUndo
{
public:
    explicit SGraphUndo_AddPlug(SGraphOwner* graphOwner);
    ~SGraphUndo_AddPlug() override;
    int GetType() const override { return GRAPH_UNDO_ADDPLUG; }
    bool Undo() override { return TakeOut(); }
    bool Redo() override { return PutBack(); }

    int boxId = 0;
    int plugId = 0;
    int plugIndex = 0;
    // The plug saved in full, its links included.
    SJsonObj* plug;

protected:
    bool TakeOut();
    bool PutBack();
};

class SGraphUndo_RemovePlug : public SGraphUndo_AddPlug
{
public:
    using SGraphUndo_AddPlug::SGraphUndo_AddPlug;
    int GetType() const override { return GRAPH_UNDO_REMOVEPLUG; }
    bool Undo() override { return PutBack(); }
    bool Redo() override { return TakeOut(); }
};

// Boxes a paste made.
class SGraphUndo_CreateBox : public SGraphUndo
{
public:
    explicit SGraphUndo_CreateBox(SGraphOwner* graphOwner);
    ~SGraphUndo_CreateBox() override;
    int GetType() const override { return GRAPH_UNDO_CREATEBOX; }
    bool Undo() override;
    bool Redo() override;

    int previousFocusId = 0;
    SArray<int> previousSelection;
    SArray<int> created;
    SJsonArray* boxes;
};

// Deleted boxes, saved in full with their links.
class SGraphUndo_DestroyBox : public SGraphUndo
{
public:
    explicit SGraphUndo_DestroyBox(SGraphOwner* graphOwner);
    ~SGraphUndo_DestroyBox() override;
    int GetType() const override { return GRAPH_UNDO_DESTROYBOX; }
    bool Undo() override;
    bool Redo() override;

    SJsonArray* boxes;
    SArray<int> ids;
};

class SGraphUndo_Expand : public SGraphUndo
{
public:
    using SGraphUndo::SGraphUndo;
    int GetType() const override { return GRAPH_UNDO_EXPAND; }
    bool Undo() override { return Apply(oldStates); }
    bool Redo() override { return Apply(newStates); }

    SArray<int> ids;
    SArray<bool> oldStates;
    SArray<bool> newStates;

private:
    bool Apply(const SArray<bool>& states);
};

// Links made or removed: pair i links the plug sources[i] to targets[i].
class SGraphUndo_Link : public SGraphUndo
{
public:
    using SGraphUndo::SGraphUndo;
    int GetType() const override { return GRAPH_UNDO_LINK; }
    // Undo brings back removed links and takes away made ones; Redo the
    // reverse. A pair already as wanted is left alone, so a link changed
    // outside the records is never turned the other way.
    bool Undo() override { return Apply(unlinked); }
    bool Redo() override { return Apply(!unlinked); }

    SArray<int> sources;
    SArray<int> targets;
    // The pairs were removed (not made) by the edit.
    bool unlinked = false;

private:
    bool Apply(bool present);
};

class SGraphUndo_MoveBox : public SGraphUndo
{
public:
    using SGraphUndo::SGraphUndo;
    int GetType() const override { return GRAPH_UNDO_MOVEBOX; }
    bool Undo() override { return Apply(oldPositions); }
    bool Redo() override { return Apply(newPositions); }

    SArray<int> ids;
    SArray<VEC2> oldPositions;
    SArray<VEC2> newPositions;

private:
    bool Apply(const SArray<VEC2>& positions);
};

class SGraphUndo_SelectBox : public SGraphUndo
{
public:
    using SGraphUndo::SGraphUndo;
    int GetType() const override { return GRAPH_UNDO_SELECTBOX; }
    bool Undo() override { return Apply(oldSelection, oldFocusId); }
    bool Redo() override { return Apply(newSelection, newFocusId); }

    SArray<int> oldSelection;
    int oldFocusId = 0;
    SArray<int> newSelection;
    int newFocusId = 0;

private:
    bool Apply(const SArray<int>& ids, int focusId);
};
