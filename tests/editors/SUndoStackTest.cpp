#include "editors/SUndoStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records that log their steps by name into a shared journal, and can be told
// to refuse.
struct Journal
{
    std::vector<std::string> steps;
    int alive = 0;
};

class LogRecord : public SUndoRecord
{
public:
    LogRecord(Journal& journal, std::string name, bool chained = false) : m_journal(journal), m_name(std::move(name))
    {
        m_chained = chained;
        m_journal.alive++;
    }
    ~LogRecord() override { m_journal.alive--; }
    bool Undo() override
    {
        m_journal.steps.push_back("u" + m_name);
        return !refuse;
    }
    bool Redo() override
    {
        m_journal.steps.push_back("r" + m_name);
        return !refuse;
    }
    bool refuse = false;

private:
    Journal& m_journal;
    std::string m_name;
};

// Every slot up to the index holds a record, every slot past the first empty
// one is empty.
void ExpectWellFormed(const SUndoStack& stack)
{
    ASSERT_GE(stack.GetIndex(), -1);
    ASSERT_LT(stack.GetIndex(), SUndoStack::DEPTH);
    for (int i = 0; i <= stack.GetIndex(); i++)
        EXPECT_NE(stack.GetRecord(i), nullptr) << "slot " << i;
}
}  // namespace

TEST(UndoStack, FullStackDropsTheOldestAndKeepsTheIndexAtTheTop)
{
    Journal journal;
    SUndoStack stack;
    for (int i = 0; i < SUndoStack::DEPTH + 1; i++)
        stack.Push(new LogRecord(journal, std::to_string(i)));
    EXPECT_EQ(stack.GetIndex(), SUndoStack::DEPTH - 1);
    EXPECT_EQ(journal.alive, SUndoStack::DEPTH);
    // The record pushed first went; the second is now the oldest.
    while (stack.StepUndo())
    {
    }
    EXPECT_EQ(journal.steps.back(), "u1");
    EXPECT_EQ(stack.GetIndex(), -1);
}

TEST(UndoStack, PushAfterUndosDropsTheUndoneRecords)
{
    Journal journal;
    SUndoStack stack;
    for (const char* name : {"a", "b", "c"})
        stack.Push(new LogRecord(journal, name));
    ASSERT_TRUE(stack.StepUndo());
    ASSERT_TRUE(stack.StepUndo());
    stack.Push(new LogRecord(journal, "d"));
    EXPECT_EQ(journal.alive, 2);
    EXPECT_EQ(stack.GetIndex(), 1);
    EXPECT_FALSE(stack.StepRedo());
    ExpectWellFormed(stack);
}

TEST(UndoStack, ChainedRecordStepsWithTheOneBelow)
{
    Journal journal;
    SUndoStack stack;
    stack.Push(new LogRecord(journal, "a"));
    stack.Push(new LogRecord(journal, "b", true));
    ASSERT_TRUE(stack.StepUndo());
    EXPECT_EQ(stack.GetIndex(), -1);
    ASSERT_TRUE(stack.StepRedo());
    EXPECT_EQ(stack.GetIndex(), 1);
    EXPECT_EQ(journal.steps, (std::vector<std::string>{"ub", "ua", "ra", "rb"}));
}

TEST(UndoStack, RefusedStepKeepsTheIndexOnTheRecord)
{
    Journal journal;
    SUndoStack stack;
    EXPECT_FALSE(stack.StepUndo());
    EXPECT_FALSE(stack.StepRedo());
    auto* record = new LogRecord(journal, "a");
    stack.Push(record);
    record->refuse = true;
    EXPECT_FALSE(stack.StepUndo());
    EXPECT_EQ(stack.GetIndex(), 0);
    record->refuse = false;
    EXPECT_TRUE(stack.StepUndo());
    record->refuse = true;
    EXPECT_FALSE(stack.StepRedo());
    EXPECT_EQ(stack.GetIndex(), -1);
}

// A full stack whose two oldest records form one group: the push drops both,
// so walking all the way back never stops inside a group.
TEST(UndoStack, FullStackDropsAChainedGroupWhole)
{
    Journal journal;
    SUndoStack stack;
    stack.Push(new LogRecord(journal, "g0"));
    stack.Push(new LogRecord(journal, "g1", true));
    for (int i = 2; i < SUndoStack::DEPTH; i++)
        stack.Push(new LogRecord(journal, std::to_string(i)));
    ASSERT_EQ(stack.GetIndex(), SUndoStack::DEPTH - 1);
    stack.Push(new LogRecord(journal, "new"));
    EXPECT_EQ(stack.GetIndex(), SUndoStack::DEPTH - 2);
    EXPECT_EQ(journal.alive, SUndoStack::DEPTH - 1);
    ExpectWellFormed(stack);
    int steps = 0;
    while (stack.StepUndo())
        steps++;
    EXPECT_EQ(steps, SUndoStack::DEPTH - 1);
    EXPECT_EQ(stack.GetIndex(), -1);
    for (const std::string& step : journal.steps)
        EXPECT_NE(step[1], 'g');
}

// A record that pushes while it is being undone: the stack keeps its slots
// and drops the pushed record.
TEST(UndoStack, RecordPushedDuringAStepIsDropped)
{
    Journal journal;
    SUndoStack stack;
    struct Inner : SUndoRecord
    {
        Inner(SUndoStack& stack, Journal& journal) : stack(stack), journal(journal) { journal.alive++; }
        ~Inner() override { journal.alive--; }
        bool Undo() override
        {
            stack.Push(new LogRecord(journal, "x"));
            return true;
        }
        bool Redo() override { return Undo(); }
        SUndoStack& stack;
        Journal& journal;
    };
    stack.Push(new LogRecord(journal, "a"));
    stack.Push(new Inner(stack, journal));
    for (int round = 0; round < 3; round++)
    {
        ASSERT_TRUE(stack.StepUndo());
        ASSERT_TRUE(stack.StepUndo());
        ASSERT_TRUE(stack.StepRedo());
        ASSERT_TRUE(stack.StepRedo());
        EXPECT_EQ(stack.GetIndex(), 1);
        EXPECT_EQ(journal.alive, 2);
        ExpectWellFormed(stack);
    }
}
