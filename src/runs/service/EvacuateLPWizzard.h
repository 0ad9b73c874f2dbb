#pragma once
// Evacuating a unit's low-pressure side outside an analysis, with evacuation settings of the
// operator's own: the set-up form edits the settings, Start sends the evacuation, the running view
// shows the low-pressure and vacuum-gauge readings until Stop. The settings are kept with the
// wizard's record and offered again next time.
#include "runs/service/ServiceWizzard.h"
#include "sample/conditions/LPEvacuation.h"

class CEvacuateLPWizzard : public CServiceWizzard {
public:
    static constexpr WORD kSubsetId = 1067;
    static constexpr BYTE kRecordVersion = 2;
    static constexpr UINT kSetUpTemplate = 30047;

    explicit CEvacuateLPWizzard(const SServiceUnit& unit);

    CLPEvacuation& GetSettings() { return m_settings; }

protected:
    void BuildScript(CScrScriptT410& script) override;
    CMMFrameInterface* CreateSetUpView(CInstrumentSystemFrame* frame) override;
    CMMFrameInterface* CreateRunningView(CInstrumentSystemFrame* frame) override;
    void ClearData() override { m_settings.Clear(); }
    bool ReadData(std::istream& is, BYTE version) override;
    bool WriteData(std::ostream& os) override { return m_settings.Write(os) != 0; }
    std::size_t GetDataSize() const override { return m_settings.GetSize(); }

private:
    // The first record form: the custom values one after another.
    bool ReadVersion1(std::istream& is);

    CLPEvacuation m_settings;
};
