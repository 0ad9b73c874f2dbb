#pragma once
// What the diagnostics tests share: a unit configuration over a fresh program folder with its
// Hardware folder, the fake clock, and an observer that counts the record's notices.
#include "../StartupTestSupport.h"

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
