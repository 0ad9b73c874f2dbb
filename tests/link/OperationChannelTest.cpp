// The operation channel: which observer calls each record causes, the replay to late observers,
// unit changes, and records the unit gets wrong.
#include "ChannelTestSupport.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "link/CommOperation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace NChannelTest;
using namespace NOperationRecord;

namespace {

// Writes down every call as "<name>:<operation>[ argument]".
class CRecorder : public CCommOperationNotify {
public:
    CRecorder(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    void OnLPPortText(WORD port, const CStr& text) override {
        Add("LPPortText", std::to_string(port) + "=" + text.GetNarrow());
    }
    void OnHPPortText(WORD port, const CStr& text) override {
        Add("HPPortText", std::to_string(port) + "=" + text.GetNarrow());
    }
    // A stream writes 2.5 as "2.5" and 0 as "0", where std::to_string would add zeros up to six
    // decimals.
    void OnPortMass(bool highPressure, WORD port, double grams) override {
        std::ostringstream mass;
        mass << grams;
        Add(highPressure ? "HPPortMass" : "LPPortMass", std::to_string(port) + "=" + mass.str());
    }
    void OnLPState(UINT code) override { Add("LPState", std::to_string(code)); }
    void OnHPState(UINT code) override { Add("HPState", std::to_string(code)); }
    // Only the step's kind is written down, so a change in one of its parameters is logged with
    // the same kind as before.
    void OnLPStep(const BYTE* step) override { Add("LPStep", std::to_string(StepKind(step))); }
    void OnHPStep(const BYTE* step) override { Add("HPStep", std::to_string(StepKind(step))); }
    // The text is kept apart and not put in the log, so the log expected for a record is the same
    // in any pressure unit.
    void OnLPPressureText(const CStr& text) override {
        lpText = text;
        Add("LPPressureText");
    }
    void OnHPPressureText(const CStr& text) override {
        hpText = text;
        Add("HPPressureText");
    }
    void OnLPPortVolumes(const TLPPortValues& v) override { Add("LPPortVolumes", Floats(v)); }
    void OnHPPortVolumes(const THPPortValues& v) override { Add("HPPortVolumes", Floats(v)); }
    void OnLPPortProgress(const TLPPortValues& v) override { Add("LPPortProgress", Floats(v)); }
    void OnHPPortProgress(const THPPortValues& v) override { Add("HPPortProgress", Floats(v)); }
    void OnOutgasRate(float value) override { Add("OutgasRate", std::to_string(static_cast<int>(value))); }
    void OnCalibrationChanged() override { Add("CalibrationChanged"); }
    void OnStatusDone() override { Add("StatusDone"); }

    CStr lpText, hpText;

protected:
    void Add(const std::string& what, const std::string& argument = {}) {
        m_log.push_back(m_name + ":" + what + (argument.empty() ? "" : " " + argument));
    }

private:
    // Joins the values with commas, each cut to a whole number, so 20.0 to 23.0 give
    // "20,21,22,23". The template takes both port arrays, which differ in length.
    template <std::size_t N> static std::string Floats(const std::array<float, N>& values) {
        std::string text;
        for (float v : values)
            text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(v));
        return text;
    }

    std::vector<std::string>& m_log;
    std::string m_name;
};

// Leaves its channel (or is deleted) when told of the LP state.
class CLeaver : public CRecorder {
public:
    using CRecorder::CRecorder;
    // The call is logged first, because after delete this no member may be touched.
    void OnLPState(UINT code) override {
        CRecorder::OnLPState(code);
        if (deleteSelf)
            delete this;
        else
            Detach();
    }
    // To be set only on an object made with new, as it ends in delete this.
    bool deleteSelf = false;
};

// Each group of ports has its own tens: LP progress 10 to 13, LP volumes 20 to 23, HP progress 30
// and 31, HP volumes 40 and 41. A value read from the wrong block shows at once in the log.
Bytes SampleRecord() {
    Bytes r(kSize, 0);
    for (UINT i = 0; i < kLPPortCount; ++i) {
        Put<float>(r, kLPPortProgress + 4 * i, 10.0f + i);
        Put<float>(r, kLPPortVolumes + 4 * i, 20.0f + i);
    }
    Put<DWORD>(r, kLPState, 3);
    Put<DWORD>(r, kLPPressureSource, 1);
    Put<float>(r, kLPPressure, 14.7f);
    Put<DWORD>(r, kLPStep, 6);
    Put<float>(r, kLPStep + 4, 25.0f);
    for (UINT i = 0; i < kHPPortCount; ++i) {
        Put<float>(r, kHPPortProgress + 4 * i, 30.0f + i);
        Put<float>(r, kHPPortVolumes + 4 * i, 40.0f + i);
    }
    Put<DWORD>(r, kHPState, 5);
    Put<float>(r, kHPPressure, 1234.5f);
    Put<DWORD>(r, kHPStep, 24);
    Put<DWORD>(r, kCalibrationCounter, 7);
    return r;
}

// What an observer named "A" hears for SampleRecord when every field counts as new. The order
// matters to the tests: states, steps, pressures, volumes, progress, then the calibration and the
// closing call, which the late-observer test cuts off as the last two.
const std::vector<std::string> kFullDispatch = {
    "A:LPState 3",
    "A:HPState 5",
    "A:LPStep 6",
    "A:HPStep 24",
    "A:LPPressureText",
    "A:HPPressureText",
    "A:LPPortVolumes 20,21,22,23",
    "A:HPPortVolumes 40,41",
    "A:LPPortProgress 10,11,12,13",
    "A:HPPortProgress 30,31",
    "A:CalibrationChanged",
    "A:StatusDone",
};

class OperationChannel : public testing::Test {
protected:
    void Deliver(const Bytes& record) { Feed(channel, kMessageId, record); }

    CLinkPair pair;
    CCommOperation channel{&pair.link};
    std::vector<std::string> log;
    CReadyCount ready;
};

TEST_F(OperationChannel, FirstRecordCallsEverySlotInOrderAndMakesTheChannelReady) {
    channel.SetListener(&ready);
    CRecorder a(log, "A");
    a.Attach(&channel);
    EXPECT_TRUE(log.empty()) << "nothing is replayed before the first record";

    Deliver(SampleRecord());

    EXPECT_EQ(log, kFullDispatch);
    EXPECT_EQ(ready.count, 1);
    EXPECT_TRUE(channel.HasRecord());
    EXPECT_EQ(a.lpText, CCommOperation::FormatLowPressure(true, 14.7f));
    EXPECT_EQ(a.hpText, CCommOperation::FormatHighPressure(1234.5f));
}

TEST_F(OperationChannel, EachSlotReachesAllObserversBeforeTheNext) {
    CRecorder a(log, "A"), b(log, "B");
    a.Attach(&channel);
    b.Attach(&channel);
    Deliver(SampleRecord());
    ASSERT_EQ(log.size(), 2 * kFullDispatch.size());
    // With two observers, entry i of the full dispatch appears at 2i for A and at 2i + 1 for B.
    // substr(1) drops the leading "A", so the same list serves both.
    for (std::size_t i = 0; i < kFullDispatch.size(); ++i) {
        EXPECT_EQ(log[2 * i], kFullDispatch[i]);
        EXPECT_EQ(log[2 * i + 1], "B" + kFullDispatch[i].substr(1));
    }
}

TEST_F(OperationChannel, IdenticalRecordOnlyEndsTheStatus) {
    channel.SetListener(&ready);
    CRecorder a(log, "A");
    a.Attach(&channel);
    Deliver(SampleRecord());
    log.clear();
    // Every field equals the kept record, so no value is announced, but StatusDone still marks
    // that a record came.
    Deliver(SampleRecord());
    EXPECT_EQ(log, (std::vector<std::string>{"A:StatusDone"}));
    EXPECT_EQ(ready.count, 1) << "ready is reported once";
}

struct SFieldChange {
    const char* name;
    UINT offset;
    DWORD value;
    std::vector<std::string> calls;
};

class OperationFieldChange : public OperationChannel, public testing::WithParamInterface<SFieldChange> {};

TEST_P(OperationFieldChange, CallsOnlyWhatChanged) {
    CRecorder a(log, "A");
    a.Attach(&channel);
    Deliver(SampleRecord());
    log.clear();

    Bytes changed = SampleRecord();
    Put<DWORD>(changed, GetParam().offset, GetParam().value);
    Deliver(changed);

    std::vector<std::string> expected = GetParam().calls;
    // StatusDone ends a record whether or not anything changed, so the cases with an empty list
    // still expect one call.
    expected.push_back("A:StatusDone");
    EXPECT_EQ(log, expected);
}

// LPStepParameter changes a word 32 bytes into the step, which shows that more than the step's
// kind is compared. kLPPortVolumes + 12 is the fourth float, and that one changed port resends all
// four volumes as 20,21,22,0.
INSTANTIATE_TEST_SUITE_P(
    Fields, OperationFieldChange,
    testing::Values(SFieldChange{"LPState", kLPState, 4, {"A:LPState 4"}},
                    SFieldChange{"HPState", kHPState, 13, {"A:HPState 13"}},
                    SFieldChange{"LPStepParameter", kLPStep + 32, 1, {"A:LPStep 6"}},
                    SFieldChange{"HPStepKind", kHPStep, 25, {"A:HPStep 25"}},
                    // 1 to 2 is still the transducer.
                    SFieldChange{"SourceStaysTransducer", kLPPressureSource, 2, {}},
                    SFieldChange{"SourceToGauge", kLPPressureSource, 0, {"A:LPPressureText"}},
                    SFieldChange{"UnreadBytes", 44, 0xDEAD, {}},
                    SFieldChange{"LPVolume3", kLPPortVolumes + 12, 0, {"A:LPPortVolumes 20,21,22,0"}},
                    SFieldChange{"HPVolume1", kHPPortVolumes + 4, 0, {"A:HPPortVolumes 40,0"}},
                    SFieldChange{"LPProgress0", kLPPortProgress, 0, {"A:LPPortProgress 0,11,12,13"}},
                    SFieldChange{"HPProgress0", kHPPortProgress, 0, {"A:HPPortProgress 0,31"}},
                    SFieldChange{"Calibration", kCalibrationCounter, 8, {"A:CalibrationChanged"}}),
    [](const testing::TestParamInfo<SFieldChange>& info) { return info.param.name; });

TEST_F(OperationChannel, TheGaugeFormatsTheLowPressureWhenTheTransducerIsOff) {
    CRecorder a(log, "A");
    a.Attach(&channel);
    Bytes record = SampleRecord();
    Put<float>(record, kLPPressure, 250.0f);
    Deliver(record);
    const CStr transducerText = a.lpText;
    // Only the source changes while the pressure stays at 250, so a change of source alone has to
    // bring a new text.
    Put<DWORD>(record, kLPPressureSource, 0);
    Deliver(record);
    EXPECT_EQ(a.lpText, CCommOperation::FormatLowPressure(false, 250.0f));
    EXPECT_NE(a.lpText, transducerText);
}

TEST_F(OperationChannel, PressureTextsCarryTheValueAndTheUnit) {
    // Both numbers are padded on the left to nine characters, the high pressure with one decimal
    // and a thousands comma, the low one with two decimals. The expected unit relies on psia being
    // active, so tests that change the unit have to put it back.
    EXPECT_EQ(std::string(CCommOperation::FormatHighPressure(1234.5f).GetNarrow()), "  1,234.5 psia");
    EXPECT_EQ(std::string(CCommOperation::FormatLowPressure(true, 14.7f).GetNarrow()), "    14.70 psia");
}

TEST_F(OperationChannel, NaNPressureAlwaysCountsAsChanged) {
    CRecorder a(log, "A");
    a.Attach(&channel);
    Bytes record = SampleRecord();
    Put<float>(record, kLPPressure, std::numeric_limits<float>::quiet_NaN());
    Put<float>(record, kHPPressure, std::numeric_limits<float>::quiet_NaN());
    Deliver(record);
    log.clear();
    // NaN is not equal to itself, so comparing the new pressure with the kept one finds a
    // difference even for the same bytes. Both texts are sent again while the unchanged fields
    // stay silent.
    Deliver(record);
    EXPECT_EQ(log, (std::vector<std::string>{"A:LPPressureText", "A:HPPressureText", "A:StatusDone"}));
}

TEST_F(OperationChannel, UnitChangeSendsEveryValueAgainInTheNewUnit) {
    CRecorder a(log, "A");
    a.Attach(&channel);
    Deliver(SampleRecord());
    const CStr psiaText = a.hpText;
    log.clear();

    CBaseUnits& units = CBaseUnits::Instance();
    // CBaseUnits is one shared instance, so a unit left changed would carry over into other tests
    // in the same process.
    const short before = units.GetActiveUnit(Pressure_T::Instance());
    units.SetActiveUnit(Pressure_T::Instance(), 22);
    // The text and the log are copied before the unit is put back, because that second change
    // dispatches again, overwriting hpText and adding to the log.
    const CStr otherText = a.hpText;
    const std::vector<std::string> afterChange = log;
    units.SetActiveUnit(Pressure_T::Instance(), before);

    // A unit change brings no new record to compare with, so all slots are called, including those
    // whose values have no unit.
    EXPECT_EQ(afterChange, kFullDispatch);
    EXPECT_NE(otherText, psiaText);
    EXPECT_EQ(a.hpText, psiaText) << "changing back shows the first text again";
}

TEST_F(OperationChannel, UnitChangeBeforeTheFirstRecordDoesNothing) {
    channel.SetListener(&ready);
    CRecorder a(log, "A");
    a.Attach(&channel);
    CBaseUnits& units = CBaseUnits::Instance();
    const short before = units.GetActiveUnit(Pressure_T::Instance());
    units.SetActiveUnit(Pressure_T::Instance(), 22);
    units.SetActiveUnit(Pressure_T::Instance(), before);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ready.count, 0);
    EXPECT_FALSE(channel.HasRecord());
}

TEST_F(OperationChannel, LateObserverIsReplayedTheCurrentState) {
    // Set while nobody listens, so the channel has to keep texts and masses itself for the later
    // replay.
    channel.SetLPPortText(1, CStr(u"S-1"));
    channel.SetHPPortText(0, CStr(u"H-0"));
    channel.SetPortMass(false, 1, 2.5);
    Deliver(SampleRecord());
    CRecorder a(log, "A");
    a.Attach(&channel);
    // Ports that were never set are replayed too, with an empty text or a mass of 0, so a late
    // observer gets both values for all six ports.
    std::vector<std::string> expected = {
        "A:LPPortText 0=",    "A:LPPortText 1=S-1", "A:LPPortText 2=",  "A:LPPortText 3=",
        "A:HPPortText 0=H-0", "A:HPPortText 1=",    "A:LPPortMass 0=0", "A:LPPortMass 1=2.5",
        "A:LPPortMass 2=0",   "A:LPPortMass 3=0",   "A:HPPortMass 0=0", "A:HPPortMass 1=0",
    };
    // Then the record's dispatch as a full record has it, up to the calibration.
    expected.insert(expected.end(), kFullDispatch.begin(), kFullDispatch.end() - 2);
    // Cutting the last two leaves 10 record calls after the 12 for texts and masses. A replay
    // therefore announces neither a calibration change nor the end of a status.
    EXPECT_EQ(log, expected);
}

TEST_F(OperationChannel, ReplayStopsWhenTheObserverLeaves) {
    Deliver(SampleRecord());
    CLeaver a(log, "A");
    a.Attach(&channel);
    // LPState is the first of the record's calls and follows the replayed texts and masses, so it
    // is the last entry when the replay stops there.
    EXPECT_EQ(log.back(), "A:LPState 3");
    EXPECT_EQ(a.GetChannel(), nullptr);
}

TEST_F(OperationChannel, PortTextsAndOutgasRateReachEveryObserver) {
    CRecorder a(log, "A"), b(log, "B");
    a.Attach(&channel);
    b.Attach(&channel);
    channel.SetLPPortText(3, CStr(u"x"));
    channel.SetHPPortText(1, CStr(u"y"));
    // LP ports run from 0 to 3 and HP ports from 0 to 1, so 4 and 2 are one past the end and cause
    // no call.
    channel.SetLPPortText(4, CStr(u"ignored"));
    channel.SetHPPortText(2, CStr(u"ignored"));
    channel.NotifyOutgasRate(12.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"A:LPPortText 3=x", "B:LPPortText 3=x", "A:HPPortText 1=y",
                                             "B:HPPortText 1=y", "A:OutgasRate 12", "B:OutgasRate 12"}));
}

TEST_F(OperationChannel, PortMassesReachEveryObserverAndOnlyRealMassesCount) {
    CRecorder a(log, "A"), b(log, "B");
    a.Attach(&channel);
    b.Attach(&channel);
    channel.SetPortMass(false, 3, 1.25);
    // A negative or NaN mass is kept as 0 and still announced, while a mass for a port out of
    // range is not announced at all.
    channel.SetPortMass(true, 1, -2.0);
    channel.SetPortMass(true, 0, std::nan(""));
    channel.SetPortMass(false, 4, 1.0);
    channel.SetPortMass(true, 2, 1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"A:LPPortMass 3=1.25", "B:LPPortMass 3=1.25", "A:HPPortMass 1=0",
                                             "B:HPPortMass 1=0", "A:HPPortMass 0=0", "B:HPPortMass 0=0"}));
    EXPECT_EQ(channel.GetPortMass(false, 3), 1.25);
    EXPECT_EQ(channel.GetPortMass(true, 1), 0.0);
    EXPECT_EQ(channel.GetPortMass(false, 4), 0.0);
}

TEST_F(OperationChannel, ObserverLeavingDuringADispatchIsSkippedAndOthersContinue) {
    CLeaver a(log, "A");
    CRecorder b(log, "B");
    a.Attach(&channel);
    b.Attach(&channel);
    Deliver(SampleRecord());
    EXPECT_EQ(log[0], "A:LPState 3");
    EXPECT_EQ(log[1], "B:LPState 3");
    // A logs its one LPState call and B all 12 calls, which makes 13 entries.
    EXPECT_EQ(log.size(), 1 + kFullDispatch.size());
    for (std::size_t i = 1; i < log.size(); ++i)
        EXPECT_EQ(log[i][0], 'B') << log[i];
}

TEST_F(OperationChannel, ObserverDeletedDuringADispatchIsSkipped) {
    auto* a = new CLeaver(log, "A");
    // No delete follows in the test: the observer frees itself in its LPState call, and the
    // pointer dangles from then on.
    a->deleteSelf = true;
    a->Attach(&channel);
    CRecorder b(log, "B");
    b.Attach(&channel);
    Deliver(SampleRecord());
    EXPECT_EQ(log.size(), 1 + kFullDispatch.size());
}

TEST_F(OperationChannel, TableGrowsBeyondSixteenObservers) {
    std::vector<std::unique_ptr<CRecorder>> observers;
    for (int i = 0; i < 20; ++i) {
        observers.push_back(std::make_unique<CRecorder>(log, "O"));
        observers.back()->Attach(&channel);
    }
    Deliver(SampleRecord());
    EXPECT_EQ(log.size(), 20 * kFullDispatch.size());
}

TEST_F(OperationChannel, AnObserverIsAddedOnceAndAFreedPlaceIsReused) {
    CRecorder a(log, "A");
    a.Attach(&channel);
    // Attach has already added this observer; a second entry would show as doubled calls for A.
    channel.AddNotify(&a);
    {
        // G leaves the table when its scope ends, so B can take its place. The log then has A and
        // B next to each other and no call for G.
        CRecorder gone(log, "G");
        gone.Attach(&channel);
    }
    CRecorder b(log, "B");
    b.Attach(&channel);
    Deliver(SampleRecord());
    EXPECT_EQ(log.size(), 2 * kFullDispatch.size());
    EXPECT_EQ(log[0], "A:LPState 3");
    EXPECT_EQ(log[1], "B:LPState 3");
}

TEST_F(OperationChannel, ChannelGoneFirstLeavesObserversDetached) {
    CRecorder a(log, "A");
    {
        CCommOperation shortLived(&pair.link);
        a.Attach(&shortLived);
        EXPECT_EQ(a.GetChannel(), &shortLived);
    }
    // The channel clears its observers' pointers as it goes. Otherwise the observer, which lives
    // longer, would still point to a channel that no longer exists.
    EXPECT_EQ(a.GetChannel(), nullptr);
}

struct SBadBody {
    const char* name;
    UINT declared;
    UINT sent;
};

class OperationBadBody : public OperationChannel, public testing::WithParamInterface<SBadBody> {};

TEST_P(OperationBadBody, IsRefusedAndLogged) {
    CLogCapture capture;
    channel.SetListener(&ready);
    CRecorder a(log, "A");
    a.Attach(&channel);
    FeedDeclared(channel, kMessageId, GetParam().declared, Bytes(GetParam().sent, 0x5A));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ready.count, 0);
    // A length no channel takes also makes the stream afresh, which is logged as well.
    ASSERT_EQ(capture.lines.size(), GetParam().declared > CCommTransport::kMaxStreamSkip ? 2u : 1u);
    EXPECT_NE(capture.lines[0].find("Channel 2: message 100 of " + std::to_string(GetParam().declared)),
              std::string::npos)
        << capture.lines[0];

    // The channel still takes the next good record.
    Deliver(SampleRecord());
    // The full dispatch also shows that the refused body was not kept as a base for comparison and
    // that the stream is back at the start of a message.
    EXPECT_EQ(log, kFullDispatch);
}

// One byte less and one byte more show that the size must match exactly; the million bytes try a
// length far beyond a record.
INSTANTIATE_TEST_SUITE_P(Bodies, OperationBadBody,
                         testing::Values(SBadBody{"Empty", 0, 0}, SBadBody{"OneShort", kSize - 1, kSize - 1},
                                         SBadBody{"OneLong", kSize + 1, kSize + 1},
                                         SBadBody{"Huge", 1000000, 1000000}),
                         [](const testing::TestParamInfo<SBadBody>& info) { return info.param.name; });

TEST_F(OperationChannel, OtherMessagesAreIgnored) {
    CRecorder a(log, "A");
    a.Attach(&channel);
    // A good body under the wrong id, so the id alone makes the channel pass it over.
    Feed(channel, 99, SampleRecord());
    Feed(channel, 8, Bytes(256, 1));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(channel.HasRecord());
}

TEST(OperationChannelLink, StatusRequestAndRecordTravelOverTheInProcessLink) {
    CLinkPair pair;
    CCommOperation channel(&pair.link);
    // The unit's end listens under the same channel number, and both ends exist before the pair
    // connects.
    CUnitEnd unit(&pair.UnitLink(), CCommOperation::kChannel);
    pair.Connect();
    std::vector<std::string> log;
    CRecorder a(log, "A");
    a.Attach(&channel);

    EXPECT_TRUE(CCommOperation::RequestStatus(channel));
    // A successful request is only queued; it crosses when the loop turns, so received is read
    // after Settle.
    CLinkPair::Settle();
    ASSERT_EQ(unit.received.size(), 1u);
    EXPECT_EQ(unit.received[0].id, CCommOperation::kStatusRequest);
    EXPECT_TRUE(unit.received[0].body.empty());

    unit.Send(kMessageId, SampleRecord());
    CLinkPair::Settle();
    EXPECT_EQ(log, kFullDispatch);
}

} // namespace
