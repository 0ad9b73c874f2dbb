#pragma once
// Repeat blocks: the start runs the steps up to its end a number of times (0x7FF2) or until a
// slope condition holds, at most a number of passes (0x7FF5); the end closes the block (0x7FF3).
#include "scripts/steps/ScrAnlStep.h"

class CScrAnlRepeatStartBase : public CScrAnlStep {
public:
    enum EMode : WORD { kCount = 0, kUntil = 1 };

    CScrAnlRepeatStartBase() { Clear(); }

    WORD GetTypeId() const override { return kRepeatStart; }
    std::unique_ptr<CScrAnlStep> Clone() const override {
        return std::make_unique<CScrAnlRepeatStartBase>(*this);
    }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
    bool HasEditor() const override { return true; }
    bool Edit(CWnd* parent, bool editable, CScrRecordCollector& collector, bool isNew) override;
    void Clear() override;
    std::size_t GetSize() const override { return 37; }
    CStr GetName() const override;
    CStr GetDescription() const override;

    WORD m_mode = kCount;
    WORD m_kind = 0;
    double m_count = 1.0;
    double m_maxPasses = 1.0;
    double m_pressureSlope = 1.0;
    double m_vacuumSlope = 1.0;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};

class CScrAnlRepeatStart : public CScrAnlRepeatStartBase {
public:
    std::unique_ptr<CScrAnlStep> Clone() const override {
        return std::make_unique<CScrAnlRepeatStart>(*this);
    }
    bool IsRepeatStart() const override { return true; }
    std::unique_ptr<CScrAnlStep> CreateEndStep() const override;
};

class CScrAnlRepeatStop : public CScrAnlBlockEnd {
public:
    CScrAnlRepeatStop() : CScrAnlBlockEnd(kRepeatStop) {}
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlRepeatStop>(*this); }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
    bool IsRepeatStop() const override { return true; }
    CStr GetName() const override;
};

// A whole count of passes from a stored count: truncated, and kept inside the 16-bit field.
WORD ScrPassCount(double count);
