/*
 * Passes the document's undo records to the owner's stack; undo and redo steps run only while
 * GRAPH_OPTION_UNDO is set.
 */
#include "editors/graph/SGraphOwner.h"

#include "editors/graph/SGraphUndo.h"

SGraphUndo* SGraphOwner::CreateUndo(int type)
{
    return SGraphUndo::Create(this, type);
}

void SGraphOwner::AddUndo(SGraphUndo* record)
{
    m_undo.Push(record);
}

void SGraphOwner::ChainLastUndo()
{
    const int index = m_undo.GetIndex();
    // Index 0 has no record below to chain with.
    if (index >= 1)
        m_undo.GetRecord(index)->m_chained = true;
}

bool SGraphOwner::StepUndo()
{
    return (GetGraphOptions() & GRAPH_OPTION_UNDO) && m_undo.StepUndo();
}

bool SGraphOwner::StepRedo()
{
    return (GetGraphOptions() & GRAPH_OPTION_UNDO) && m_undo.StepRedo();
}
