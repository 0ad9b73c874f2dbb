// The live-state poller against a unit that never answers: silence is counted in periods of
// 500 ms, every 7th expiry is one failure, and the owner's answer stops the polling.
#include "StartupTestSupport.h"

#include "instrument/CommInstInitBase.h"
#include "instrument/InstConfigT410.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentSystemT300.h"
#include "link/CommDataLink.h"
#include "link/CommPhysicalLocal.h"

namespace {

class CCountingOwner : public CCommInstInitBase {
public:
    void GetUnitDescription(CStr& out) const override { out = CStr(u"Unit 1"); }
    void OnStartupDone(bool) override {}
    void Fail() override {}
    void ShowUnitMessage(UINT) override {}
    bool OnPollFailure(DWORD failures) override {
        counts.push_back(failures);
        return CCommInstInitBase::OnPollFailure(failures);
    }
    std::vector<DWORD> counts;
};

class PollerTest : public NStartupTest::CStartupTest {
protected:
    PollerTest() {
        WriteIni("[Unit 1]\nSerial=DEM1\n");
        m_config = std::make_shared<CInstConfigT410>(1);
        m_link = std::make_unique<CCommDataLink>(&m_local);
        Settle();
    }
    ~PollerTest() override {
        m_poller.reset();
        m_link.reset();
    }

    CCommPhysicalLocal m_local;
    std::shared_ptr<CInstConfigT410> m_config;
    std::unique_ptr<CCommDataLink> m_link;
    CCountingOwner m_owner;
    std::unique_ptr<CInstrument> m_poller;
};

TEST_F(PollerTest, SilenceFailsAtEverySeventhExpiryAndStopsAtTwelve) {
    m_poller = std::make_unique<CInstrument>(&m_owner, m_link.get(), m_config);
    Advance(6 * 500);
    EXPECT_TRUE(m_owner.counts.empty());
    EXPECT_TRUE(m_poller->IsRequestPending());
    Advance(500);
    EXPECT_EQ(m_owner.counts, std::vector<DWORD>{1});
    Advance(7 * 500);
    EXPECT_EQ(m_owner.counts, (std::vector<DWORD>{1, 2}));
    Advance(10 * 7 * 500);
    ASSERT_EQ(m_owner.counts.size(), 12u);
    EXPECT_EQ(m_owner.counts.back(), 12u);
    EXPECT_FALSE(m_poller->IsPolling());
    Advance(20 * 500);
    EXPECT_EQ(m_owner.counts.size(), 12u) << "no expiry after the owner gave the unit up";
}

// Given up at 12 failures, the unit's objects are reported lost and removed.
TEST_F(PollerTest, TwelveFailuresCloseTheRegisteredUnit) {
    auto* owner = new CCountingOwner;
    auto* unit = new CInstrumentSystemT300(owner);
    unit->SetConfig(m_config);
    m_poller = std::make_unique<CInstrument>(owner, m_link.get(), m_config);
    Advance(11 * 7 * 500);
    EXPECT_FALSE(unit->IsLost());
    Advance(7 * 500);
    // The unit went on the next turn of the loop, and with it its start-up object.
    EXPECT_EQ(m_messages.Count(CInstrumentSystemBase::kIdsUnitLost), 1);
    EXPECT_TRUE(m_messages.Has(CInstrumentSystemBase::kIdsUnitLost));
    // The poller belongs to the owner in the program; here it goes before the owner's unit.
    m_poller.reset();
    Settle();
}

TEST_F(PollerTest, OperationStatusResetsTheCounts) {
    m_poller = std::make_unique<CInstrument>(&m_owner, m_link.get(), m_config);
    Advance(5 * 500);
    EXPECT_EQ(m_poller->GetExpiryCount(), 5u);
    m_poller->OnStatusDone();
    EXPECT_EQ(m_poller->GetExpiryCount(), 0u);
    EXPECT_FALSE(m_poller->IsRequestPending());
    Advance(6 * 500);
    EXPECT_TRUE(m_owner.counts.empty());
}

} // namespace
