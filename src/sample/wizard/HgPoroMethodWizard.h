#pragma once
// The method wizard: three pages of answers about a sample (its morphology, the size classes of
// its pores, report choices and a penetrometer file) from which Finish makes a new method file
// and opens it in its editor for the operator to complete and save.
#include "core/text/Str.h"
#include "forms/wizard/MethodWizard.h"

class CFileSelectComboField;
class CHgPoroMethod;
class CLPEvacuation;
class CMethodView;
class CT2PressureTable;
class IReportListData;

// The answers, with the values a new wizard starts from.
struct SMethodWizardAnswers {
    unsigned short morphology = 0;
    unsigned short macroporeType = 0;
    unsigned short mesoporeType = 0;
    bool reverberiReport = false;
    bool extrusionRow = false;
    bool summaryPreset = true;
    bool graphs = true;
    // The chosen penetrometer file, or the combo's "none" text.
    CStr penetrometerPath;
};

class CHgPoroMethodWizard : public CMethodWizard {
public:
    static constexpr WORD kDefaultSampleType = 625;
    static constexpr UINT kCaptionString = 3083;
    static constexpr UINT kNotMadeMessage = 1397;
    static constexpr UINT kNoPenetrometerString = 19086;
    static constexpr UINT kMorphologyPage = 19103;
    static constexpr UINT kPoreSizePage = 19104;
    static constexpr UINT kReportPage = 19105;
    static constexpr int kSummaryCheck = 3133;
    static constexpr int kPenetrometerCombo = 1107;
    static constexpr int kPenetrometerSelectorRecord = 7;

    explicit CHgPoroMethodWizard(IMethodFileServices* services = nullptr);

    // Builds the pages; false when a page template is missing (that page and every later one are
    // left out), true otherwise, also when no target file was chosen.
    bool OnCreateChild() override;
    bool Finish() override;

    void UpdateSummaryControls();
    void OnPenetrometerFileChanged();

    SMethodWizardAnswers& Answers() { return m_answers; }
    const SMethodWizardAnswers& Answers() const { return m_answers; }
    CFileSelectComboField* GetPenetrometerCombo() const { return m_penetrometerCombo; }
    CMethodView* GetReportPage() const { return m_reportPage; }

    // What Finish derives from the answers, each on the new method.
    static void ApplyPenetrometerFile(CHgPoroMethod& method, const SMethodWizardAnswers& answers);
    static void ApplyMorphology(CLPEvacuation& evacuation, const SMethodWizardAnswers& answers);
    static void BuildPressureTable(CT2PressureTable& table, const SMethodWizardAnswers& answers);
    static void SetUpReportList(IReportListData* list, const SMethodWizardAnswers& answers);
    // All four on a method that was just made.
    static void PrepareMethod(CHgPoroMethod& method, const SMethodWizardAnswers& answers);

protected:
    // Whether the page's dialog template exists; a page without one is left out.
    virtual bool HasPageTemplate(UINT templateId) const;

private:
    // The method file's name from the default sample's numbering, which advances and is saved.
    void NameMethodFile(CFileSpec& spec) const;
    CMethodView* AddPage(UINT templateId);

    SMethodWizardAnswers m_answers;
    CMethodView* m_reportPage = nullptr;
    CFileSelectComboField* m_penetrometerCombo = nullptr;
    // What the combo itself binds; the answer takes the chosen file's path from it.
    CStr m_comboPath;
};
