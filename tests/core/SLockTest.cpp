#include "core/SLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>

namespace {

// Takes the lock on another thread and reports whether it got it within the
// given time; the other thread releases it at once.
class Contender
{
public:
    explicit Contender(SLock* lock)
        : m_acquired(false), m_thread([this, lock] {
              lock->Lock();
              m_acquired = true;
              lock->Unlock();
          })
    {
    }
    ~Contender() { m_thread.join(); }

    bool AcquiredWithin(int milliseconds)
    {
        for (int waited = 0; waited < milliseconds && !m_acquired; waited += 5)
            Sleep(5);
        return m_acquired;
    }

private:
    std::atomic<bool> m_acquired;
    std::thread m_thread;
};

enum LockName { ROOT, CHILD, GRANDCHILD };

struct ExclusionCase
{
    const char* name;
    LockName held;
    LockName contended;
};

void PrintTo(const ExclusionCase& row, std::ostream* out)
{
    *out << row.name;
}

class SLockExclusion : public ::testing::TestWithParam<ExclusionCase>
{
};

}  // namespace

TEST(SLock, LockedTwiceAndUnlockedTwiceIsFree)
{
    SLock lock;
    lock.Lock();
    lock.Lock();
    lock.Unlock();
    {
        Contender contender(&lock);
        EXPECT_FALSE(contender.AcquiredWithin(100));
        lock.Unlock();
        EXPECT_TRUE(contender.AcquiredWithin(5000));
    }
}

TEST(SLock, ChildAndRootCanBeTakenTogetherOnOneThread)
{
    SLock root;
    SLock child(&root);
    child.Lock();
    root.Lock();
    root.Unlock();
    child.Unlock();
    Contender contender(&root);
    EXPECT_TRUE(contender.AcquiredWithin(5000));
}

// A lock given no parent is a root of its own, not a lock that does nothing.
TEST(SLock, NullParentMakesARootLock)
{
    SLock lock(nullptr);
    lock.Lock();
    {
        Contender contender(&lock);
        EXPECT_FALSE(contender.AcquiredWithin(100));
        lock.Unlock();
        EXPECT_TRUE(contender.AcquiredWithin(5000));
    }
    SLock child(&lock);
    child.Lock();
    Contender contender(&lock);
    EXPECT_FALSE(contender.AcquiredWithin(100));
    child.Unlock();
    EXPECT_TRUE(contender.AcquiredWithin(5000));
}

// Every lock of a chain is the root's one critical section: holding any of
// them keeps every other thread out of all of them.
TEST_P(SLockExclusion, HoldingOneLockOfAChainExcludesTheOthers)
{
    SLock root;
    SLock child(&root);
    SLock grandchild(&child);
    SLock* locks[] = {&root, &child, &grandchild};

    locks[GetParam().held]->Lock();
    Contender contender(locks[GetParam().contended]);
    EXPECT_FALSE(contender.AcquiredWithin(100));
    locks[GetParam().held]->Unlock();
    EXPECT_TRUE(contender.AcquiredWithin(5000));
}

INSTANTIATE_TEST_SUITE_P(
    Chains, SLockExclusion,
    ::testing::Values(ExclusionCase{"ChildKeepsRootOut", CHILD, ROOT},
                      ExclusionCase{"RootKeepsGrandchildOut", ROOT, GRANDCHILD},
                      ExclusionCase{"GrandchildKeepsChildOut", GRANDCHILD, CHILD},
                      ExclusionCase{"ChildKeepsChildOut", CHILD, CHILD}),
    [](const ::testing::TestParamInfo<ExclusionCase>& info) { return std::string(info.param.name); });
