/*
 * Keeps undo records in a fixed array of slots, with m_index on the last record done and undone
 * records above it until the next Push drops them. StepUndo and StepRedo treat a run of chained
 * records as one step. m_stepping is set while a record's Undo or Redo runs, which makes Push
 * delete new records and blocks nested steps.
 */
#include "editors/SUndoStack.h"

SUndoStack::~SUndoStack()
{
    Clear();
}

void SUndoStack::DropAbove(int slot)
{
    for (int i = slot + 1; i < DEPTH && m_slots[i]; i++)
    {
        delete m_slots[i];
        m_slots[i] = nullptr;
    }
}

// The oldest record goes with every record chained to it, so no later step
// can undo half a group.
void SUndoStack::DropOldest()
{
    // Slot 0 always goes, and each following slot whose record is chained joins it. With slots 1
    // and 2 chained and slot 3 not, three records go, the rest move down three slots and the index
    // drops by 3.
    int dropped = 1;
    while (dropped < DEPTH && m_slots[dropped] && m_slots[dropped]->m_chained)
        dropped++;
    for (int i = 0; i < dropped; i++)
        delete m_slots[i];
    for (int i = dropped; i < DEPTH; i++)
        m_slots[i - dropped] = m_slots[i];
    for (int i = DEPTH - dropped; i < DEPTH; i++)
        m_slots[i] = nullptr;
    m_index -= dropped;
}

void SUndoStack::Push(SUndoRecord* record)
{
    if (!record)
        return;
    if (m_stepping)
    {
        delete record;
        return;
    }
    DropAbove(m_index);
    if (m_index == DEPTH - 1)
        DropOldest();
    m_index++;
    m_slots[m_index] = record;
}

bool SUndoStack::StepUndo()
{
    if (m_stepping)
        return false;
    while (m_index >= 0)
    {
        SUndoRecord* record = m_slots[m_index];
        // Set around the call, so a Push made by the record is deleted rather than reshaping the
        // slots mid-walk.
        m_stepping = true;
        const bool done = record->Undo();
        m_stepping = false;
        if (!done)
            return false;
        m_index--;
        if (!record->m_chained)
            return true;
    }
    return false;
}

bool SUndoStack::StepRedo()
{
    if (m_stepping || m_index >= DEPTH - 1 || !m_slots[m_index + 1])
        return false;
    for (;;)
    {
        SUndoRecord* record = m_slots[m_index + 1];
        m_stepping = true;
        const bool done = record->Redo();
        m_stepping = false;
        if (!done)
            return false;
        m_index++;
        if (m_index >= DEPTH - 1 || !m_slots[m_index + 1] || !m_slots[m_index + 1]->m_chained)
            return true;
    }
}

void SUndoStack::Clear()
{
    for (SUndoRecord*& slot : m_slots)
    {
        delete slot;
        slot = nullptr;
    }
    m_index = -1;
}
