/*
 * Drives the deferred call queue with jobs that log their steps, one queue at a time through
 * RunStep or all listed queues through RunDeferredCalls and the idle handler. A step that answers
 * the job itself keeps it at the head; one that answers nullptr means the job has deleted itself,
 * and the next RunStep only takes it out of the ring. A job of n steps therefore costs n + 1
 * calls. The queue owns the jobs posted to it and deletes those it discards or refuses.
 */
#include "core/runtime/DeferredCallQueue.h"

#include "platform/runtime/MessageLoop.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A job that takes a given number of steps, logging each, and deletes itself when finished.
class CJob : public CInteruptFunc {
public:
    CJob(Log& log, std::string name, int steps, int* deleted = nullptr)
        : m_log(log), m_name(std::move(name)), m_remaining(steps), m_deleted(deleted) {}
    // Touches only the counter, not the log: in some tests the queue is declared before the log,
    // so it is destroyed after it and may still delete leftover jobs then.
    ~CJob() override {
        if (m_deleted)
            ++*m_deleted;
    }

    CInteruptFunc* Step() override {
        m_log.push_back(m_name);
        // The hook may discard jobs or destroy the queue, but this job has to outlive the call,
        // because the lines after it still use its members.
        if (during)
            during();
        if (--m_remaining > 0)
            return this;
        // No member may be touched from here on; nullptr tells the queue that its pointer is dead.
        delete this;
        return nullptr;
    }

    std::function<void()> during;

private:
    Log& m_log;
    std::string m_name;
    int m_remaining;
    int* m_deleted;
};

// Runs a queue until it is empty; answers the number of steps it took.
int Drain(CDeferredCallQueue& queue) {
    int steps = 0;
    // The bound ends the loop if a queue never reports itself empty, so such a failure shows as a
    // wrong count and not as a hang.
    while (queue.RunStep() != 0 && steps < 1000000)
        ++steps;
    return steps;
}

} // namespace

TEST(DeferredCallQueue, AFreshQueueHasTenEmptySlots) {
    CDeferredCallQueue queue(2);
    EXPECT_EQ(queue.GetOwnerId(), 2);
    EXPECT_EQ(queue.GetSlotCount(), 10);
    EXPECT_FALSE(queue.HasWork());
    EXPECT_EQ(queue.RunStep(), 0);
}

TEST(DeferredCallQueue, TenPostsGrowTheRingByOneAndKeepTheOrder) {
    // The ring grows wherever its head happens to be.
    for (int alreadyRun : {0, 3, 9}) {
        CDeferredCallQueue queue(4);
        Log log;
        for (int i = 0; i < alreadyRun; ++i)
            queue.Post(new CJob(log, "old", 1));
        Drain(queue);
        // Drops the entries of the old jobs so that the comparison at the end covers only the new
        // ones.
        log.clear();

        Log expected;
        for (int i = 0; i < 9; ++i) {
            expected.push_back(std::to_string(i));
            queue.Post(new CJob(log, expected.back(), 1));
        }
        EXPECT_EQ(queue.GetSlotCount(), 10) << "nine jobs still fit, after " << alreadyRun;
        queue.Post(new CJob(log, "9", 1));
        expected.push_back("9");
        EXPECT_EQ(queue.GetSlotCount(), 11) << "after " << alreadyRun;
        // The ring is full again after growing by a single slot, so each further post adds one
        // more.
        queue.Post(new CJob(log, "10", 1));
        expected.push_back("10");
        EXPECT_EQ(queue.GetSlotCount(), 12);

        Drain(queue);
        EXPECT_EQ(log, expected) << "after " << alreadyRun;
    }
}

TEST(DeferredCallQueue, ASelfAnsweringJobTakesFourPassesAndAFifthToLeave) {
    CDeferredCallQueue queue(8);
    Log log;
    queue.Post(new CJob(log, "job", 4)); // answers itself three times, then none
    for (int pass = 1; pass <= 4; ++pass) {
        EXPECT_EQ(RunDeferredCalls(), 1) << "pass " << pass;
        EXPECT_EQ(log.size(), static_cast<std::size_t>(pass));
        EXPECT_TRUE(queue.HasWork()) << "pass " << pass;
    }
    // The job deleted itself in the fourth pass but its entry was still in the ring. This pass
    // only removes the entry, which is why it counts as work while the log stays at four.
    EXPECT_EQ(RunDeferredCalls(), 1);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_FALSE(queue.HasWork());
    EXPECT_EQ(RunDeferredCalls(), 0);
}

TEST(DeferredCallQueue, TheIdleHandlerRunsTheQueuesFromIdleCountTwo) {
    CDeferredCallQueue queue(8);
    Log log;
    queue.Post(new CJob(log, "job", 4));
    NPlatform::SetIdleHandler(&OnAppIdle);
    // Counts 0 and 1 only ask for more, 2 to 6 are the five passes, 7 finds nothing to do.
    EXPECT_EQ(NPlatform::RunIdle(), 8);
    // The handler outlives this test unless it is taken out, and would go on being called by later
    // idle runs.
    NPlatform::SetIdleHandler(nullptr);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_FALSE(queue.HasWork());

    EXPECT_EQ(OnAppIdle(0), TRUE);
    EXPECT_EQ(OnAppIdle(1), TRUE);
    EXPECT_EQ(OnAppIdle(2), FALSE);
}

TEST(DeferredCallQueue, ANestedStepDoesNothingButOtherQueuesStillStep) {
    CDeferredCallQueue outer(2);
    CDeferredCallQueue other(4);
    Log log;
    // Starts at a value the test does not expect, so the check below also proves that the hook
    // ran.
    int nestedAnswer = -1;
    auto* job = new CJob(log, "outer", 1);
    // The job's step runs a modal loop that idles again underneath.
    job->during = [&] {
        nestedAnswer = outer.RunStep();
        RunDeferredCalls();
    };
    outer.Post(job);
    other.Post(new CJob(log, "other", 2));

    EXPECT_EQ(outer.RunStep(), 1);
    // The nested call answers 1, work remaining, without stepping. Were it to step the job again,
    // the hook would call itself without end.
    EXPECT_EQ(nestedAnswer, 1);
    EXPECT_EQ(log, (Log{"outer", "other"}));
}

TEST(DeferredCallQueue, JobsOfOneQueueNeverInterleaveAndQueuesAlternate) {
    CDeferredCallQueue a(2);
    CDeferredCallQueue b(4);
    Log log;
    a.Post(new CJob(log, "a1", 2));
    a.Post(new CJob(log, "a2", 1));
    b.Post(new CJob(log, "b1", 2));
    while (RunDeferredCalls() != 0) {
    }
    // Each queue gives one step per pass. The third pass logs nothing, as it only removes a1 and
    // b1, and a2 runs in the fourth.
    EXPECT_EQ(log, (Log{"a1", "b1", "a1", "b1", "a2"}));
}

TEST(DeferredCallQueue, DestroyingAQueueDiscardsItsJobsWithoutRunningThem) {
    Log log;
    int deleted = 0;
    {
        CDeferredCallQueue queue(2);
        // Twelve jobs are more than the first ten slots can hold, so the discard has to cover a
        // ring that has grown.
        for (int i = 0; i < 12; ++i)
            queue.Post(new CJob(log, "never", 3, &deleted));
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(deleted, 12);
    EXPECT_EQ(RunDeferredCalls(), 0) << "the dead queue is no longer listed";
}

TEST(DeferredCallQueue, DiscardPendingEmptiesTheQueue) {
    CDeferredCallQueue queue(2);
    Log log;
    int deleted = 0;
    queue.Post(new CJob(log, "started", 3, &deleted));
    queue.Post(new CJob(log, "waiting", 3, &deleted));
    // The first job has two steps left and stays with the queue, so the discard must delete it as
    // well as the one that never ran.
    queue.RunStep();
    queue.DiscardPending();
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(queue.HasWork());
    EXPECT_EQ(log, Log{"started"});
    queue.Post(new CJob(log, "later", 1));
    Drain(queue);
    EXPECT_EQ(log, (Log{"started", "later"}));
}

TEST(DeferredCallQueue, QueuesSharingAnOwnerIdLeaveTheListByIdentity) {
    Log log;
    CDeferredCallQueue first(4);
    {
        CDeferredCallQueue second(4);
        second.Post(new CJob(log, "second", 1));
    }
    // Had the first queue left the list in place of the second, this job would never run and
    // the dead second queue would still be stepped.
    first.Post(new CJob(log, "first", 1));
    EXPECT_EQ(RunDeferredCalls(), 1);
    EXPECT_EQ(log, Log{"first"});
}

TEST(DeferredCallQueue, AJobMayDestroyItsOwnQueue) {
    Log log;
    int deleted = 0;
    auto queue = std::make_unique<CDeferredCallQueue>(2);
    auto* job = new CJob(log, "closer", 5, &deleted);
    job->during = [&queue] { queue.reset(); };
    queue->Post(job);
    queue->Post(new CJob(log, "pending", 1, &deleted));
    // The queue is destroyed inside its own step, so once the job returns RunStep can no longer
    // use the queue's members. The job answers itself with four steps left, and with no queue to
    // hold it, it has to be deleted here.
    EXPECT_EQ(queue->RunStep(), 1);
    EXPECT_EQ(queue, nullptr);
    // The pending job is discarded with the queue, the running one once its step is over.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(log, Log{"closer"});
}

TEST(DeferredCallQueue, AJobMayDiscardTheJobsQueuedBehindIt) {
    CDeferredCallQueue queue(2);
    Log log;
    int deleted = 0;
    auto* job = new CJob(log, "running", 2, &deleted);
    // The job running at this moment must be spared, since its step is still under way; it then
    // takes its second step as usual.
    job->during = [&queue] { queue.DiscardPending(); };
    queue.Post(job);
    queue.Post(new CJob(log, "behind", 1, &deleted));
    queue.RunStep();
    EXPECT_EQ(deleted, 1) << "only the job behind";
    Drain(queue);
    EXPECT_EQ(log, (Log{"running", "running"}));
    EXPECT_EQ(deleted, 2);
}

TEST(DeferredCallQueue, AStepThatThrowsLeavesTheQueueUsable) {
    class CThrowing : public CInteruptFunc {
    public:
        CInteruptFunc* Step() override {
            if (m_throws-- > 0)
                throw std::runtime_error("step failed");
            delete this;
            return nullptr;
        }

    private:
        int m_throws = 1;
    };
    CDeferredCallQueue queue(2);
    queue.Post(new CThrowing);
    EXPECT_THROW(queue.RunStep(), std::runtime_error);
    // The first of these calls runs the job to its end and the second removes it. A queue still
    // marked as busy after the exception would also answer 1 both times, so it is the HasWork
    // check that shows the job really ran.
    EXPECT_EQ(queue.RunStep(), 1);
    EXPECT_EQ(queue.RunStep(), 1);
    EXPECT_FALSE(queue.HasWork());
}

TEST(DeferredCallQueue, APostThatTheRingCannotHoldIsRefusedAndDiscarded) {
    CDeferredCallQueue queue(2);
    Log log;
    int deleted = 0;
    int accepted = 0;
    // The refused post ends the loop before it is counted, and the queue deletes that job itself.
    // The limit of 70000 stops the loop should no post ever be refused.
    while (queue.Post(new CJob(log, "j", 1, &deleted)) && accepted < 70000)
        ++accepted;
    // A ring of at most 65535 slots keeps one free to tell full from empty.
    EXPECT_EQ(accepted, 65534);
    EXPECT_EQ(queue.GetSlotCount(), 65535);
    EXPECT_EQ(deleted, 1);
    // Two calls per job, one to run it and one to remove it: 131068 in all, well within Drain's
    // bound.
    EXPECT_EQ(Drain(queue), 2 * 65534);
    EXPECT_EQ(log.size(), 65534u);
}

TEST(DeferredCallQueue, TheRingsTableHasTheFourByteEntryImage) {
    CIntrFuncPtrTable table;
    table.SetSize(10);
    // Ten entries at four bytes each plus 7 more make 47 bytes, whatever the size of a pointer in
    // memory.
    EXPECT_EQ(table.GetSize(), 4u * 10 + 7);

    Log log;
    // This job is a local object, so it must not be stepped: its only step would end in delete
    // this.
    CJob job(log, "j", 1);
    table[3].job = &job;
    std::stringstream stream;
    ASSERT_NE(table.Write(stream), 0);
    EXPECT_EQ(stream.str().size(), table.GetSize());
    EXPECT_EQ(table[3].job, &job) << "writing leaves the entries alone";

    CIntrFuncPtrTable back;
    ASSERT_NE(back.Read(stream), 0);
    ASSERT_EQ(back.GetCount(), 10);
    EXPECT_EQ(back[3].job, nullptr) << "a job cannot come back from bytes";
}
