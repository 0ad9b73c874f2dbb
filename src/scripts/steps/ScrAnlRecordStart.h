/*
 * Two of the step kinds hold a CScrAnlRecordData by value and forward registration, compatibility
 * and naming to it, so the collector treats them alike. The third closes the block a start opens
 * and is made by the start's CreateEndStep. A step must be registered with the collector before
 * Emit runs, since Emit looks the recording name up there.
 */
#pragma once
// Recording steps: a record start records the selected variables every interval until its end
// (0x7FFA ... 0x7FFB); a store step stores one point now (0x7FFC). Steps with the same recording
// name write into the same data array.
#include "scripts/steps/ScrAnlRecordData.h"
#include "scripts/steps/ScrAnlStep.h"

#include <array>

class CScrAnlRecordStart : public CScrAnlStep {
public:
    // Positions 0 to 18 can be selected. The count is not stored with the step, so changing it
    // changes the stream layout.
    static constexpr int kVariableCount = 19;

    CScrAnlRecordStart();

    WORD GetTypeId() const override { return kRecordStart; }
    std::unique_ptr<CScrAnlStep> Clone() const override {
        return std::make_unique<CScrAnlRecordStart>(*this);
    }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
    bool CheckBlockBalance(const CScrAnlStep* const* steps, int n) const override;
    bool HasEditor() const override { return true; }
    bool Edit(CWnd* parent, bool editable, CScrRecordCollector& collector, bool isNew) override;
    void Clear() override;
    // Eight bytes for m_interval and one more, on top of a data size that varies with the
    // recording name.
    std::size_t GetSize() const override { return m_data.GetSize() + 9; }
    bool IsRecordStart() const override { return true; }
    std::unique_ptr<CScrAnlStep> CreateEndStep() const override;

    // Registering adds a use and unregistering releases one, both under the current name.
    // Unregister before renaming through GetData, or the use stays with the old name.
    void RegisterRecording(CScrRecordCollector& c) const override { m_data.Register(c); }
    void UnregisterRecording(CScrRecordCollector& c) const override { m_data.Unregister(c); }
    bool IsRecordingCompatible(const CScrRecordCollector& c) const override { return m_data.IsCompatible(c); }
    CStr GetRecordingName() const override { return m_data.GetName(); }

    CStr GetName() const override;
    CStr GetDescription() const override;
    CStr GetParamText() const override;

    CScrAnlRecordData& GetData() { return m_data; }
    const CScrAnlRecordData& GetData() const { return m_data; }
    // Seconds between points; Emit converts it to milliseconds.
    double m_interval = 1.0;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CScrAnlRecordData m_data;
};

// Carries no recording name: the record end it emits names no array.
class CScrAnlRecordStop : public CScrAnlBlockEnd {
public:
    CScrAnlRecordStop() : CScrAnlBlockEnd(kRecordStop) {}
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlRecordStop>(*this); }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
    bool IsRecordStop() const override { return true; }
    CStr GetName() const override;
};

// Has no interval and no end step. It does not answer as a record start and keeps the inherited
// balance check, so it may stand anywhere, inside a recording block too.
class CScrAnlStoreRecording : public CScrAnlStep {
public:
    // Six more than a record start offers: positions 19 to 24 are exactly the ids listed in
    // kTextVariables.
    static constexpr int kVariableCount = 25;
    // The variables that carry an operator text, in the order of the stored texts.
    static constexpr std::array<int, 6> kTextVariables = {21, 23, 20, 22, 24, 19};

    CScrAnlStoreRecording();

    WORD GetTypeId() const override { return kStoreRecording; }
    std::unique_ptr<CScrAnlStep> Clone() const override {
        return std::make_unique<CScrAnlStoreRecording>(*this);
    }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
    bool HasEditor() const override { return true; }
    bool Edit(CWnd* parent, bool editable, CScrRecordCollector& collector, bool isNew) override;
    void Clear() override;
    std::size_t GetSize() const override;

    void RegisterRecording(CScrRecordCollector& c) const override { m_data.Register(c); }
    void UnregisterRecording(CScrRecordCollector& c) const override { m_data.Unregister(c); }
    bool IsRecordingCompatible(const CScrRecordCollector& c) const override { return m_data.IsCompatible(c); }
    CStr GetRecordingName() const override { return m_data.GetName(); }
    CStr GetItemText(int id) const override;
    void SetItemText(int id, const CStr& text);

    CStr GetName() const override;
    CStr GetDescription() const override;
    CStr GetParamText() const override;

    CScrAnlRecordData& GetData() { return m_data; }
    const CScrAnlRecordData& GetData() const { return m_data; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CScrAnlRecordData m_data;
    // Entry i belongs to kTextVariables[i], so m_texts[0] is for variable 21 and m_texts[5] for
    // 19. Reordering that table would attach stored texts to other variables.
    std::array<CStr, 6> m_texts;
};
