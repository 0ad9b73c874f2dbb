// The transport in packet mode: segments as they reach the medium, reassembly of what arrives,
// the send queue and its limits, link resets, and stream-mode reassembly fed by hand.
#include "TransportTestSupport.h"

#include "LossyPhysical.h"
#include "link/CommDataLink.h"
#include "link/CommFrame.h"
#include "link/CommPhysicalLocal.h"
#include "link/CommTransport.h"
#include "link/Crc16.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

using namespace NTransportTest;
using NCommFrame::MakeHeader;

namespace {

// A medium driven by hand, local so that no stream is made: it keeps what it is given and
// completes sends only when told.
class CHandPhysical : public CCommPhysical {
public:
    bool NoCrc() const override { return noCrc; }
    bool NoCompression() const override { return true; }
    bool IsLocal() const override { return true; }
    // The pieces are joined into one packet, so the tests see a frame as it would lie on the
    // medium. Nothing is completed here: the link hears of the end of a send only through
    // Complete, which lets a test stop between two segments.
    bool Send(const void* header, UINT headerLength, const void* piece1, UINT length1, const void* piece2,
              UINT length2) override {
        sent.push_back(NLinkTest::JoinPieces(header, headerLength, piece1, length1, piece2, length2));
        ++pending;
        return true;
    }
    // Cancelled sends are forgotten, so a later CompleteAll reports no completion for them.
    void CancelSend() override { pending = 0; }

    void Complete() {
        // The count goes down before the link is told, because the notification can make the link
        // call Send again at once, and that raises it. A test must not call this with nothing
        // pending: the count is unsigned and would wrap.
        --pending;
        NotifySendComplete();
    }
    // Completes sends until the link has nothing more to say.
    void CompleteAll() {
        // The count is read again after each completion, since completing one frame usually brings
        // the next. The loop ends when a completion leads to no further Send.
        while (pending > 0)
            Complete();
    }
    // Plays the unit's side: the frame is built with the CRC setting the medium has now, copied
    // into the buffer the link lends, and handed over with its length. The copy checks no bound,
    // so a payload must fit that buffer; the longest one used here is 1029 bytes.
    void Inject(WORD header, const Bytes& payload = {}) {
        const Bytes packet = NLinkTest::PeerFrame(header, payload, noCrc);
        BYTE* slot = AcquireReceiveBuffer();
        ASSERT_NE(slot, nullptr);
        std::copy(packet.begin(), packet.end(), slot);
        DeliverReceived(static_cast<UINT>(packet.size()));
    }
    // The payloads of the data frames sent so far.
    std::vector<Bytes> Payloads() const {
        std::vector<Bytes> out;
        for (const Bytes& packet : sent) {
            // The header word lies in bytes 2 and 3, low byte first, and the payload starts at
            // byte 4. Control frames and frames with nothing after the header are skipped. No
            // segment of a message is lost that way, as even an empty body sends its id byte.
            const WORD header = static_cast<WORD>(packet[2] | (packet[3] << 8));
            if (NCommFrame::SequenceOf(header) != NCommFrame::kControlSequence && packet.size() > 4)
                out.emplace_back(packet.begin() + 4, packet.end());
        }
        return out;
    }

    // Tests set this to false when they need segments to stay in flight after the medium has
    // completed them, until an acknowledge is injected.
    bool noCrc = true;
    UINT pending = 0;
    // Whole packets, headers included, are kept until a test clears them. Payloads reads from the
    // start of this list, so a test clears it first when it wants to see only what comes next.
    std::vector<Bytes> sent;
};

constexpr UINT kChannel = 3;

class TransportTest : public testing::Test {
protected:
    // A data frame of our channel as the unit would send it, next in sequence.
    void Receive(const Bytes& segment) {
        // The sequence number must be the one the link expects next, so it moves on with each
        // frame, also when the transport refuses the segment. After a link reset the test has to
        // set it back to 0.
        m_physical.Inject(MakeHeader(30, m_rxSequence, kChannel), segment);
        m_rxSequence = NCommFrame::NextSequence(m_rxSequence);
    }
    // A message cut into segments the way the transport cuts them.
    static std::vector<Bytes> Segments(BYTE id, const Bytes& body) {
        std::vector<Bytes> out;
        const auto length = static_cast<UINT>(body.size());
        Bytes first{id};
        // Only a body above 1024 bytes has its length in the first segment, as four bytes after
        // the id, low byte first. A body of 1024 gives one segment of 1 + 1024 = 1025 bytes; a
        // body of 1025 gives 1 + 4 + 1024 = 1029 bytes and then a segment of 1.
        if (length > CCommTransport::kSegmentSize)
            for (int i = 0; i < 4; ++i)
                first.push_back(static_cast<BYTE>(length >> (8 * i)));
        // This offset counts body bytes only, not the id and length in front. For an empty body it
        // stays 0, the loop below does not run, and the single segment is the id alone.
        size_t at = std::min<size_t>(body.size(), CCommTransport::kSegmentSize);
        first.insert(first.end(), body.begin(), body.begin() + static_cast<long>(at));
        out.push_back(first);
        while (at < body.size()) {
            const size_t piece = std::min<size_t>(body.size() - at, CCommTransport::kSegmentSize);
            out.emplace_back(body.begin() + static_cast<long>(at),
                             body.begin() + static_cast<long>(at + piece));
            at += piece;
        }
        return out;
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse: the link holds a pointer to the medium and the transport one to the link, so each
    // must outlive what is declared after it and uses it.
    NPlatform::CFakeClock m_clock{5000};
    NPlatform::CScopedClock m_scopedClock{m_clock};
    CLogLines m_log;
    CHandPhysical m_physical;
    CCommDataLink m_link{&m_physical};
    CRecordingTransport m_transport{&m_link, kChannel};
    UINT m_rxSequence = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Segmentation

struct SSegmentCase {
    UINT bodySize;
    // Sizes as they go into frames, so the first one includes the id byte and, for a long body,
    // the four length bytes.
    std::vector<size_t> segmentSizes;
};

TEST_F(TransportTest, CutsABodyIntoSegmentsWithTheShortOrLongHeader) {
    // The sizes lie on both sides of the 1024-byte limit and of whole multiples of it. For 3073
    // the first segment carries 1024 body bytes behind 5 header bytes, two more carry 1024 each,
    // and the last carries the 1 byte left.
    const SSegmentCase cases[] = {
        {0, {1}},
        {1, {2}},
        {1023, {1024}},
        {1024, {1025}},
        {1025, {1029, 1}},
        {2048, {1029, 1024}},
        {3073, {1029, 1024, 1024, 1}},
    };
    BYTE id = 10;
    for (const SSegmentCase& c : cases) {
        SCOPED_TRACE(c.bodySize);
        m_physical.sent.clear();
        const Bytes body = Body(c.bodySize, id);
        ASSERT_TRUE(m_transport.SendMessage(id, body.data(), c.bodySize));
        // The sends are completed while the body is still in scope, because the transport works
        // from the caller's memory and names that same address when it reports the message sent.
        m_physical.CompleteAll();

        const std::vector<Bytes> payloads = m_physical.Payloads();
        std::vector<size_t> sizes;
        for (const Bytes& p : payloads)
            sizes.push_back(p.size());
        EXPECT_EQ(sizes, c.segmentSizes);
        EXPECT_EQ(payloads, Segments(id, body));
        ASSERT_FALSE(m_transport.sent.empty());
        EXPECT_EQ(m_transport.sent.back().id, id);
        // This compares addresses, not contents: the caller gets back the very pointer it passed
        // and can use it to find the buffer to free.
        EXPECT_EQ(m_transport.sent.back().data, body.data());
        EXPECT_EQ(m_transport.sent.back().length, c.bodySize);
        ++id;
    }
    EXPECT_EQ(m_transport.sent.size(), std::size(cases));
    EXPECT_EQ(m_transport.GetQueuedCount(), 0u);
}

// A body of 1025 bytes makes two segments. Only one frame is with the medium at a time, so the
// first completion brings out the second segment and the pending count is 1 again; the second
// completion reports the message.
TEST_F(TransportTest, AMessageCountsAsSentOnlyWhenItsLastSegmentIsDelivered) {
    const Bytes body = Body(1025);
    m_transport.SendMessage(4, body.data(), 1025);
    ASSERT_EQ(m_physical.pending, 1u);
    m_physical.Complete();
    EXPECT_TRUE(m_transport.sent.empty());
    ASSERT_EQ(m_physical.pending, 1u);
    m_physical.Complete();
    ASSERT_EQ(m_transport.sent.size(), 1u);
}

TEST_F(TransportTest, SixtyFourMessagesFitTheQueueAndTheSixtyFifthIsRefusedAndReported) {
    const Bytes body = Body(10);
    for (int i = 0; i < 64; ++i) {
        EXPECT_FALSE(m_transport.IsQueueFull());
        ASSERT_TRUE(m_transport.SendMessage(static_cast<BYTE>(i), body.data(), 10));
    }
    EXPECT_TRUE(m_transport.IsQueueFull());
    // The first message is already with the medium but still counts, since a message leaves the
    // queue only when its last segment is done.
    EXPECT_EQ(m_transport.GetQueuedCount(), 64u);

    const Bytes extra = Body(3);
    EXPECT_FALSE(m_transport.SendMessage(99, extra.data(), 3));
    // The refused message itself is reported dropped, not the oldest one waiting, and the report
    // has come by the time SendMessage returns false. A caller that frees buffers in the report
    // must not free them again on the false result.
    ASSERT_EQ(m_transport.dropped.size(), 1u);
    EXPECT_EQ(m_transport.dropped[0].id, 99);
    EXPECT_EQ(m_transport.dropped[0].data, extra.data());
    EXPECT_EQ(m_transport.dropped[0].length, 3u);
    EXPECT_EQ(m_log.Count("queue full"), 1u);

    m_physical.CompleteAll();
    ASSERT_EQ(m_transport.sent.size(), 64u);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(m_transport.sent[i].id, i);
    EXPECT_FALSE(m_transport.IsQueueFull());
    // The ring has wrapped: the queue keeps working past its end.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(m_transport.SendMessage(static_cast<BYTE>(i), body.data(), 10));
    m_physical.CompleteAll();
    EXPECT_EQ(m_transport.sent.size(), 74u);
}

TEST_F(TransportTest, ALinkResetReportsEveryQueuedMessageDroppedOldestFirst) {
    const Bytes a = Body(5), b = Body(2000), c = Body(0);
    m_transport.SendMessage(1, a.data(), 5);
    m_transport.SendMessage(2, b.data(), 2000);
    m_transport.SendMessage(3, c.data(), 0);

    // Message 1 has its frame with the medium and no completion has come, so it counts as
    // undelivered and is reported dropped along with the two that were still waiting.
    m_link.ResetLink(true);

    ASSERT_EQ(m_transport.dropped.size(), 3u);
    EXPECT_EQ(m_transport.dropped[0].id, 1);
    EXPECT_EQ(m_transport.dropped[0].data, a.data());
    EXPECT_EQ(m_transport.dropped[1].id, 2);
    EXPECT_EQ(m_transport.dropped[2].id, 3);
    EXPECT_TRUE(m_transport.sent.empty());
    EXPECT_EQ(m_transport.GetQueuedCount(), 0u);

    // The next message starts afresh with a first segment.
    m_physical.sent.clear();
    m_transport.SendMessage(5, a.data(), 5);
    m_physical.CompleteAll();
    EXPECT_EQ(m_physical.Payloads(), Segments(5, a));
}

TEST_F(TransportTest, AMessageSentFromOnMessageDroppedGoesIntoTheEmptiedQueue) {
    const Bytes a = Body(5);
    const Bytes again = Body(7);
    m_transport.SendMessage(1, a.data(), 5);
    m_transport.SendMessage(2, a.data(), 5);
    // The new message is sent while message 2 has yet to be reported. Two drops and one queued
    // message afterwards show that the reset neither reports the new message as dropped nor loses
    // it. Its body is declared outside the callback because the transport reads it later.
    m_transport.onDropped = [&](BYTE id) {
        if (id == 1)
            m_transport.SendMessage(9, again.data(), 7);
    };
    m_physical.sent.clear();
    m_link.ResetLink(true);
    EXPECT_EQ(m_transport.dropped.size(), 2u);
    EXPECT_EQ(m_transport.GetQueuedCount(), 1u);
    m_physical.CompleteAll();
    EXPECT_EQ(m_physical.Payloads(), Segments(9, again));
}

TEST_F(TransportTest, ALinkResetAbortsAMessageBeingReceivedIntoABuffer) {
    const Bytes body = Body(2000);
    // Only the first segment arrives, 1024 bytes of the 2000 declared, so the message stays open
    // until the reset.
    Receive(Segments(6, body)[0]);
    ASSERT_TRUE(m_transport.IsReceiving());

    m_link.ResetLink(true);
    ASSERT_EQ(m_transport.aborted.size(), 1u);
    EXPECT_EQ(m_transport.aborted[0].id, 6);
    EXPECT_EQ(m_transport.aborted[0].data, m_transport.inbox.data());
    // The length reported is the whole length the header declared, not the 1024 bytes that had
    // arrived.
    EXPECT_EQ(m_transport.aborted[0].length, 2000u);
    EXPECT_FALSE(m_transport.IsReceiving());
    EXPECT_TRUE(m_transport.messages.empty());

    // What comes next is a new message, not the rest of the old one.
    m_rxSequence = 0;
    for (const Bytes& segment : Segments(7, Body(30)))
        Receive(segment);
    ASSERT_EQ(m_transport.messages.size(), 1u);
    EXPECT_EQ(m_transport.messages[0], (SMessage{7, Body(30), true}));
}

TEST_F(TransportTest, WithoutAReceiveBufferNothingIsAbortedOnReset) {
    // The channel gives no buffer for this message, so there is none to hand back, and the reset
    // ends the reception without a report.
    m_transport.buffer = false;
    Receive(Segments(6, Body(2000))[0]);
    m_link.ResetLink(true);
    EXPECT_TRUE(m_transport.aborted.empty());
    EXPECT_FALSE(m_transport.IsReceiving());
}

// ---------------------------------------------------------------------------------------------
// Packet-mode reassembly

TEST_F(TransportTest, ReassemblesSegmentsIntoTheBufferTheChannelGives) {
    for (UINT size : {0u, 1u, 1024u, 1025u, 2048u, 5000u}) {
        SCOPED_TRACE(size);
        m_transport.messages.clear();
        const Bytes body = Body(size, static_cast<BYTE>(size));
        for (const Bytes& segment : Segments(42, body))
            Receive(segment);
        ASSERT_EQ(m_transport.messages.size(), 1u);
        // An empty body is delivered without a buffer, which is why the buffered flag is expected
        // to be false for size 0 and true for the others.
        EXPECT_EQ(m_transport.messages[0], (SMessage{42, body, size != 0}));
        EXPECT_FALSE(m_transport.IsReceiving());
    }
}

TEST_F(TransportTest, WithoutABufferTheBodyGoesToOnPartialDataAndOnMessageStillComes) {
    m_transport.buffer = false;
    const Bytes body = Body(2500);
    for (const Bytes& segment : Segments(8, body))
        Receive(segment);
    // One call for each segment: 1024 + 1024 + 452 = 2500 bytes.
    EXPECT_EQ(m_transport.partialCalls, 3u);
    ASSERT_EQ(m_transport.messages.size(), 1u);
    EXPECT_EQ(m_transport.messages[0], (SMessage{8, body, false}));
}

TEST_F(TransportTest, ABodyLongerThanTheChannelsBufferIsRefusedAndNeverCopiedIntoIt) {
    // The body of 600 bytes fits one segment but not the channel's 100 bytes. The refusal is
    // logged once and OnMessage still comes, without a buffer, so the channel learns that a
    // message was there.
    m_transport.capacity = 100;
    const Bytes body = Body(600);
    for (const Bytes& segment : Segments(8, body))
        Receive(segment);
    EXPECT_EQ(m_log.Count("longer than its buffer"), 1u);
    ASSERT_EQ(m_transport.messages.size(), 1u);
    EXPECT_FALSE(m_transport.messages[0].buffered);
    // The next message that fits is received as usual.
    for (const Bytes& segment : Segments(9, Body(100)))
        Receive(segment);
    ASSERT_EQ(m_transport.messages.size(), 2u);
    EXPECT_EQ(m_transport.messages[1], (SMessage{9, Body(100), true}));
}

struct SMalformedCase {
    const char* name;
    std::vector<Bytes> segments;
    const char* logPart;
    // How many messages OnMessage should have reported by the end of the case.
    size_t messages;
};

TEST_F(TransportTest, MalformedSegmentsAreRefusedOrTrimmedWithoutOverrun) {
    // Always carries a full 1024 body bytes, whatever length it declares, so the declared length
    // can be made to contradict the segment.
    auto longFirst = [](UINT declared) {
        Bytes segment{5, static_cast<BYTE>(declared), static_cast<BYTE>(declared >> 8),
                      static_cast<BYTE>(declared >> 16), static_cast<BYTE>(declared >> 24)};
        const Bytes body = Body(1024);
        segment.insert(segment.end(), body.begin(), body.end());
        return segment;
    };
    const Bytes cut = longFirst(3000);
    // In the overlong case 1500 - 1024 = 476 bytes are left and 1000 come. In the short middle
    // case 3000 - 1024 = 1976 are left, so a full 1024 is due and 1000 come. The short first
    // segment has 1026 bytes, one more than the longest segment with a short header, yet less than
    // the 1029 a long header needs.
    const SMalformedCase cases[] = {
        // A long header that declares less than its own first segment holds.
        {"declares 10", {longFirst(10)}, "malformed", 0},
        // A body of 1024 bytes or fewer never has the long header.
        {"declares 1024", {longFirst(1024)}, "malformed", 0},
        // A later segment of another length than the header leaves for it: the header is out
        // of step with what the sender sent, and the message is abandoned.
        {"overlong tail", {longFirst(1500), Body(1000)}, "out of step", 0},
        {"short middle", {longFirst(3000), Body(1000)}, "out of step", 0},
        // A long header with less than a full first segment.
        {"short first", {Bytes(cut.begin(), cut.end() - 3)}, "malformed", 0},
    };
    for (const SMalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.lines.clear();
        m_transport.messages.clear();
        for (const Bytes& segment : c.segments)
            Receive(segment);
        EXPECT_EQ(m_log.Count(c.logPart), 1u);
        EXPECT_EQ(m_transport.messages.size(), c.messages);
        // The cases run on one link without a reset in between, so each must leave the transport
        // ready for a first segment, or the next case would be read as the rest of this one.
        EXPECT_FALSE(m_transport.IsReceiving());
    }
    // The next message is taken whole.
    for (const Bytes& segment : Segments(9, Body(1500)))
        Receive(segment);
    ASSERT_EQ(m_transport.messages.size(), 1u);
    EXPECT_EQ(m_transport.messages[0], (SMessage{9, Body(1500), true}));
}

// ---------------------------------------------------------------------------------------------
// Messages whose body the channel lends segment by segment

TEST_F(TransportTest, ALentBodyHasAtMostThreeSegmentsOutAndEachIsGivenBackInOrder) {
    // Frames wait for acknowledges, so segments stay in flight.
    m_physical.noCrc = false;
    // A null body with a length other than 0 tells the transport to ask the channel for the bytes,
    // one segment at a time, and to give each buffer back once its frame is delivered.
    m_transport.SendMessage(20, nullptr, 5000);
    m_physical.CompleteAll();
    EXPECT_EQ(m_transport.lentLengths, (std::vector<UINT>{1024, 1024, 1024}));
    // There is nothing to send although 5000 - 3072 = 1928 bytes remain: with three buffers out
    // the transport waits for one to come back.
    EXPECT_FALSE(m_transport.HasDataToSend());

    // Only the addresses are kept, to be compared with the released ones later. They must not be
    // read through, as a buffer may be gone once it has been given back.
    std::vector<const BYTE*> order;
    for (const auto& piece : m_transport.lent)
        order.push_back(piece->data());
    // The unit acknowledges frame 0: the first buffer comes back, the fourth is lent.
    m_physical.Inject(MakeHeader(0, 0, 0));
    ASSERT_EQ(m_transport.released.size(), 1u);
    EXPECT_EQ(m_transport.released[0], order[0]);
    m_physical.CompleteAll();
    EXPECT_EQ(m_transport.lentLengths.size(), 4u);

    // Five frames numbered 0 to 4 carry the message, and 0 is already acknowledged. Each further
    // acknowledge gives back one buffer; the first of them makes room for the fifth and last
    // segment, of 5000 - 4096 = 904 bytes.
    for (UINT ack = 1; ack <= 4; ++ack) {
        m_physical.Inject(MakeHeader(ack, 0, 0));
        m_physical.CompleteAll();
    }
    EXPECT_EQ(m_transport.lentLengths, (std::vector<UINT>{1024, 1024, 1024, 1024, 904}));
    EXPECT_TRUE(m_transport.lent.empty());
    EXPECT_FALSE(m_transport.releasedUnknown);
    EXPECT_EQ(order[1], m_transport.released[1]);
    ASSERT_EQ(m_transport.sent.size(), 1u);
    EXPECT_EQ(m_transport.sent[0].data, nullptr);
    EXPECT_EQ(m_transport.sent[0].length, 5000u);

    // The unit sees the long header and the bytes the channel produced, in order.
    Bytes seen;
    const std::vector<Bytes> payloads = m_physical.Payloads();
    ASSERT_EQ(payloads.size(), 5u);
    // The id 20, then the length 5000 = 0x1388 with its low byte first.
    EXPECT_EQ(Bytes(payloads[0].begin(), payloads[0].begin() + 5), (Bytes{20, 0x88, 0x13, 0, 0}));
    seen.assign(payloads[0].begin() + 5, payloads[0].end());
    for (size_t i = 1; i < payloads.size(); ++i)
        seen.insert(seen.end(), payloads[i].begin(), payloads[i].end());
    for (UINT i = 0; i < 5000; ++i)
        ASSERT_EQ(seen[i], static_cast<BYTE>(20 + i)) << i;
}

TEST_F(TransportTest, AResetGivesBackEveryLentSegmentBeforeReportingTheDrop) {
    m_physical.noCrc = false;
    m_transport.SendMessage(20, nullptr, 5000);
    m_physical.CompleteAll();
    ASSERT_EQ(m_transport.lent.size(), 3u);
    // The check runs inside the drop report, which is where the order shows: a channel may tear
    // down what backs its buffers there, so none may still be out.
    m_transport.onDropped = [&](BYTE) { EXPECT_TRUE(m_transport.lent.empty()); };
    m_link.ResetLink(true);
    EXPECT_TRUE(m_transport.lent.empty());
    EXPECT_EQ(m_transport.released.size(), 3u);
    ASSERT_EQ(m_transport.dropped.size(), 1u);
    EXPECT_FALSE(m_transport.releasedUnknown);
}

TEST_F(TransportTest, ASegmentTheChannelCannotProduceGoesAsZerosSoFramingHolds) {
    m_transport.produce = false;
    m_transport.SendMessage(21, nullptr, 1500);
    m_physical.CompleteAll();
    const std::vector<Bytes> payloads = m_physical.Payloads();
    ASSERT_EQ(payloads.size(), 2u);
    EXPECT_EQ(payloads[0].size(), 1029u);
    // 1500 - 1024 = 476 bytes. The first segment has already declared 1500, so the receiver counts
    // on these bytes; leaving them out would make it take the next message for the rest of this
    // one.
    EXPECT_EQ(payloads[1].size(), 476u);
    // Only the second segment is checked for zeros throughout, as the first begins with the id and
    // the length.
    EXPECT_TRUE(std::all_of(payloads[1].begin(), payloads[1].end(), [](BYTE b) { return b == 0; }));
    EXPECT_GE(m_log.Count("no data for a segment"), 1u);
    // The message is still reported sent, not dropped, so the channel learns of the gap only from
    // its own failure to produce.
    EXPECT_EQ(m_transport.sent.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Stream-mode reassembly (bytes as the channel's stream delivers them)

TEST_F(TransportTest, StreamMessagesSurviveAnySplitOfTheBytes) {
    // Empty messages stand first and between longer ones, because they end with their header: the
    // transport must report them without waiting for a body byte.
    const std::vector<SMessage> expected = {
        {7, {}, false}, {8, Body(3), true}, {9, Body(2000), true}, {10, {}, false}, {11, Body(1), true}};
    Bytes stream;
    for (const SMessage& m : expected) {
        const Bytes form = StreamMessage(m.id, m.body);
        stream.insert(stream.end(), form.begin(), form.end());
    }
    // In a stream the four length bytes are there for short and empty bodies too, unlike in
    // frames, since a stream has no segment end to tell the length by.
    EXPECT_EQ(StreamMessage(7, {}).size(), 5u);
    for (size_t chunk :
         {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{6}, size_t{1000}, stream.size()}) {
        SCOPED_TRACE(chunk);
        m_transport.messages.clear();
        for (size_t at = 0; at < stream.size(); at += chunk)
            m_transport.OnStreamReceive(stream.data() + at,
                                        static_cast<UINT>(std::min(chunk, stream.size() - at)));
        EXPECT_EQ(m_transport.messages, expected);
        EXPECT_FALSE(m_transport.IsReceiving());
    }
}

TEST_F(TransportTest, AStreamHeaderSplitAcrossReadsStillGivesOneMessage) {
    const Bytes form = StreamMessage(0x33, Body(12));
    m_transport.OnStreamReceive(form.data(), 2);
    EXPECT_TRUE(m_transport.messages.empty());
    // Four of the five header bytes are now in, with the top byte of the length still missing, so
    // the length must not be used yet. The last call brings that byte together with the 12 of the
    // body.
    m_transport.OnStreamReceive(form.data() + 2, 2);
    EXPECT_TRUE(m_transport.messages.empty());
    m_transport.OnStreamReceive(form.data() + 4, static_cast<UINT>(form.size() - 4));
    ASSERT_EQ(m_transport.messages.size(), 1u);
    EXPECT_EQ(m_transport.messages[0], (SMessage{0x33, Body(12), true}));
}

TEST_F(TransportTest, AStreamBodyTooLongForItsBufferIsSkippedAndTheNextMessageIsIntact) {
    m_transport.capacity = 16;
    Bytes stream = StreamMessage(1, Body(3000));
    const Bytes next = StreamMessage(2, Body(16));
    stream.insert(stream.end(), next.begin(), next.end());
    // Both messages come in one call, so the transport must count off exactly 3000 bytes that it
    // stores nowhere and find the next header right behind them. The second body has exactly the
    // 16 bytes the channel can hold, which is still accepted.
    m_transport.OnStreamReceive(stream.data(), static_cast<UINT>(stream.size()));
    ASSERT_EQ(m_transport.messages.size(), 2u);
    EXPECT_EQ(m_transport.messages[0].id, 1);
    EXPECT_FALSE(m_transport.messages[0].buffered);
    // Stream mode never hands bytes to OnPartialData.
    EXPECT_EQ(m_transport.partialCalls, 0u);
    EXPECT_EQ(m_transport.messages[1], (SMessage{2, Body(16), true}));
    EXPECT_EQ(m_log.Count("longer than its buffer"), 1u);
}

TEST_F(TransportTest, AHugeDeclaredStreamLengthAllocatesNothingAndIsNotReadThrough) {
    m_transport.capacity = 64;
    const Bytes header{4, 0xFF, 0xFF, 0xFF, 0xFF};
    m_transport.OnStreamReceive(header.data(), 5);
    // Not waiting for four gigabytes: the stream is out of step and is made afresh.
    EXPECT_FALSE(m_transport.IsReceiving());
    // The message is neither delivered nor aborted: it is refused at its header, before the
    // channel has a buffer to give back.
    EXPECT_TRUE(m_transport.messages.empty());
    EXPECT_TRUE(m_transport.aborted.empty());
    EXPECT_EQ(m_log.Count("stream header refused"), 1u);
    // The fresh connection starts on a message boundary.
    const Bytes next = StreamMessage(5, Body(10));
    m_transport.OnStreamReceive(next.data(), static_cast<UINT>(next.size()));
    ASSERT_EQ(m_transport.messages.size(), 1u);
    EXPECT_EQ(m_transport.messages[0].id, 5);
}

// ---------------------------------------------------------------------------------------------
// State dump

TEST_F(TransportTest, DumpStateListsTheQueueAndTheReceiveState) {
    const Bytes body = Body(1025);
    // No completion follows, so the dump shows a message halfway: the first segment is with the
    // medium and the second is not yet cut.
    m_transport.SendMessage(5, body.data(), 1025);
    std::string state;
    m_transport.DumpState(state);
    std::vector<std::string> lines;
    std::istringstream in(state);
    for (std::string line; std::getline(in, line);) {
        ASSERT_FALSE(line.empty());
        // The dump ends its lines with a carriage return and a line feed; getline takes away only
        // the line feed.
        EXPECT_EQ(line.back(), '\r');
        line.pop_back();
        lines.push_back(line);
    }
    // Two lines of queue positions, 65 queue items and four lines of receive state. The queue
    // takes 64 messages but has 65 item lines, and the receive state therefore starts at index 2 +
    // 65 = 67.
    ASSERT_EQ(lines.size(), 2u + 65u + 4u);
    EXPECT_EQ(lines[0], "m_uiNextQueueItem = 1");
    EXPECT_EQ(lines[1], "m_uiCurrentItem = 0");
    // 1024 bytes count as sent as soon as the segment is handed to the medium, before its
    // completion.
    EXPECT_EQ(lines[2], "QueueItem  0: ID = 5  Size = 1025 Sent = 1024");
    EXPECT_EQ(lines[3], "QueueItem  1: ID = 0  Size = 0 Sent = 0");
    EXPECT_EQ(lines[67], "m_fRecieving = false");
    EXPECT_EQ(lines[68], "m_RcvHeader.ubID = 0");
    EXPECT_EQ(lines[69], "m_RcvHeader.uiSize = 0");
    EXPECT_EQ(lines[70], "m_uiRecieved = 0");
}

// ---------------------------------------------------------------------------------------------
// End to end over the in-process pair and over a lossy medium

TEST(TransportPairTest, MessagesOfEverySizeCrossTheInProcessPairBothWays) {
    CCommPhysicalLocal local;
    CCommDataLink link(&local);
    CRecordingTransport program(&link, 2);
    CRecordingTransport unit(&local.GetPeerDataLink(), 2);
    // The unit answers every message with one of its own.
    std::vector<Bytes> replies;
    unit.onMessage = [&](const SMessage& m) {
        replies.push_back(Body(m.body.size() / 2, m.id));
        // The reply is sent from inside the unit's own receive callback. The transport keeps only
        // the pointer, so the body has to live in the outer vector until it is reported sent.
        unit.SendMessage(static_cast<BYTE>(m.id + 100), replies.back().data(),
                         static_cast<UINT>(replies.back().size()));
    };
    // There are seven replies, so with this room the vector is not reallocated while the transport
    // still points at bodies it owns.
    replies.reserve(16);

    // The sizes go around the segment limit, and 70000 also exceeds what sixteen bits can hold, so
    // a length cut to two bytes would be noticed.
    const std::vector<UINT> sizes = {0, 1, 1023, 1024, 1025, 4096, 70000};
    std::vector<Bytes> bodies;
    for (UINT size : sizes)
        bodies.push_back(Body(size, static_cast<BYTE>(size)));
    for (size_t i = 0; i < sizes.size(); ++i)
        ASSERT_TRUE(program.SendMessage(static_cast<BYTE>(i), bodies[i].data(), sizes[i]));
    // The loop waits for the replies, which come last, and the limit on turns makes a stalled link
    // fail the checks below instead of hanging the test.
    for (int turn = 0; turn < 1000 && program.messages.size() < sizes.size(); ++turn)
        NPlatform::PumpMessages();

    ASSERT_EQ(unit.messages.size(), sizes.size());
    ASSERT_EQ(program.messages.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(unit.messages[i].id, i);
        EXPECT_EQ(unit.messages[i].body, bodies[i]);
        EXPECT_EQ(program.messages[i].id, i + 100);
        EXPECT_EQ(program.messages[i].body, replies[i]);
    }
    EXPECT_EQ(program.sent.size(), sizes.size());
    EXPECT_EQ(unit.sent.size(), sizes.size());
}

TEST(TransportLossyTest, EveryMessageArrivesWholeAndInOrderOverADamagingMedium) {
    CLogLines log;
    NPlatform::CFakeClock clock(1000);
    NPlatform::CScopedClock scoped(clock);
    // The timeout is set for the class, not for one link, so it is put back at the end, after the
    // inner block has destroyed both links.
    CCommDataLink::SetFrameTimeout(1000);
    {
        NLinkTest::CLossyWire wire(7, {0.1, 0.05, 0.05, 0.05});
        CCommDataLink a(&wire.A());
        CCommDataLink b(&wire.B());
        CRecordingTransport left(&a, 4);
        CRecordingTransport right(&b, 4);
        std::vector<Bytes> bodies;
        for (UINT i = 0; i < 12; ++i)
            bodies.push_back(Body((i * 997) % 5000, static_cast<BYTE>(i)));
        for (UINT i = 0; i < bodies.size(); ++i) {
            // Both sides send the same bodies at the same time, so data and acknowledges cross on
            // the wire. The vector is complete before the first send and is not changed
            // afterwards, which keeps the pointers valid.
            left.SendMessage(static_cast<BYTE>(i), bodies[i].data(), static_cast<UINT>(bodies[i].size()));
            right.SendMessage(static_cast<BYTE>(i + 50), bodies[i].data(),
                              static_cast<UINT>(bodies[i].size()));
        }
        ASSERT_TRUE(NLinkTest::RunUntil(
            clock, wire,
            [&] { return left.messages.size() == bodies.size() && right.messages.size() == bodies.size(); },
            600000));
        for (UINT i = 0; i < bodies.size(); ++i) {
            EXPECT_EQ(right.messages[i].id, i);
            EXPECT_EQ(right.messages[i].body, bodies[i]);
            EXPECT_EQ(left.messages[i].id, i + 50);
            EXPECT_EQ(left.messages[i].body, bodies[i]);
        }
        // Without at least one lost or damaged packet the run would say nothing about recovery.
        EXPECT_GT(wire.dropped + wire.corrupted, 0u);
    }
    CCommDataLink::SetFrameTimeout(CCommDataLink::kDefaultFrameTimeoutMs);
}
