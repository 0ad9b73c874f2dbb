#pragma once
// What the diagnostics tests share: a unit configuration over a fresh program folder with its
// Hardware folder, the fake clock, an observer that counts the record's notices, and a quiet owner
// of a unit's channel.
#include "../StartupTestSupport.h"

#include "instrument/CommInstInitBase.h"
#include "instrument/InstConfigT410.h"
#include "instrument/diag/DiagData.h"

#include <filesystem>
#include <memory>

namespace NDiagTest {

class CCountingObserver : public CDiagData::CObserver {
public:
    void OnDiagChanged() override { ++count; }
    int count = 0;
};

// The owner of a unit's channel, "Unit 1", that lets its start-up and failures pass unremarked.
class COwner : public CCommInstInitBase {
public:
    void GetUnitDescription(CStr& out) const override { out = CStr(u"Unit 1"); }
    void OnStartupDone(bool) override {}
    void Fail() override {}
    void ShowUnitMessage(UINT) override {}
};

class CDiagTest : public NStartupTest::CStartupTest {
protected:
    CDiagTest() {
        WriteIni("[Unit 1]\nSerial=DEM1\n");
        m_config = std::make_shared<CInstConfigT410>(1);
        std::filesystem::create_directories(m_config->GetHardwareFolder().GetLocalPath());
    }

    std::shared_ptr<CInstConfigT410> m_config;
};

} // namespace NDiagTest
