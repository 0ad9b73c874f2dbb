/*
 * Carries a choice per valve between the step's state, the stored words, the script records and
 * the step's text. CStep owns the state and leaves storage and emission to the shared
 * configuration, which knows the valve count, labels and control ids. Clear has to size the valve
 * vector before a read, because the stored form carries no count.
 */
#include "scripts/steps/ScrSetValves.h"

#include "core/data/ByteStream.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrStepStrings.h"

#include <string>

namespace NScrSetValves {

// Reads as many words as the vector already has elements, then the extra item: 20 bytes for nine
// valves. After a failed read, the valves before it keep their new values.
bool CConfig::ReadState(std::istream& is, SScrState& state) const {
    for (EValveState& v : state.valves) {
        WORD word = 0;
        if (!NStream::Read(is, word))
            return false;
        v = static_cast<EValveState>(word);
    }
    WORD extra = 0;
    if (!NStream::Read(is, extra))
        return false;
    state.extra = static_cast<EValveState>(extra);
    return true;
}

bool CConfig::WriteState(std::ostream& os, const SScrState& state) const {
    // Once a write fails, the short circuit skips the remaining ones.
    bool ok = true;
    for (EValveState v : state.valves)
        ok = ok && NStream::Write(os, static_cast<WORD>(v));
    return ok && NStream::Write(os, static_cast<WORD>(state.extra));
}

// Clear sizes the state from the configuration, so the pointer must not be null.
CStep::CStep(std::shared_ptr<const CConfig> config) : m_config(std::move(config)) {
    Clear();
}

void CStep::Clear() {
    m_state.valves.assign(static_cast<std::size_t>(m_config->GetValveCount()), kNoChange);
    m_state.extra = m_config->HasExtraItem() ? kNoChange : kAbsent;
}

void CStep::Emit(CScrScriptT410& script, WORD, CScrRecordCollector&) const {
    m_config->EmitState(script, m_state);
}

CStr CStep::GetName() const {
    return ScrResText(m_config->GetNameId());
}

CStr CStep::GetParamText() const {
    CStr text = ScrResText(3014);
    text += CStr(u" ");
    // Only open and close add text; a cleared step shows just the lead-in.
    auto add = [&](EValveState state, const CStr& label) {
        if (state == kOpen)
            text += ScrFormat(3015, {label});
        else if (state == kClose)
            text += ScrFormat(3016, {label});
    };
    for (std::size_t i = 0; i < m_state.valves.size(); ++i)
        add(m_state.valves[i], m_config->GetValveLabel(static_cast<int>(i)));
    add(m_state.extra, ScrResText(m_config->GetExtraNameId()));
    return text;
}

} // namespace NScrSetValves

CScrAnlSetValvesConfig::CScrAnlSetValvesConfig() {
    m_dialogTemplate = 30039;
    m_closeAll = 1113;
    m_noChangeAll = 1114;
    m_previousState = 1115;
    m_openAll = 1112;
}

CStr CScrAnlSetValvesConfig::GetValveLabel(int index) const {
    if (index < 0 || index >= kValveCount)
        return {};
    CStr label;
    label = std::to_string(index + 1);
    return label;
}

void CScrAnlSetValvesConfig::EmitState(CScrScriptT410& script, const NScrSetValves::SScrState& state) const {
    // Records go out in ascending valve order, index 0 as valve 1; an unchanged valve emits
    // nothing.
    for (std::size_t i = 0; i < state.valves.size(); ++i) {
        const int valve = static_cast<int>(i) + 1;
        if (state.valves[i] == NScrSetValves::kOpen)
            script.AddValveOpen(valve);
        else if (state.valves[i] == NScrSetValves::kClose)
            script.AddValveClose(valve);
    }
}

NScrSetValves::SValveControls CScrAnlSetValvesConfig::GetValveControls(int index) const {
    if (index < 0 || index >= kValveCount)
        return {};
    // Index 2, for example, gives 1146, 1147 and 1148.
    const int first = 1140 + 3 * index;
    return {first, first + 1, first + 2};
}
