#pragma once

// The undo history shared by the document editors: a fixed number of record
// slots and the index of the last record done.

// One undoable edit. A chained record belongs with the record below it on
// the stack: one undo or redo step takes both.
class SUndoRecord
{
public:
    virtual ~SUndoRecord() = default;
    virtual int GetType() const { return 0; }
    virtual bool Undo() = 0;
    virtual bool Redo() = 0;

    bool m_chained = false;
};

class SUndoStack
{
public:
    static constexpr int DEPTH = 128;

    SUndoStack() = default;
    ~SUndoStack();
    SUndoStack(const SUndoStack&) = delete;
    SUndoStack& operator=(const SUndoStack&) = delete;

    // Takes the record: drops every undone record above the index and, when
    // the stack is full, the oldest record together with the records chained
    // to it. A record pushed while a step runs is deleted: a step must leave
    // the records it walks in place.
    void Push(SUndoRecord* record);
    // Undoes the record at the index and, while the record just undone is
    // chained, the one below. False when there is nothing to undo, when a
    // record answers false (the index stays on that record) or when a chain
    // runs past the oldest slot.
    bool StepUndo();
    // Redoes the record above the index and every chained record after it.
    // False when there is nothing to redo or a record answers false.
    bool StepRedo();
    // Deletes every record; the index becomes -1.
    void Clear();

    int GetIndex() const { return m_index; }
    SUndoRecord* GetRecord(int slot) const { return slot >= 0 && slot < DEPTH ? m_slots[slot] : nullptr; }
    bool IsStepping() const { return m_stepping; }

private:
    void DropAbove(int slot);
    void DropOldest();

    SUndoRecord* m_slots[DEPTH] = {};
    int m_index = -1;
    bool m_stepping = false;
};
