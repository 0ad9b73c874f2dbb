#pragma once
// The set-valves step: opens, closes or leaves alone each valve in one step. The valves, their
// labels and the records come from a configuration of the instrument model that the prototype
// and all its clones share.
#include "scripts/steps/ScrAnlStep.h"

#include <memory>
#include <vector>

namespace NScrSetValves {

enum EValveState : WORD { kOpen = 0, kClose = 1, kNoChange = 2, kAbsent = 3 };

struct SScrState {
    std::vector<EValveState> valves;
    EValveState extra = kAbsent;
};

// The three radio buttons of one valve (or of the extra item) in the editor; -1 when absent.
struct SValveControls {
    int open = -1;
    int close = -1;
    int noChange = -1;
};

class CConfig {
public:
    virtual ~CConfig() = default;

    virtual int GetValveCount() const = 0;
    virtual bool HasExtraItem() const { return false; }
    virtual UINT GetNameId() const = 0;
    virtual UINT GetExtraNameId() const { return 3017; }
    virtual WORD GetTypeId() const = 0;
    virtual CStr GetValveLabel(int index) const = 0;
    virtual BYTE GetStateVersion() const { return 1; }
    std::size_t GetStateSize(const SScrState& state) const { return 2 * state.valves.size() + 2; }
    bool ReadState(std::istream& is, SScrState& state) const;
    bool WriteState(std::ostream& os, const SScrState& state) const;
    virtual void EmitState(CScrScriptT410& script, const SScrState& state) const = 0;
    virtual SValveControls GetValveControls(int index) const = 0;
    virtual SValveControls GetExtraControls() const { return {}; }

    int m_dialogTemplate = -1;
    int m_closeAll = -1;
    int m_noChangeAll = -1;
    int m_previousState = -1;
    int m_openAll = -1;
};

class CStep : public CScrAnlStep {
public:
    explicit CStep(std::shared_ptr<const CConfig> config);

    WORD GetTypeId() const override { return m_config->GetTypeId(); }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CStep>(*this); }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
    bool HasEditor() const override { return true; }
    // Offered only inside a list: the editor starts from the state the nearest earlier set-valves
    // step left.
    bool EditInScript(CWnd* parent, bool editable, CScrRecordCollector& collector, bool isNew,
                      const CScrAnlStep* const* steps, int index) override;
    void Clear() override;
    std::size_t GetSize() const override { return m_config->GetStateSize(m_state) + 1; }
    BYTE GetVersion() const override { return m_config->GetStateVersion(); }
    CStr GetName() const override;
    CStr GetParamText() const override;

    SScrState& GetState() { return m_state; }
    const SScrState& GetState() const { return m_state; }
    const CConfig& GetConfig() const { return *m_config; }

protected:
    WORD ReadBody(std::istream& is) override { return m_config->ReadState(is, m_state) ? 1 : 0; }
    WORD WriteBody(std::ostream& os) override { return m_config->WriteState(os, m_state) ? 1 : 0; }

private:
    std::shared_ptr<const CConfig> m_config;
    SScrState m_state;
};

} // namespace NScrSetValves

// This model: nine valves, numbered 1 to 9 on the instrument, and no extra item.
class CScrAnlSetValvesConfig : public NScrSetValves::CConfig {
public:
    static constexpr int kValveCount = 9;
    CScrAnlSetValvesConfig();

    int GetValveCount() const override { return kValveCount; }
    UINT GetNameId() const override { return 30242; }
    WORD GetTypeId() const override { return CScrAnlStep::kSetValves; }
    CStr GetValveLabel(int index) const override;
    void EmitState(CScrScriptT410& script, const NScrSetValves::SScrState& state) const override;
    // Valve i: open 1140 + 3i, close 1141 + 3i, no change 1142 + 3i.
    NScrSetValves::SValveControls GetValveControls(int index) const override;
};
