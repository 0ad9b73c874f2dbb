/*
 * Declares the steps that generate a pressure, end the run on one side, or carry a comment. Each
 * step supplies its type id, a copy of itself and its script output. The generate and comment
 * steps also have an editor and a body with one value, while the two terminate steps take their
 * empty body from a shared base.
 */
#pragma once
// Generates a pressure on the low-pressure (variant 0, record 13) or high-pressure (variant 1,
// record 14) side. The variant comes from the prototype, never from the stream.
#include "core/data/EmptyBody.h"
#include "scripts/steps/ScrAnlStep.h"

class CScrAnlGenerate : public CScrAnlStep {
public:
    explicit CScrAnlGenerate(WORD variant, double target = 14.7) : m_target(target), m_variant(variant) {}
    // The id is what tells the two variants apart, since the body holds only the target.
    WORD GetTypeId() const override { return m_variant == 0 ? kGenerateLP : kGenerateHP; }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlGenerate>(*this); }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
    bool HasEditor() const override { return true; }
    bool Edit(CWnd* parent, bool editable, CScrRecordCollector& collector, bool isNew) override;
    // Resets the target to the constructor's default and leaves the variant alone, so a cleared
    // step stays on its side.
    void Clear() override { m_target = 14.7; }
    // The target takes 8 bytes, and 1 is added as in the other steps' sizes; a new field in the
    // body must be counted here too.
    std::size_t GetSize() const override { return 9; }
    CStr GetName() const override;
    CStr GetParamText() const override;

    WORD GetVariant() const { return m_variant; }
    double m_target;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    // Fixed at construction and carried over by Clone; neither Clear nor ReadBody touches it.
    WORD m_variant;
};

// Ends the run on one side: no settings, and an empty body in the file.
class CScrAnlTerminateStep : public CEmptyBody<CScrAnlStep> {};

class CScrAnlHPTerminate : public CScrAnlTerminateStep {
public:
    WORD GetTypeId() const override { return kHPTerminate; }
    std::unique_ptr<CScrAnlStep> Clone() const override {
        return std::make_unique<CScrAnlHPTerminate>(*this);
    }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
    CStr GetName() const override;
};

class CScrAnlLPTerminate : public CScrAnlTerminateStep {
public:
    WORD GetTypeId() const override { return kLPTerminate; }
    std::unique_ptr<CScrAnlStep> Clone() const override {
        return std::make_unique<CScrAnlLPTerminate>(*this);
    }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
    CStr GetName() const override;
};

// Documents the script; emits nothing but holds one operator text.
class CScrAnlCommentStep : public CScrAnlStep {
public:
    // A virtual call in a constructor reaches this class's own Clear, so a new comment already
    // starts with the prefix.
    CScrAnlCommentStep() { Clear(); }
    WORD GetTypeId() const override { return kComment; }
    std::unique_ptr<CScrAnlStep> Clone() const override {
        return std::make_unique<CScrAnlCommentStep>(*this);
    }
    void Emit(CScrScriptT410&, WORD, CScrRecordCollector&) const override {}
    bool HasEditor() const override { return true; }
    bool Edit(CWnd* parent, bool editable, CScrRecordCollector& collector, bool isNew) override;
    // The prefix is an ordinary part of the text: it is stored, counted in the size and returned
    // by GetText.
    void Clear() override { m_text = u"REM "; }
    std::size_t GetSize() const override { return m_text.GetStreamSize() + 1; }
    CStr GetName() const override;
    CStr GetDescription() const override;
    WORD GetTextCount() const override { return 1; }
    // The one text has index 0, matching GetTextCount; another index gives an empty text.
    CStr GetText(int i) const override { return i == 0 ? m_text : CStr(); }

    CStr m_text;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override { return m_text.Write(os) ? 1 : 0; }
};
