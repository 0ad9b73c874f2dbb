/*
 * Drives a CCommDataLink by hand and checks its frames, ordering, acknowledges, resets, keep-alive
 * and time-outs. In the fixture tests a message queued on a test channel becomes a frame that
 * CCapturePhysical records and holds until the test completes the send, while Inject plays the
 * peer's part. Time moves there through Advance, on a fake clock. The medium starts as a reliable
 * one, where a completed send releases its frame; after UseCrc a frame stays outstanding until the
 * peer acknowledges it. The DataLinkPairTest cases join two links over a lossy wire instead.
 */
#include "LossyPhysical.h"

#include "link/CommDataLink.h"
#include "link/CommFrame.h"
#include "link/Compressor.h"
#include "link/Crc16.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <gtest/gtest.h>
#include <memory>

using namespace NLinkTest;
using namespace NCommFrame;

namespace {

// A medium driven by hand: it keeps what it is given and completes sends only when told.
class CCapturePhysical : public CCommPhysical {
public:
    // These answers come straight from the public fields below, so a test can change the medium's
    // nature while the link is running.
    bool NoCrc() const override { return noCrc; }
    bool NoCompression() const override { return noCompression; }
    bool AllowsPoll() const override { return allowsPoll; }
    bool HasError() const override { return error; }
    void Restart() override { ++restarts; }
    void RestartDone() override { ++restartsDone; }
    bool CanSend() const override { return canSend; }
    bool Send(const void* header, UINT headerLength, const void* piece1, UINT length1, const void* piece2,
              UINT length2) override {
        // A refused packet is neither recorded nor counted as pending, so sent holds just what the
        // medium accepted.
        if (!canSend || headerLength + length1 + length2 > kMaxPacket)
            return false;
        // The three parts are joined into a packet of its own, so the record does not change when
        // the link reuses its buffers.
        sent.push_back(JoinPieces(header, headerLength, piece1, length1, piece2, length2));
        // Must come before Complete can run below, because Complete asserts that a send is pending
        // and takes one off.
        ++pending;
        // As on TCP, where the socket takes the bytes inside the call.
        if (completeInSend)
            Complete();
        return true;
    }
    // Forgets the pending sends without notifying the link. The cancelled packets stay in sent, so
    // counts of sent packets include them.
    void CancelSend() override {
        ++cancels;
        pending = 0;
    }

    void Complete() {
        ASSERT_GT(pending, 0u);
        // Lowered before the notification, since the link may send its next packet from inside
        // NotifySendComplete, and that raises pending again.
        --pending;
        NotifySendComplete();
    }
    // Also completes packets that the link sends in answer to a completion, so one call can drain
    // a whole queue.
    void CompleteAll() {
        while (pending > 0)
            Complete();
    }
    // Goes the way of real input: take a slot from the link, fill it, then report the length. The
    // packet must fit the slot. A failed assertion here leaves this helper, not the calling test.
    void Inject(const Bytes& packet) {
        BYTE* slot = AcquireReceiveBuffer();
        ASSERT_NE(slot, nullptr);
        std::copy(packet.begin(), packet.end(), slot);
        DeliverReceived(static_cast<UINT>(packet.size()));
    }
    void Disconnect() { NotifyDisconnected(); }
    void Connect() { NotifyConnected(); }

    // A frame as the peer would send it on this medium.
    Bytes Frame(WORD header, const Bytes& payload = {}) const { return PeerFrame(header, payload, noCrc); }
    // 0xFFFF stands for nothing sent; it differs from the headers that the tests compare it with.
    WORD LastHeader() const { return sent.empty() ? 0xFFFF : View(sent.back()).header; }

    // The defaults describe a reliable medium that needs neither CRC nor compression. Tests about
    // acknowledges or compression have to switch these off first.
    bool noCrc = true;
    bool noCompression = true;
    bool allowsPoll = true;
    bool error = false;
    bool canSend = true;
    bool completeInSend = false;
    UINT pending = 0, cancels = 0, restarts = 0, restartsDone = 0;
    std::vector<Bytes> sent;
};

// Neighbouring bytes differ by 7 and wrap at 256, so shifted or swapped data shows up. Body(2, 4)
// gives 4, 11.
Bytes Body(size_t size, BYTE seed = 1) {
    Bytes body(size);
    for (size_t i = 0; i < size; ++i)
        body[i] = static_cast<BYTE>(seed + i * 7);
    return body;
}

// The frame timers, the keep-alive and the thread timer all move on the fake clock.
class DataLinkTest : public testing::Test {
protected:
    // The time-out is a static setting shared by all links, so TearDown has to put the default
    // back for the tests that follow.
    void SetUp() override { CCommDataLink::SetFrameTimeout(kTimeout); }
    void TearDown() override { CCommDataLink::SetFrameTimeout(CCommDataLink::kDefaultFrameTimeoutMs); }

    // Moves in steps of 100 ms and runs the due timers after each one. A timer that is started
    // again on the way then counts from its own step, which one big jump would not allow. A length
    // that is no multiple of 100 is rounded up.
    void Advance(DWORD ms) {
        for (DWORD step = 0; step < ms; step += 100) {
            m_clock.Advance(100);
            NPlatform::RunDueTimers();
        }
    }
    // A link over a CRC-checking medium, as the acknowledged tests need.
    void UseCrc() { m_physical.noCrc = false; }

    static constexpr DWORD kTimeout = 1000;
    // The member order matters. The fake clock is in place before the link is built, the medium
    // exists before the link that points to it, and the monitor comes last because it registers
    // with the link. Destruction runs the other way round.
    NPlatform::CFakeClock m_clock{5000};
    NPlatform::CScopedClock m_scopedClock{m_clock};
    CCapturePhysical m_physical;
    CCommDataLink m_link{&m_physical};
    CTestMonitor m_monitor{&m_link};
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Frame layout

struct SHeaderCase {
    UINT ack, sequence, channel;
    bool compressed;
    WORD literal;
};

TEST(DataLinkFrameTest, HeaderBitsMatchTheLayout) {
    // The acknowledge takes bits 0 to 4, the sequence bits 5 to 9, the channel bits 10 to 14, and
    // bit 15 marks compression. For 5, 3, 2 that is 0x0005 + 0x0060 + 0x0800 = 0x0865.
    const SHeaderCase cases[] = {
        {0, 31, 0, false, 0x03E0}, {31, 31, 0, false, 0x03FF}, {30, 31, 0, false, 0x03FE},
        {30, 0, 0, false, 0x001E}, {0, 1, 0, false, 0x0020},   {5, 3, 2, false, 0x0865},
        {0, 0, 31, true, 0xFC00},  {30, 30, 31, true, 0xFFDE}, {0, 0, 0, true, 0x8000},
    };
    for (const SHeaderCase& c : cases) {
        SCOPED_TRACE(c.literal);
        EXPECT_EQ(MakeHeader(c.ack, c.sequence, c.channel, c.compressed), c.literal);
        EXPECT_EQ(AckOf(c.literal), c.ack);
        EXPECT_EQ(SequenceOf(c.literal), c.sequence);
        EXPECT_EQ(ChannelOf(c.literal), c.channel);
        EXPECT_EQ(IsCompressed(c.literal), c.compressed);
    }
    // Control frames carry sequence 31, which data frames do not use as they run from 0 to 30. The
    // acknowledge field then tells them apart: 0 asks for a reset, 31 answers one, 30 is a poll.
    EXPECT_EQ(kResetRequest, 0x03E0);
    EXPECT_EQ(kResetAcknowledge, 0x03FF);
    EXPECT_EQ(kPoll, 0x03FE);
}

TEST_F(DataLinkTest, FirstFrameAfterResetIsSequenceZeroFromChannelZero) {
    CTestChannel five(&m_link, 5);
    CTestChannel zero(&m_link, 0);
    // Passing false leaves the sending to the Pump call below. Had this message gone out at once,
    // channel 5 would have had the first frame, and the choice between two waiting channels would
    // go untested.
    five.Queue(Body(3, 9), false);
    zero.Queue(Body(2, 4), false);
    m_link.Pump();
    // The packet is two CRC bytes, the header with its low byte first, then the payload. Header
    // 0x001E is stored as 1E 00; the payload is the four-byte message header followed by the body
    // 4, 11.
    ASSERT_EQ(m_physical.sent.size(), 1u);
    // No CRC on a medium that needs none; acknowledge 30 while nothing was received.
    EXPECT_EQ(m_physical.sent[0], (Bytes{0x00, 0x00, 0x1E, 0x00, 0, 0, 0, 0, 4, 11}));
    m_physical.Complete();
    ASSERT_EQ(m_physical.sent.size(), 2u);
    EXPECT_EQ(m_physical.LastHeader(), MakeHeader(30, 1, 5));
    m_physical.Complete();

    // After a reset the round starts at channel 0 again, whoever was served last.
    five.Queue(Body(1), false);
    zero.Queue(Body(1), false);
    // With false the messages already queued survive the reset, as the frame from channel 0 below
    // shows. Both numberings start again: sequence 0, and acknowledge 30 for nothing received.
    m_link.ResetLink(false);
    m_link.Pump();
    EXPECT_EQ(m_physical.LastHeader(), MakeHeader(30, 0, 0));
}

TEST_F(DataLinkTest, AnEmptySegmentStillTakesASequenceNumberOnAReliableMedium) {
    CTestChannel channel(&m_link, 5);
    channel.QueueEmptySegment();
    m_link.Pump();
    ASSERT_EQ(m_physical.sent.size(), 1u);
    // Acknowledge 30, sequence 0 and channel 5 make 0x141E, stored as 1E 14. No payload follows.
    EXPECT_EQ(m_physical.sent[0], (Bytes{0x00, 0x00, 0x1E, 0x14}));
}

TEST_F(DataLinkTest, SequenceNumbersRunToThirtyAndWrap) {
    CTestChannel channel(&m_link, 1);
    for (int i = 0; i < 35; ++i)
        channel.Queue(Body(1));
    // The first message left when it was queued and the other 34 wait for the medium. Each
    // completion makes the link send the next one from inside the notification, so this drains
    // them all.
    m_physical.CompleteAll();
    while (m_physical.pending)
        m_physical.CompleteAll();
    ASSERT_EQ(m_physical.sent.size(), 35u);
    // Frame 30 carries sequence 30 and frame 31 starts again at 0, because 31 is kept for control
    // frames.
    for (UINT i = 0; i < 35; ++i)
        EXPECT_EQ(SequenceOf(View(m_physical.sent[i]).header), i % 31) << i;
    EXPECT_EQ(channel.segmentsSent, 35u);
}

TEST_F(DataLinkTest, OnAReliableMediumEachCompletedSendReleasesTheOldestFrame) {
    CTestChannel channel(&m_link, 2);
    channel.Queue(Body(10));
    channel.Queue(Body(10));
    EXPECT_EQ(m_physical.sent.size(), 1u) << "one packet with the medium at a time";
    EXPECT_EQ(m_link.GetOutstanding(), 1u);
    // Two things happen inside this call: the first frame is released to its channel, and the
    // second, which had been waiting for the medium, is sent.
    m_physical.Complete();
    EXPECT_EQ(channel.segmentsSent, 1u);
    EXPECT_EQ(m_physical.sent.size(), 2u);
    m_physical.Complete();
    EXPECT_EQ(channel.segmentsSent, 2u);
    EXPECT_EQ(m_link.GetOutstanding(), 0u);
}

TEST_F(DataLinkTest, AnEmptyFrameIsReleasedWithoutTellingTheChannel) {
    CTestChannel channel(&m_link, 2);
    channel.QueueEmptySegment();
    m_link.Pump();
    ASSERT_EQ(m_physical.sent.size(), 1u);
    EXPECT_TRUE(View(m_physical.sent[0]).payload.empty());
    m_physical.Complete();
    // The empty frame did occupy a place among the outstanding ones, but the channel must not
    // count it as a segment of a message.
    EXPECT_EQ(channel.segmentsSent, 0u);
    EXPECT_EQ(m_link.GetOutstanding(), 0u);
}

TEST_F(DataLinkTest, TheThirtyFirstOutstandingFrameWaitsForAnAcknowledge) {
    UseCrc();
    CTestChannel channel(&m_link, 3);
    for (int i = 0; i < 31; ++i) {
        channel.Queue(Body(8));
        // Completing the send frees the medium for the next frame. On this medium it does not
        // release the frame, so the outstanding count keeps growing.
        m_physical.CompleteAll();
    }
    // The window is one less than the 31 sequence numbers. With 31 frames outstanding from
    // sequence 0, an acknowledge of 30 could mean that all had arrived or that none had, since 30
    // is also what a peer sends before it has received anything.
    EXPECT_EQ(m_physical.sent.size(), 30u);
    EXPECT_EQ(m_link.GetOutstanding(), 30u);

    // The peer acknowledges sequence 0 in an acknowledge-only frame.
    m_physical.Inject(m_physical.Frame(MakeHeader(0, 0, 0)));
    ASSERT_EQ(m_physical.sent.size(), 31u);
    // The acknowledge of sequence 0 frees one place, and the waiting 31st frame goes out at once
    // with sequence 30, so the window is full again.
    EXPECT_EQ(SequenceOf(m_physical.LastHeader()), 30u);
    EXPECT_EQ(channel.segmentsSent, 1u);
    EXPECT_EQ(m_link.GetOutstanding(), 30u);
}

TEST_F(DataLinkTest, CrcCoversHeaderAndPayloadOfDataAndControlFrames) {
    UseCrc();
    CTestChannel channel(&m_link, 4);
    channel.Queue(Body(20));
    m_physical.CompleteAll();
    m_link.SendResetRequest();
    ASSERT_EQ(m_physical.sent.size(), 2u);
    // The CRC occupies the first two bytes and covers the rest, so the computation starts at
    // offset 2 for data and control frames alike.
    for (const Bytes& packet : m_physical.sent)
        EXPECT_EQ(View(packet).crc, NCrc16::Compute(packet.data() + 2, packet.size() - 2));
    // A control frame is the four bytes alone: CRC 0x20D1 and header 0x03E0, both with the low
    // byte first.
    EXPECT_EQ(m_physical.sent[1], (Bytes{0xD1, 0x20, 0xE0, 0x03}));
}

struct SCompressionCase {
    UINT headerLength;
    UINT dataLength;
    bool compressed;
};

TEST_F(DataLinkTest, CompressesOnlyADataPieceLongerThan128Bytes) {
    UseCrc();
    m_physical.noCompression = false;
    // The limit applies to the data piece without the four-byte message header: 128 bytes of data
    // stay plain although the payload is 132 bytes long, and 129 are compressed.
    const SCompressionCase cases[] = {{4, 128, false}, {4, 129, true}, {4, 0, false}, {4, 1025, true}};
    CTestChannel channel(&m_link, 6);
    BYTE number = 0;
    for (const SCompressionCase& c : cases) {
        SCOPED_TRACE(c.dataLength);
        const Bytes body(c.dataLength, 0x55);
        channel.Queue(body);
        // The frame is already there after Queue, because the CompleteAll at the end of the
        // previous round left the medium free.
        const SFrameView view = View(m_physical.sent.back());
        ASSERT_EQ(IsCompressed(view.header), c.compressed);
        // The message header starts with a number that goes up by one per message on the channel.
        // It is part of what gets compressed, so the expanded data must begin with it.
        Bytes expected{number++, 0, 0, 0};
        expected.insert(expected.end(), body.begin(), body.end());
        if (c.compressed) {
            CCompressor expander;
            UINT length = 0;
            const BYTE* data =
                expander.Expand(view.payload.data(), static_cast<UINT>(view.payload.size()), length);
            ASSERT_NE(data, nullptr);
            EXPECT_LT(view.payload.size(), expected.size());
            EXPECT_EQ(Bytes(data, data + length), expected);
        } else {
            EXPECT_EQ(view.payload, expected);
        }
        m_physical.CompleteAll();
    }
}

TEST_F(DataLinkTest, NoCompressionOnAMediumThatSaysSo) {
    UseCrc();
    CTestChannel channel(&m_link, 6);
    channel.Queue(Bytes(600, 0));
    EXPECT_FALSE(IsCompressed(m_physical.LastHeader()));
    // Four bytes of CRC and frame header, four of message header, then the 600 zeros unshortened.
    EXPECT_EQ(m_physical.sent.back().size(), 4u + 4 + 600);
}

// ---------------------------------------------------------------------------------------------
// Receiving

TEST_F(DataLinkTest, DeliversInOrderFramesOnlyAndNeverAnEmptyOne) {
    CTestChannel channel(&m_link, 7);
    // Sequence 1 arrives while 0 is expected. It is dropped and not kept for later, which is why
    // the test has to inject sequence 1 again at the end.
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 1, 7), {9}));
    EXPECT_TRUE(channel.received.empty()) << "out of order";
    // This frame has the expected sequence but no payload, so it does not move the expected
    // sequence on. The frame with data that follows uses 0 again and is accepted.
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 7)));
    EXPECT_TRUE(channel.received.empty()) << "empty";
    EXPECT_EQ(m_link.GetNextExpectedSequence(), 0u);
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 7), {1, 2}));
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 7), {1, 2}));
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 1, 7), {3}));
    ASSERT_EQ(channel.received.size(), 2u) << "the duplicate is not delivered";
    EXPECT_EQ(channel.received[0], (Bytes{1, 2}));
    EXPECT_EQ(channel.received[1], (Bytes{3}));
    // A frame for a channel nobody registered still takes its place in the sequence.
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 2, 12), {4}));
    // If the unclaimed frame did not count, the link would go on expecting sequence 2 and turn
    // away whatever followed on the other channels.
    EXPECT_EQ(m_link.GetNextExpectedSequence(), 3u);
}

TEST_F(DataLinkTest, DropsDamagedFrames) {
    UseCrc();
    CTestChannel channel(&m_link, 1);
    Bytes badCrc = m_physical.Frame(MakeHeader(30, 0, 1), {1, 2, 3});
    // Offset 5 is the second payload byte, after two bytes of CRC and two of header. The CRC was
    // computed before the change and no longer fits.
    badCrc[5] ^= 0x10;
    // Claims 15 passes of all-guessed groups: would grow far beyond any frame.
    Bytes bombPayload{0x0F};
    bombPayload.insert(bombPayload.end(), 200, 0xFF);
    // In order: a packet too short for CRC and header, a wrong CRC, a pass count with its high
    // nibble set, a compressed frame without even a pass count, and data that expands too far. The
    // last three have a valid CRC, so it is the expansion that must refuse them.
    const Bytes cases[] = {
        Bytes{0x00, 0x00, 0x1E},
        badCrc,
        m_physical.Frame(MakeHeader(30, 0, 1, true), {0x10, 1, 2}),
        m_physical.Frame(MakeHeader(30, 0, 1, true)),
        m_physical.Frame(MakeHeader(30, 0, 1, true), bombPayload),
    };
    for (const Bytes& packet : cases)
        m_physical.Inject(packet);
    EXPECT_TRUE(channel.received.empty());
    EXPECT_EQ(m_link.GetNextExpectedSequence(), 0u);
    EXPECT_TRUE(m_physical.sent.empty()) << "a damaged frame owes no acknowledge";

    // The intact frame has the same sequence 0 as the dropped ones, which shows that they took no
    // place in the numbering.
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 1), {1, 2, 3}));
    ASSERT_EQ(channel.received.size(), 1u);
}

TEST_F(DataLinkTest, DecompressesACompressedFrame) {
    UseCrc();
    CTestChannel channel(&m_link, 1);
    CCompressor compressor;
    const Bytes original(300, 0xAB);
    UINT length = 0;
    // The pieces of 100 and 200 bytes are packed as one, so the channel receives a single segment
    // of 300.
    const BYTE* packed = compressor.Compress(original.data(), 100, original.data() + 100, 200, length);
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 1, true), Bytes(packed, packed + length)));
    ASSERT_EQ(channel.received.size(), 1u);
    EXPECT_EQ(channel.received[0], original);
}

TEST_F(DataLinkTest, EveryDataFrameOwesAnAcknowledge) {
    UseCrc();
    CTestChannel channel(&m_link, 1);
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 1), {1}));
    ASSERT_EQ(m_physical.sent.size(), 1u);
    // The frame has no payload and uses up no sequence number: the next one after it shows
    // sequence 0 again.
    EXPECT_EQ(m_physical.LastHeader(), MakeHeader(0, 0, 0)) << "acknowledge-only: sequence = next to send";
    m_physical.CompleteAll();
    // Out of order: not delivered, but the acknowledge repeats the last one in order.
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 5, 1), {2}));
    ASSERT_EQ(m_physical.sent.size(), 2u);
    // Sequence 1 was expected, so the acknowledge still names 0. This tells the peer where to go
    // on from.
    EXPECT_EQ(m_physical.LastHeader(), MakeHeader(0, 0, 0));
    m_physical.CompleteAll();
    // An acknowledge-only frame from the peer owes nothing.
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 0)));
    EXPECT_EQ(m_physical.sent.size(), 2u);
}

TEST_F(DataLinkTest, AnOwedAcknowledgeRidesOnTheNextDataFrame) {
    UseCrc();
    CTestChannel channel(&m_link, 1);
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 1), {1}));
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 1, 1), {1}));
    // The first acknowledge is still with the medium; the data frame then carries the newer one.
    channel.Queue(Body(5));
    m_physical.CompleteAll();
    EXPECT_EQ(m_physical.LastHeader(), MakeHeader(1, 0, 1));
    m_physical.CompleteAll();
    // The two are the acknowledge-only frame for sequence 0 and the data frame that carries
    // acknowledge 1. Sending the newer acknowledge on the data frame settles the debt.
    EXPECT_EQ(m_physical.sent.size(), 2u) << "no acknowledge-only frame after the data frame";
}

TEST_F(DataLinkTest, AFrameWhoseAcknowledgeLedToAResetIsNotDeliveredIntoTheNewLink) {
    UseCrc();
    CTestChannel channel(&m_link, 1);
    channel.Queue(Body(3));
    m_physical.CompleteAll();
    channel.onSegmentSent = [&] { m_link.ResetLink(true); };
    // This frame acknowledges our sequence 0 and carries data as well. The acknowledge is handled
    // first and its callback resets the link, which then expects sequence 0, the very number of
    // this frame. Comparing sequences alone would let the old data through, so the link has to
    // notice the reset in between.
    m_physical.Inject(m_physical.Frame(MakeHeader(0, 0, 1), {7}));
    EXPECT_EQ(channel.segmentsSent, 1u);
    EXPECT_TRUE(channel.received.empty());
    EXPECT_EQ(m_link.GetNextExpectedSequence(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Resets

TEST_F(DataLinkTest, AReceivedResetRequestResetsAndIsAnswered) {
    CTestChannel channel(&m_link, 1);
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 1), {1}));
    channel.Queue(Body(3));
    // Taken as a baseline, so that the check below counts just the reset caused by the request.
    const UINT resetsBefore = channel.resets;
    m_physical.Inject(m_physical.Frame(kResetRequest));
    EXPECT_EQ(channel.resets, resetsBefore + 1);
    // The data frame queued above was never completed, yet the answer goes out: a reset does not
    // wait for the medium to finish the old packet.
    EXPECT_EQ(m_physical.LastHeader(), kResetAcknowledge);
    EXPECT_EQ(m_link.GetNextExpectedSequence(), 0u);
    EXPECT_EQ(m_link.GetOutstanding(), 0u);
    // Answering the peer's reset is not reported as the link coming up. That report follows the
    // answer to a request of our own.
    EXPECT_EQ(m_monitor.ups, 0u);
}

TEST_F(DataLinkTest, AResetAcknowledgeWithoutARequestIsIgnored) {
    CTestChannel channel(&m_link, 1);
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 1), {1}));
    const UINT resetsBefore = channel.resets;
    m_physical.Inject(m_physical.Frame(kResetAcknowledge));
    EXPECT_EQ(channel.resets, resetsBefore);
    // A late answer must not disturb a running link: with the numbering restarted here, the peer's
    // next frame, sequence 1, would be out of order.
    EXPECT_EQ(m_link.GetNextExpectedSequence(), 1u);
    EXPECT_EQ(m_monitor.ups, 0u);
    EXPECT_TRUE(m_physical.sent.empty());
}

TEST_F(DataLinkTest, AResetRequestHoldsEverythingUntilAcknowledged) {
    CTestChannel channel(&m_link, 1);
    channel.Queue(Body(3));
    m_physical.CompleteAll();
    m_link.SendResetRequest();
    EXPECT_EQ(m_physical.LastHeader(), kResetRequest);
    // The request also restarts the medium; RestartDone follows when the peer has answered.
    EXPECT_EQ(m_physical.restarts, 1u);
    EXPECT_TRUE(m_link.IsResetPending());
    EXPECT_EQ(channel.resets, 1u);

    const size_t sentBefore = m_physical.sent.size();
    channel.Queue(Body(3));
    m_physical.CompleteAll();
    // Sequence 0 is just what a freshly reset link expects, so it is the pending reset alone that
    // keeps this frame from the channel.
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 1), {5}));
    EXPECT_EQ(m_physical.sent.size(), sentBefore) << "no data while the reset is pending";
    EXPECT_TRUE(channel.received.empty());

    // Unanswered: the request goes again after the frame time-out.
    Advance(kTimeout + 100);
    EXPECT_EQ(m_physical.sent.size(), sentBefore + 1);
    EXPECT_EQ(m_physical.LastHeader(), kResetRequest);
    m_physical.CompleteAll();

    m_physical.Inject(m_physical.Frame(kResetAcknowledge));
    EXPECT_FALSE(m_link.IsResetPending());
    EXPECT_EQ(m_monitor.ups, 1u);
    channel.Queue(Body(3));
    // After the answer both numberings start afresh: sequence 0, acknowledge 30.
    EXPECT_EQ(m_physical.LastHeader(), MakeHeader(30, 0, 1));
}

TEST_F(DataLinkTest, AResetRequestedFromACallbackRunsWhenThePumpEnds) {
    CTestChannel channel(&m_link, 1);
    // The request is made while the link is still handling the frame it has just delivered.
    // Restarting the numbering at this point would change it under the running code, so the link
    // carries out the request later.
    channel.onReceive = [&](const Bytes&) {
        m_link.SendResetRequest();
        EXPECT_FALSE(m_link.IsResetPending()) << "deferred while the pump runs";
    };
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 1), {1}));
    // The deferred request has been carried out by the time Inject returns, so the caller need not
    // pump again.
    EXPECT_TRUE(m_link.IsResetPending());
    EXPECT_EQ(m_physical.LastHeader(), kResetRequest);
}

TEST(DataLinkPairTest, ResetRequestsCrossingEachOtherBringTheLinkUpOnBothEnds) {
    NPlatform::CFakeClock clock{1000};
    NPlatform::CScopedClock scoped{clock};
    CLossyWire wire;
    CCommDataLink a(&wire.A());
    CCommDataLink b(&wire.B());
    CTestMonitor monitorA(&a);
    CTestMonitor monitorB(&b);
    CTestChannel channelA(&a, 2);
    CTestChannel channelB(&b, 2);
    a.SendResetRequest();
    b.SendResetRequest();
    // Both ends receive a request while their own is unanswered. Each has to answer it and still
    // wait for its own answer; refusing or starting over would leave the two asking in turn. The
    // limit is 60000 ms of fake time.
    ASSERT_TRUE(RunUntil(
        clock, wire, [&] { return !a.IsResetPending() && !b.IsResetPending(); }, 60000));
    EXPECT_EQ(monitorA.ups, 1u);
    EXPECT_EQ(monitorB.ups, 1u);

    // A message in each direction proves that both ends agree on the numbering after the crossing
    // resets.
    channelA.Queue(Body(4));
    channelB.Queue(Body(5));
    ASSERT_TRUE(RunUntil(
        clock, wire, [&] { return channelA.received.size() == 1 && channelB.received.size() == 1; }, 60000));
}

// ---------------------------------------------------------------------------------------------
// Stream mode and keep-alive

TEST_F(DataLinkTest, StreamModeDropsDataFramesButObeysControlFrames) {
    CTestChannel channel(&m_link, 1);
    m_link.SendResetRequest();
    // Entering stream mode settles the pending reset without an answer from the peer and counts as
    // the link coming up.
    m_link.SetStreamMode(true);
    EXPECT_FALSE(m_link.IsResetPending()) << "a stream needs no frame reset";
    EXPECT_EQ(m_monitor.ups, 1u);
    m_link.SetStreamMode(true);
    EXPECT_EQ(m_monitor.ups, 1u) << "only the switch into stream mode counts";

    // Gets the reset request sent above off the medium, so that it does not stand in the way of
    // the checks below.
    m_physical.CompleteAll();
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 1), {1}));
    EXPECT_TRUE(channel.received.empty());
    EXPECT_EQ(m_link.GetNextExpectedSequence(), 0u);

    const UINT resetsBefore = channel.resets;
    m_physical.Inject(m_physical.Frame(kResetRequest));
    EXPECT_EQ(channel.resets, resetsBefore + 1);
    // Control frames are still obeyed in stream mode, and the reset request is answered without
    // leaving that mode.
    EXPECT_EQ(m_physical.LastHeader(), kResetAcknowledge);
    EXPECT_TRUE(m_link.IsStreamMode());
}

TEST_F(DataLinkTest, KeepAlivePollsAfterFiveSecondsWithoutACompletedSend) {
    CTestChannel channel(&m_link, 1);
    channel.Queue(Body(2));
    m_physical.CompleteAll();
    const size_t sentBefore = m_physical.sent.size();
    Advance(4900);
    EXPECT_EQ(m_physical.sent.size(), sentBefore);
    // The clock passes from 4900 to 5100 ms after the completed send, so the period of five
    // seconds ends within this step.
    Advance(200);
    ASSERT_EQ(m_physical.sent.size(), sentBefore + 1);
    // The poll is header 0x03FE with its low byte first. The CRC bytes stay zero, as this medium
    // needs none.
    EXPECT_EQ(m_physical.sent.back(), (Bytes{0, 0, 0xFE, 0x03}));

    // Completed within the frame time-out: no expiry, and the next poll 5 s later.
    m_physical.CompleteAll();
    Advance(kTimeout + 100);
    EXPECT_EQ(m_link.GetExpiryCount(), 0u);
    EXPECT_EQ(m_physical.sent.size(), sentBefore + 1);
    // The first poll was completed at 5100 ms, which makes the next one due at 10100 ms. This step
    // takes the clock from 6200 to 10200.
    Advance(4000);
    EXPECT_EQ(m_physical.sent.size(), sentBefore + 2);
}

TEST_F(DataLinkTest, NoPollWhereTheMediumForbidsIt) {
    m_physical.allowsPoll = false;
    CTestChannel channel(&m_link, 1);
    channel.Queue(Body(2));
    m_physical.CompleteAll();
    const size_t sentBefore = m_physical.sent.size();
    // Long enough for several keep-alive periods, so a poll that was merely late would show.
    Advance(20000);
    EXPECT_EQ(m_physical.sent.size(), sentBefore);
}

TEST_F(DataLinkTest, KeepAliveContinuesInStreamMode) {
    m_link.SetStreamMode(true);
    Advance(5100);
    EXPECT_EQ(m_physical.LastHeader(), kPoll);
}

// ---------------------------------------------------------------------------------------------
// Time-outs and loss

TEST_F(DataLinkTest, ASilentMediumIsReportedLostAtEveryThirdExpiry) {
    // The monitor lets the link go on at the reports before this count and gives up at the twelfth
    // expiry.
    m_monitor.giveUpAt = 12;
    CTestChannel channel(&m_link, 1);
    channel.Queue(Body(2));
    // The send never completes: every frame time-out sends the frame again.
    Advance(20 * (kTimeout + 100));
    // The count is reported at every third expiry and runs on between reports, so the monitor sees
    // 3, 6, 9 and 12 rather than 3 four times.
    EXPECT_EQ(m_monitor.lost, (std::vector<DWORD>{3, 6, 9, 12}));
    EXPECT_TRUE(m_link.IsLost());
    const size_t sentAtLoss = m_physical.sent.size();
    // Expiries 1 to 11 each repeat the frame; the twelfth ends in giving up and sends nothing.
    EXPECT_EQ(sentAtLoss, 12u) << "the first send and 11 repeats";
    Advance(10 * (kTimeout + 100));
    EXPECT_EQ(m_physical.sent.size(), sentAtLoss) << "a lost link stays silent";

    m_link.ResetLink(true);
    EXPECT_FALSE(m_link.IsLost());
}

TEST(DataLinkPairTest, APeerThatNeverAnswersIsReportedLostAtEveryThirdExpiry) {
    NPlatform::CFakeClock clock{1000};
    NPlatform::CScopedClock scoped{clock};
    // This test has no fixture to do it, so it sets the shared time-out itself and restores it in
    // its last line. The checks in between use EXPECT, which does not leave the test early.
    CCommDataLink::SetFrameTimeout(1000);
    CLossyWire wire;
    wire.SetRates(0, {1.0, 0, 0, 0});
    CCommDataLink a(&wire.A());
    CCommDataLink b(&wire.B());
    CTestMonitor monitor(&a);
    monitor.giveUpAt = 12;
    CTestChannel channel(&a, 1);
    channel.Queue(Body(2));
    EXPECT_TRUE(RunUntil(
        clock, wire, [&] { return a.IsLost(); }, 60000));
    EXPECT_EQ(monitor.lost, (std::vector<DWORD>{3, 6, 9, 12}));
    CCommDataLink::SetFrameTimeout(CCommDataLink::kDefaultFrameTimeoutMs);
}

TEST_F(DataLinkTest, AReleasedFrameStartsTheExpiryCountAgain) {
    UseCrc();
    CTestChannel channel(&m_link, 1);
    channel.Queue(Body(2));
    m_physical.CompleteAll();
    Advance(kTimeout + 100);
    Advance(kTimeout + 100);
    // Two expiries, one short of the first report to the monitor.
    EXPECT_EQ(m_link.GetExpiryCount(), 2u);
    m_physical.CompleteAll();
    m_physical.Inject(m_physical.Frame(MakeHeader(0, 0, 0)));
    EXPECT_EQ(m_link.GetExpiryCount(), 0u);
    EXPECT_EQ(channel.segmentsSent, 1u);
    // No data frame is outstanding any more. Had the count stayed at 2, a single further expiry
    // would have reached 3 and been reported.
    Advance(5 * kTimeout);
    EXPECT_TRUE(m_monitor.lost.empty());
}

TEST_F(DataLinkTest, AnExpiryGoesBackToTheOldestUnacknowledgedFrame) {
    UseCrc();
    CTestChannel channel(&m_link, 1);
    for (int i = 0; i < 4; ++i) {
        // The seed differs from frame to frame, so the payload check at the end can tell which one
        // was repeated.
        channel.Queue(Body(3, static_cast<BYTE>(i)));
        m_physical.CompleteAll();
    }
    // Releases sequence 0, which leaves 1, 2 and 3 unacknowledged. The repeat must start at 1, not
    // at the first frame ever sent.
    m_physical.Inject(m_physical.Frame(MakeHeader(0, 0, 0)));
    m_physical.CompleteAll();
    const size_t before = m_physical.sent.size();
    Advance(kTimeout + 100);
    m_physical.CompleteAll();
    m_physical.CompleteAll();
    m_physical.CompleteAll();
    ASSERT_EQ(m_physical.sent.size(), before + 3);
    for (UINT i = 0; i < 3; ++i)
        EXPECT_EQ(SequenceOf(View(m_physical.sent[before + i]).header), i + 1);
    // Sequence 1 was the second packet recorded, hence index 1. The repeat must carry the same
    // payload under the same number.
    EXPECT_EQ(View(m_physical.sent[before]).payload, View(m_physical.sent[1]).payload);
}

TEST_F(DataLinkTest, AnExpiryAfterAPollStillResendsUnacknowledgedFrames) {
    UseCrc();
    // The keep-alive poll goes out before the frame time-out ends; the frame is still unacknowledged.
    CCommDataLink::SetFrameTimeout(8000);
    CTestChannel channel(&m_link, 1);
    channel.Queue(Body(3));
    m_physical.CompleteAll();
    Advance(5100);
    ASSERT_EQ(m_physical.LastHeader(), kPoll);
    m_physical.CompleteAll();
    // The clock now stands at 8100 ms after the data frame. Its time-out of 8000 ms counts from
    // that frame; had the poll at about 5000 ms started it anew, nothing would be repeated yet.
    Advance(3000);
    EXPECT_EQ(SequenceOf(m_physical.LastHeader()), 0u) << "the oldest frame is sent again, not another poll";
    EXPECT_NE(m_physical.LastHeader(), kPoll);
}

TEST_F(DataLinkTest, AnAcknowledgeDuringGoBackNEndsTheRoundAtTheNewBase) {
    UseCrc();
    CTestChannel channel(&m_link, 1);
    for (int i = 0; i < 5; ++i) {
        channel.Queue(Body(3));
        m_physical.CompleteAll();
    }
    Advance(kTimeout + 100);
    ASSERT_EQ(SequenceOf(m_physical.LastHeader()), 0u);
    // Counted after the expiry, so it includes the repeat of sequence 0 that is still with the
    // medium.
    const size_t before = m_physical.sent.size();
    // The peer had them all; only its acknowledges were lost.
    m_physical.Inject(m_physical.Frame(MakeHeader(4, 0, 0)));
    // An acknowledge covers all frames up to its number: 4 releases the sequences 0 to 4 together.
    EXPECT_EQ(channel.segmentsSent, 5u);
    // Completing the repeated frame would normally send sequence 1 next. The round has to notice
    // that the frames 1 to 4 were released in the meantime.
    m_physical.CompleteAll();
    EXPECT_EQ(m_physical.sent.size(), before) << "nothing acknowledged is sent again";
    EXPECT_EQ(m_link.GetOutstanding(), 0u);
}

TEST_F(DataLinkTest, ALostPollIsRepeatedAfterTheFrameTimeOut) {
    CTestChannel channel(&m_link, 1);
    channel.Queue(Body(2));
    m_physical.CompleteAll();
    Advance(5100);
    ASSERT_EQ(m_physical.LastHeader(), kPoll);
    const size_t before = m_physical.sent.size();
    // The poll is left uncompleted on purpose. It falls under the frame time-out like a data
    // frame, so it is repeated after one second and counts as an expiry.
    Advance(kTimeout + 100);
    EXPECT_EQ(m_physical.sent.size(), before + 1);
    EXPECT_EQ(m_physical.LastHeader(), kPoll);
    EXPECT_EQ(m_link.GetExpiryCount(), 1u);
}

TEST_F(DataLinkTest, AMediumErrorIsReportedOnTheNextPump) {
    m_physical.error = true;
    m_monitor.giveUp = true;
    CTestChannel channel(&m_link, 1);
    channel.Queue(Body(2));
    // The reported count is 0 because no time-out was involved. The error is found before anything
    // is sent, and giving up at this first report keeps the message off the medium.
    EXPECT_EQ(m_monitor.lost, std::vector<DWORD>{0});
    EXPECT_TRUE(m_physical.sent.empty());
}

TEST_F(DataLinkTest, ADisconnectDropsTheFramesOfTheDroppedMessages) {
    CTestChannel channel(&m_link, 1);
    channel.Queue(Body(2));
    channel.Queue(Body(2));
    m_physical.Disconnect();
    EXPECT_EQ(m_link.GetOutstanding(), 0u);
    EXPECT_EQ(channel.QueuedNotSent(), 0u);
    const size_t before = m_physical.sent.size();
    Advance(3 * kTimeout);
    // The disconnect leaves a reset pending, so reset requests may go out during these three
    // time-outs. They carry the control sequence; a data sequence would mean that an old frame was
    // repeated.
    for (size_t i = before; i < m_physical.sent.size(); ++i)
        EXPECT_EQ(SequenceOf(View(m_physical.sent[i]).header), kControlSequence)
            << "no data frame sent again";
}

TEST_F(DataLinkTest, ADisconnectKeepsAPendingResetRequest) {
    m_link.SendResetRequest();
    m_physical.CompleteAll();
    m_physical.Disconnect();
    EXPECT_TRUE(m_link.IsResetPending());
    // The answer timer outlives the disconnect, so the request is repeated although no connect was
    // reported.
    Advance(kTimeout + 100);
    EXPECT_EQ(m_physical.LastHeader(), kResetRequest);
}

TEST_F(DataLinkTest, AnIdleHealthyLinkOnAMediumThatCompletesAtOnceCountsNoExpiry) {
    // The completion now arrives before the link's own call to Send has returned. The link must
    // not start waiting for a packet that is already done, or every idle poll would end in an
    // expiry.
    m_physical.completeInSend = true;
    CTestChannel channel(&m_link, 1);
    channel.Queue(Body(2));
    // Removes the data frame, so that what is recorded from here on should be polls alone.
    m_physical.sent.clear();
    // One hour in steps of 100 ms, about 720 keep-alive periods of five seconds. A count that
    // crept up by one per poll would have reached the monitor long before the end.
    Advance(3600 * 1000);
    EXPECT_TRUE(m_monitor.lost.empty());
    EXPECT_EQ(m_link.GetExpiryCount(), 0u);
    // The keep-alive went out all along: one poll per keep-alive period.
    EXPECT_GE(m_physical.sent.size(), 3600u * 1000 / CCommDataLink::kKeepAliveMs - 1);
    for (const Bytes& packet : m_physical.sent)
        ASSERT_EQ(View(packet).header, kPoll);
}

TEST_F(DataLinkTest, AMediumThatCannotTakeAPacketHoldsTheFramesBack) {
    CTestChannel channel(&m_link, 1);
    m_physical.canSend = false;
    channel.Queue(Body(2));
    channel.Queue(Body(3));
    EXPECT_TRUE(m_physical.sent.empty());
    // The link asks the medium before it takes a segment from the channel. Filling a frame first
    // would use up a sequence number for something that cannot go.
    EXPECT_EQ(m_link.GetOutstanding(), 0u) << "nothing was filled that could not go";
    m_physical.canSend = true;
    // Setting the field tells the link nothing, so the test has to start the sending itself.
    m_link.Pump();
    m_physical.CompleteAll();
    m_physical.CompleteAll();
    EXPECT_EQ(channel.segmentsSent, 2u);
}

TEST_F(DataLinkTest, ASegmentLongerThanAFrameIsNeverSentAndTheLinkIsReset) {
    CTestChannel channel(&m_link, 1);
    // The body alone is one byte over the limit, even before the message header is added.
    channel.Queue(Body(kMaxPayload + 1));
    ASSERT_FALSE(m_physical.sent.empty());
    for (const Bytes& packet : m_physical.sent)
        EXPECT_EQ(SequenceOf(View(packet).header), kControlSequence) << "no data frame";
    EXPECT_EQ(m_physical.LastHeader(), kResetRequest);
    // The segment can be neither sent nor skipped without breaking the message, so the link drops
    // it by way of a full reset exchange.
    EXPECT_TRUE(m_link.IsResetPending());
    EXPECT_EQ(channel.QueuedNotSent(), 0u) << "the channel heard of the reset and dropped its message";
}

TEST_F(DataLinkTest, AfterAReconnectNoDataIsTakenOrSentUntilTheUnitAnswersTheReset) {
    CTestChannel channel(&m_link, 1);
    m_physical.Disconnect();
    // The disconnect itself makes a reset pending, as frames may have been lost with the
    // connection and the two numberings may no longer agree.
    EXPECT_TRUE(m_link.IsResetPending());
    m_physical.Connect();
    ASSERT_EQ(m_physical.LastHeader(), kResetRequest) << "asked at once, not after a time-out";
    EXPECT_EQ(m_physical.restarts, 1u);
    m_physical.CompleteAll();

    // The unit still sends from its old numbering: a continuation is not taken for a message.
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 1), Body(5)));
    // Held back like the frame just injected. That one has sequence 0, the number this link
    // expects, so only the pending reset stops it.
    channel.Queue(Body(4));
    EXPECT_TRUE(channel.received.empty());
    EXPECT_EQ(m_physical.LastHeader(), kResetRequest) << "nothing sent before the answer";

    const UINT resets = channel.resets;
    m_physical.Inject(m_physical.Frame(kResetAcknowledge));
    EXPECT_FALSE(m_link.IsResetPending());
    EXPECT_EQ(m_monitor.ups, 1u);
    EXPECT_EQ(m_physical.restartsDone, 1u) << "the medium keeps the connection";
    // The answer resets the channels once more, which clears what was queued or half received
    // while the link was waiting.
    EXPECT_EQ(channel.resets, resets + 1);
    m_physical.Inject(m_physical.Frame(MakeHeader(30, 0, 1), Body(5)));
    // The same frame that was dropped above is accepted now that the reset has been answered.
    EXPECT_EQ(channel.received.size(), 1u);
}

TEST_F(DataLinkTest, AUnitGoneForGoodIsGivenUpAtTwelveExpiriesAcrossReconnects) {
    m_monitor.giveUpAt = 12;
    CTestChannel channel(&m_link, 1);
    channel.Queue(Body(2));
    m_physical.CompleteAll();
    // The connection fails again and again: each attempt is a disconnect (the connect comes
    // to nothing), while the answer timer of the reset exchange keeps running.
    for (int second = 0; second < 120 && !m_link.IsLost(); ++second) {
        // One round lasts 400 + 600 = 1000 ms, just the time-out. If a disconnect or connect
        // started the timer or the expiry count again, the twelfth expiry would not be reached.
        m_physical.Disconnect();
        Advance(400);
        m_physical.Connect();
        m_physical.CompleteAll();
        Advance(600);
    }
    EXPECT_TRUE(m_link.IsLost());
    EXPECT_EQ(m_monitor.lost, (std::vector<DWORD>{3, 6, 9, 12}));
    const size_t asked = m_monitor.lost.size();
    // Further disconnects and connects must neither revive the link nor ask the monitor again.
    for (int i = 0; i < 10; ++i) {
        m_physical.Disconnect();
        m_physical.Connect();
        Advance(kTimeout);
    }
    EXPECT_EQ(m_monitor.lost.size(), asked) << "given up means silent";
}

TEST_F(DataLinkTest, ConnectAndDisconnectReachTheChannels) {
    CTestChannel channel(&m_link, 1);
    m_link.SetStreamMode(true);
    m_physical.Connect();
    EXPECT_EQ(channel.connects, 1u);
    const UINT resetsBefore = channel.resets;
    m_physical.Disconnect();
    EXPECT_EQ(channel.resets, resetsBefore + 1);
    // A disconnect ends stream mode, so the next connection starts with frames and a reset
    // exchange.
    EXPECT_FALSE(m_link.IsStreamMode());
}

// ---------------------------------------------------------------------------------------------
// Registration

TEST_F(DataLinkTest, ChannelsAndMonitorLeaveTheLinkWhenDestroyed) {
    {
        CTestChannel channel(&m_link, 40);
        // Channel numbers have five bits in the header, so 40 does not fit. It becomes 0 rather
        // than its low five bits, which would be 8.
        EXPECT_EQ(channel.GetChannelNumber(), 0u);
        EXPECT_EQ(m_link.GetChannel(0), &channel);
    }
    // The channel's destructor has removed it from the link, so no later frame is handed to a dead
    // object.
    EXPECT_EQ(m_link.GetChannel(0), nullptr);

    CTestChannel first(&m_link, 3);
    // Registering a number again replaces the earlier channel, which is told that it is no longer
    // attached.
    CTestChannel second(&m_link, 3);
    EXPECT_FALSE(first.IsAttached());
    EXPECT_EQ(m_link.GetChannel(3), &second);

    auto monitor = std::make_unique<CTestMonitor>(&m_link);
    EXPECT_EQ(m_link.GetMonitor(), monitor.get());
    EXPECT_FALSE(m_monitor.IsAttached());
    monitor.reset();
    // The monitor replaced earlier does not come back when its successor goes; the link is left
    // without one.
    EXPECT_EQ(m_link.GetMonitor(), nullptr);
}

TEST(DataLinkLifetimeTest, ChannelsOutlivingTheirLinkAreDetached) {
    CCapturePhysical physical;
    auto link = std::make_unique<CCommDataLink>(&physical);
    CTestChannel channel(link.get(), 1);
    CTestMonitor monitor(link.get());
    // Here the link goes first. It has to detach the channel and the monitor, because their own
    // destructors run later and must not reach into a link that no longer exists.
    link.reset();
    EXPECT_FALSE(channel.IsAttached());
    EXPECT_FALSE(monitor.IsAttached());
}
