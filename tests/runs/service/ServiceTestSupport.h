#pragma once
// The service windows over a unit started as the program starts it (the in-process simulated
// unit, or one served on loopback that outlives the program's units for a restart): finding the
// controllers, clicking the wizards' buttons, the simulated unit's script ends and what they
// received, the run-once level, and the wizard-state file's records as bytes.
#include "../OperatorSupport.h"
#include "../window/AnalysisWindowSupport.h"
#include "ScriptRecords.h"
#include "UnitControllers.h"

#include "core/storage/SubsetFile.h"
#include "core/storage/SubsetFileLinks.h"
#include "link/sim/DemoPhysicalT300.h"
#include "link/sim/SimulateOper.h"
#include "link/sim/SimulateScr.h"
#include "runs/service/EvacuateLPWizzard.h"
#include "runs/service/GenerateWizzard.h"
#include "runs/service/MassInitController.h"
#include "runs/service/ServiceController.h"
#include "runs/service/ServiceWindowDesc.h"

#include <optional>
#include <sstream>

namespace NServiceTest {

constexpr UINT kEvacuateOffset = 32;
constexpr UINT kGenerateLPOffset = 33;
constexpr UINT kGenerateHPOffset = 34;
constexpr UINT kLPMassInitOffset = 37;
constexpr UINT kHPMassInitOffset = 38;
constexpr UINT kCalLPServoOffset = 36;
constexpr UINT kLPChannel = 4;
constexpr UINT kHPChannel = 5;
constexpr BYTE kStop = 9;
constexpr BYTE kAbort = 10;
constexpr BYTE kDownload = 3;

class CServiceTest : public NAnalysisWindowTest::CAnalysisWindowTest {
protected:
    static CServiceController* Service(UINT offset) { return ServiceControllerOf(Unit(), offset); }
    static CServiceWizzard& Wizard(UINT offset) { return Service(offset)->GetWizard(); }
    static CEvacuateLPWizzard& Evacuate() {
        return dynamic_cast<CEvacuateLPWizzard&>(Wizard(kEvacuateOffset));
    }
    static CGenerateLPWizzard& Generate(UINT offset) {
        return dynamic_cast<CGenerateLPWizzard&>(Wizard(offset));
    }
    static CMassInitController* MassInit(bool highPressure) {
        return MassInitControllerOf(Unit(), highPressure);
    }

    // The simulated unit: in-process for a demonstration unit, else the loopback server's.
    CDemoPhysicalT300* Demo() {
        if (m_server)
            return &m_server->Demo();
        auto* startup = Unit() ? dynamic_cast<CInstInitT300*>(Unit()->GetStartupObject()) : nullptr;
        return startup ? dynamic_cast<CDemoPhysicalT300*>(startup->GetPhysical()) : nullptr;
    }
    CSimulateScr& End(bool highPressure) {
        return Demo()->GetScriptEnd(highPressure ? kHPChannel : kLPChannel);
    }
    UINT Received(bool highPressure, BYTE id) { return End(highPressure).GetMessageCount(id); }

    // Start pressed on a new wizard whose script the unit cannot take whole: the wizard stays on its
    // set-up page with Start still offered, and no run-once level is taken.
    static void ExpectStartRefused(CServiceWizzard& wizard) {
        wizard.Initialise();
        wizard.Enter();
        wizard.OnButton0();
        Settle();
        EXPECT_EQ(wizard.GetState(), CServiceWizzard::kSetUp);
        EXPECT_TRUE(wizard.GetButtonEnabled(0));
        EXPECT_EQ(RunOnceLevels(), 0);
    }
    static void Click(CWizzardHandler& wizard, int button) {
        ASSERT_NO_FATAL_FAILURE(NRunsTest::ClickWizardButton(wizard, button));
        Settle();
    }

    // The levels of the run-once entry held now (counted by releasing them and taking them again).
    static int RunOnceLevels() { return NRunsTest::RunOnceLevels(); }

    // The subset of the unit's wizard-state file as it is stored: version byte first.
    static std::optional<std::vector<BYTE>> StoredRecord(WORD subsetId) {
        const CFileSpec spec = Unit()->GetConfig()->GetStateFileSpec();
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 3);
        if (!file.IsValid())
            return std::nullopt;
        CRawRecord raw(subsetId);
        if (file.ReadSubset(raw, false) == 0)
            return std::nullopt;
        return raw.bytes;
    }
    static std::vector<BYTE> BytesOf(CServiceWizzard& wizard) {
        std::ostringstream os(std::ios::binary);
        wizard.WriteRecordTo(os);
        const std::string text = os.str();
        return std::vector<BYTE>(text.begin(), text.end());
    }

    int CountShownId(UINT id) const {
        const CStr text(id);
        int count = 0;
        for (const auto& [kind, shown] : messages.shown)
            count += shown == text ? 1 : 0;
        return count;
    }

private:
    // A subset read back as its bytes, whatever its version.
    class CRawRecord : public CSubsetItem {
    public:
        explicit CRawRecord(WORD id) : m_id(id) {}
        WORD GetSubsetType() const override { return m_id; }
        void Clear() override { bytes.clear(); }
        std::size_t GetSize() const override { return bytes.size(); }
        WORD Read(std::istream& is) override {
            bytes.assign(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
            return 1;
        }
        std::vector<BYTE> bytes;

    protected:
        WORD ReadBody(std::istream&) override { return 0; }
        WORD WriteBody(std::ostream&) override { return 0; }

    private:
        WORD m_id;
    };
};

} // namespace NServiceTest
