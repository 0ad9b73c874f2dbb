/*
 * Declares the two steps that bracket a conditional block. The start keeps its rule in the
 * CScrShowIfBase part, and clearing, sizing, reading and writing all go to that rule.
 * CScrAnlDoIfStart leaves copying and emitting to CScrAnlDoIfStartT410, and CreateEndStep makes
 * the end that belongs to a start.
 */
#pragma once
// Conditional blocks: the steps between the start and its end run only when the start's rule
// over the unit's conditions holds (0x7FF6 ... 0x7FF7).
#include "scripts/showif/ScrShowIfBase.h"
#include "scripts/steps/ScrAnlStep.h"

class CScrAnlDoIfStart : public CScrAnlStep, public CScrShowIfBase {
public:
    CScrAnlDoIfStart(WORD typeId, WORD endTypeId, int firstConditionName, int dialogTemplate, int variant);

    WORD GetTypeId() const override { return m_typeId; }
    bool HasEditor() const override { return true; }
    bool Edit(CWnd* parent, bool editable, CScrRecordCollector& collector, bool isNew) override;
    void Clear() override { m_showIf.SetDefaults(); }
    std::size_t GetSize() const override { return m_showIf.GetSize() + 1; }
    bool CheckBlockBalance(const CScrAnlStep* const* steps, int n) const override;
    bool IsDoIfStart() const override { return true; }
    std::unique_ptr<CScrAnlStep> CreateEndStep() const override;
    CStr GetName() const override;
    CStr GetDescription() const override;
    CStr GetParamText() const override;

    CScrShowIfData& GetRule() { return m_showIf; }
    const CScrShowIfData& GetRule() const { return m_showIf; }
    UINT GetDialogTemplate() const { return static_cast<UINT>(m_dialogTemplate); }

protected:
    // Only the rule passes through the stream. The type ids, the condition names and the dialog
    // template come from the constructor, so a step must be built with the right ones before it is
    // read.
    WORD ReadBody(std::istream& is) override { return m_showIf.Read(is); }
    WORD WriteBody(std::ostream& os) override { return m_showIf.Write(os); }

    WORD m_typeId;
    // Handed to the end step by CreateEndStep, so that both ends of a block carry matching ids.
    WORD m_endTypeId;
    // String resource id of the name of condition 0; the others follow it in the order of the
    // rule's flags.
    int m_firstConditionName;
    int m_dialogTemplate;
};

class CScrAnlDoIfStartT410 : public CScrAnlDoIfStart {
public:
    using CScrAnlDoIfStart::CScrAnlDoIfStart;
    std::unique_ptr<CScrAnlStep> Clone() const override {
        return std::make_unique<CScrAnlDoIfStartT410>(*this);
    }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
};

class CScrAnlDoIfStop : public CScrAnlBlockEnd {
public:
    // The default id suits an end made on its own; CreateEndStep passes the id its start was
    // given.
    explicit CScrAnlDoIfStop(WORD typeId = kDoIfStop) : CScrAnlBlockEnd(typeId) {}
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlDoIfStop>(*this); }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
    bool IsDoIfStop() const override { return true; }
    CStr GetName() const override;
};
