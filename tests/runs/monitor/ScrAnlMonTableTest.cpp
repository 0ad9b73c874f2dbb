// The run monitor's fetch order, positions, skipped blocks, time-outs and bad answers, against a
// scripted unit on a real script channel.
#include "RunMonitorRig.h"

#include "runs/monitor/ScrAnlMonTable.h"

using namespace NRunMonitorTest;

namespace {

using TRequest = std::pair<WORD, WORD>;

// Every test here starts with the script downloaded and the run going, but with no arrays
// reported. No block request is out yet, so the first entry in Requests() comes from the test's
// own status.
class ScrAnlMonFetch : public CRunMonitorRig {
protected:
    ScrAnlMonFetch() {
        SendStatus(NScrStatus::kIdle);
        m_mon->Enter();
        Settle();
        SendStatus(NScrStatus::kRunning);
    }
    // The reference is good only as long as the monitor in m_mon lives.
    CScrAnlMonTable& Table() { return m_mon->GetTable(); }
};

TEST_F(ScrAnlMonFetch, EnterDownloadsFollowsAndStartsTheRun) {
    EXPECT_EQ(Sent(CScrCommTransport::kDownloadScript).size(), 1u);
    // The ctrl hears the unit's hold flag (clear) as soon as it joins the channel.
    EXPECT_EQ(m_hooks->calls,
              (std::vector<std::string>{"Attach", "Build", "Resumed", "Started", "AfterDownload"}));
    EXPECT_EQ(m_slots->words, (std::vector<WORD>{1, 1}));
    EXPECT_EQ(m_mon->GetPendingTasks(), CScrAnlMon::kEndTasks);
    EXPECT_EQ(Table().GetMode(), CScrAnlMonTable::kFollowing);
}

// An array entry gives the oldest block still held, the block being filled and the points in that
// one. The expected request is the array followed by the block number.
struct SOrderCase {
    const char* name;
    std::vector<SArrayEntry> arrays;
    TRequest first;
};

class ScrAnlMonFetchOrder : public ScrAnlMonFetch, public testing::WithParamInterface<SOrderCase> {};

TEST_P(ScrAnlMonFetchOrder, AsksForTheBlockOfTheChosenArray) {
    // No time is advanced after this status: a whole block is asked for as soon as the status
    // shows it.
    SendStatus(NScrStatus::kRunning, GetParam().arrays);
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ(Requests().front(), GetParam().first);
    EXPECT_EQ(Requests().size(), 1u) << "one request out at a time";
}

// The backlog counts whole blocks, current minus next. In the tie, arrays 1 and 2 both have three,
// and their 1 and 2 loose points do not decide. Nine points in an unfinished block lose to one
// whole block. With oldest 4, the next block moves from 0 to 4, because blocks 0 to 3 are no
// longer held.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrAnlMonFetchOrder,
    testing::Values(SOrderCase{"TieGoesToTheLowerArray", {{0, 0, 0}, {0, 3, 1}, {0, 3, 2}}, {1, 0}},
                    SOrderCase{"LargestBacklogFirst", {{0, 2, 0}, {0, 5, 0}, {0, 4, 0}}, {1, 0}},
                    SOrderCase{"WholeBlocksBeforePartialOnes", {{0, 0, 9}, {0, 1, 0}}, {1, 0}},
                    SOrderCase{"DroppedBlocksAreSkipped", {{4, 6, 0}}, {0, 4}}),
    [](const testing::TestParamInfo<SOrderCase>& info) { return info.param.name; });

TEST_F(ScrAnlMonFetch, AFullBlockAdvancesToTheNextAndAPartialOneResumesWhereItStopped) {
    SendStatus(NScrStatus::kRunning, {{0, 2, 4}});
    EXPECT_EQ(LastRequest(), (TRequest{0, 0}));
    AnswerBlock(0, 2, 0, 5, true);
    // A full block moves the position on by one and sets the points fetched back to zero, since
    // that count belongs to the next block.
    EXPECT_EQ(Table().GetNextBlock(0), 1);
    EXPECT_EQ(Table().GetPointsFetched(0), 0);
    EXPECT_EQ(LastRequest(), (TRequest{0, 1}));
    AnswerBlock(0, 2, 1, 5, true);
    // Block 2 is still being filled: fetched only after 5,000 ms without a block.
    EXPECT_EQ(Requests().size(), 2u);
    Advance(4'000);
    EXPECT_EQ(Requests().size(), 2u) << "not yet: 4,000 ms";
    // At the next poll after 5,000 ms.
    Advance(6'100);
    ASSERT_EQ(Requests().size(), 3u);
    EXPECT_EQ(LastRequest(), (TRequest{0, 2}));
    // The block is not full, so its number stays and the count of 4 marks where the next fetch of
    // it goes on.
    AnswerBlock(0, 2, 2, 4, false);
    EXPECT_EQ(Table().GetNextBlock(0), 2);
    EXPECT_EQ(Table().GetPointsFetched(0), 4);

    // Three more points: only those reach the run state.
    SendStatus(NScrStatus::kRunning, {{0, 2, 7}});
    Advance(10'100);
    EXPECT_EQ(LastRequest(), (TRequest{0, 2}));
    // The unit answers with the block from its start, all seven points. The first four are already
    // in, so the delivery begins at point 4 and brings three.
    AnswerBlock(0, 2, 2, 7, false);
    ASSERT_EQ(m_hooks->blocks.size(), 4u);
    EXPECT_EQ(m_hooks->blocks.back().first, 4u);
    EXPECT_EQ(m_hooks->points[0].size(), 5u + 5u + 7u);
    // Block 2, point 6 gives 2600 for the first value and 2601 for the second.
    EXPECT_EQ(m_hooks->points[0].back(), (std::vector<float>{2600, 2601}));
    EXPECT_TRUE(m_hooks->skipped.empty());
}

TEST_F(ScrAnlMonFetch, PartialBlocksWaitWhileFollowingAndAreFetchedAtOnceInTheFinalFetch) {
    SendStatus(NScrStatus::kRunning, {{0, 0, 3}});
    Advance(10'100);
    AnswerBlock(0, 1, 0, 3, false);
    SendStatus(NScrStatus::kRunning, {{0, 0, 5}});
    Advance(4'000);
    EXPECT_EQ(Requests().size(), 1u) << "fetched 4,000 ms ago: waits while the run goes on";

    // Points 3 and 4 are still missing. Once the run has finished, the wait for a fuller block no
    // longer applies, and block 0 is asked for a second time.
    SendStatus(NScrStatus::kFinished, {{0, 0, 5}});
    Advance(2'000);
    EXPECT_EQ(Table().GetMode(), CScrAnlMonTable::kFinal);
    ASSERT_EQ(Requests().size(), 2u) << "the final fetch takes it at once";
    EXPECT_EQ(LastRequest(), (TRequest{0, 0}));
}

TEST_F(ScrAnlMonFetch, AStatusBehindTheFetchedPointsAsksForNothing) {
    SendStatus(NScrStatus::kRunning, {{0, 0, 2}});
    Advance(10'100);
    // The unit had recorded more than its last status said.
    AnswerBlock(0, 1, 0, 6, false);
    // Six points are in, but the status speaks of five. Taken as an unsigned WORD, 5 - 6 would be
    // 65,535 points to fetch, so a status that lags behind must count as nothing new.
    SendStatus(NScrStatus::kFinished, {{0, 0, 5}});
    Advance(2'100);
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Table().GetMode(), CScrAnlMonTable::kIdle) << "the final fetch found nothing to fetch";
    EXPECT_TRUE(m_hooks->skipped.empty());
}

TEST_F(ScrAnlMonFetch, AnswersOfAnotherArrayOrBlockOrWithoutPointsDeliverNothing) {
    SendStatus(NScrStatus::kRunning, {{0, 1, 0}, {0, 1, 0}});
    EXPECT_EQ(LastRequest(), (TRequest{0, 0}));
    const int saves = m_hooks->saves;
    // Both arrays have one whole block, so the tie put array 0 first. This answer fits a block
    // that array 1 really has, yet it is refused because it is not the one asked for.
    AnswerBlock(1, 1, 0, 3, true);
    EXPECT_TRUE(m_hooks->blocks.empty());
    EXPECT_EQ(m_hooks->saves, saves + 1) << "the samples are saved in every case";
    EXPECT_EQ(LastRequest(), (TRequest{0, 0})) << "asked again";
    // With the answer above these make three refusals in a row, one short of giving the block up,
    // so the right answer that follows still delivers block 0.
    AnswerBlock(0, 1, 5, 3, true);
    AnswerBlock(0, 1, 0, 0, true);
    EXPECT_TRUE(m_hooks->blocks.empty());
    AnswerBlock(0, 1, 0, 3, true);
    ASSERT_EQ(m_hooks->blocks.size(), 1u);
    EXPECT_EQ(LastRequest(), (TRequest{1, 0}));
}

TEST_F(ScrAnlMonFetch, ARequestWithoutAnswerIsRepeatedAndTheBlockGivenUpAfterTheLastAttempt) {
    SendStatus(NScrStatus::kRunning, {{0, 2, 0}});
    ASSERT_EQ(Requests().size(), 1u);
    // The extra 100 ms carries the clock past the time-out, so that the timer is due.
    Advance(CScrAnlMonTable::kRequestTimeoutMs + 100);
    EXPECT_EQ(Requests().size(), 2u);
    EXPECT_EQ(LastRequest(), (TRequest{0, 0}));
    // Together with the first wait this makes kMaxAttempts time-outs. Each but the last repeats
    // block 0, and the last moves on to block 1, hence kMaxAttempts + 1 requests.
    Advance((CScrAnlMonTable::kRequestTimeoutMs + 100) * (CScrAnlMonTable::kMaxAttempts - 1));
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(CScrAnlMonTable::kMaxAttempts) + 1);
    for (int i = 0; i < CScrAnlMonTable::kMaxAttempts; ++i)
        EXPECT_EQ(requests[i], (TRequest{0, 0})) << i;
    EXPECT_EQ(requests.back(), (TRequest{0, 1})) << "given up: the next block";
    EXPECT_EQ(m_hooks->skipped, (std::vector<SSkipped>{{0, 0, 1}}));
    AnswerBlock(0, 1, 1, 2, true);
    EXPECT_EQ(m_hooks->points[0].size(), 2u);
}

TEST_F(ScrAnlMonFetch, MalformedBlocksFromTheUnitAreRejectedWithoutACrash) {
    NChannelTest::CLogCapture capture;
    SendStatus(NScrStatus::kRunning, {{0, 2, 0}});
    // More points than the block carries, more values than fit, a truncated header.
    Bytes claimsTooMany = MakeBlock(0, 2, 0, 3, true);
    NRecordBytes::Store<WORD>(claimsTooMany.data() + NScrRecBlock::kRecordsOffset, 400);
    Bytes tooManyValues = MakeBlock(0, 2, 0, 1, true);
    NRecordBytes::Store<WORD>(tooManyValues.data() + NScrRecBlock::kChannelsOffset, 5000);
    const Bytes shortHeader(7, 0x55);
    Answer(claimsTooMany);
    Answer(tooManyValues);
    Answer(shortHeader);
    EXPECT_TRUE(m_hooks->blocks.empty());
    // The first request and one repeat for each of the three refused answers.
    EXPECT_EQ(Requests().size(), 4u) << "each refused answer is asked for again";
    // The fourth attempt fails too: the block is given up and the next one asked for.
    Answer(shortHeader);
    EXPECT_EQ(m_hooks->skipped, (std::vector<SSkipped>{{0, 0, 1}}));
    EXPECT_EQ(LastRequest(), (TRequest{0, 1}));
    EXPECT_FALSE(capture.lines.empty()) << "the channel logs what it refused";
}

TEST_F(ScrAnlMonFetch, APartialBlockThatBringsNothingNewIsNotAskedForEndlessly) {
    SendStatus(NScrStatus::kFinished, {{0, 0, 5}});
    Advance(2'100);
    // An answer without points leaves the position where it was, so without a limit on attempts
    // the final fetch would ask for the same block for ever.
    for (int i = 0; i < CScrAnlMonTable::kMaxAttempts; ++i)
        AnswerBlock(0, 1, 0, 0, false);
    // There is no extra request here, unlike after a time-out with a further block waiting: block
    // 0 is the last one the unit has.
    EXPECT_EQ(Requests().size(), static_cast<std::size_t>(CScrAnlMonTable::kMaxAttempts));
    EXPECT_EQ(m_hooks->skipped, (std::vector<SSkipped>{{0, 0, 1}}));
    EXPECT_EQ(Table().GetMode(), CScrAnlMonTable::kIdle) << "the final fetch ends";
}

TEST_F(ScrAnlMonFetch, ArraysBeyondTheTableAreIgnored) {
    std::vector<SArrayEntry> arrays(130);
    // The other entries are zero and offer nothing to fetch. Had entry 129 been taken, its four
    // whole blocks would have brought a request at once.
    arrays[129] = {0, 4, 0};
    SendStatus(NScrStatus::kRunning, arrays);
    EXPECT_TRUE(Requests().empty());
}

} // namespace
