#pragma once
// The page on which the operator edits the analysis conditions of a sample, a method or a
// stand-alone conditions file: equilibration of both runs, the high-pressure mode, the extra
// interval, pressure table or Reverberi analysis, and the pressure table in its grid. Buttons open
// the pages of the mercury, evacuation and Reverberi options; combo 101 loads every condition from
// another file.
//
// Fields are disabled by the mode the rest of the system holds the file in (mask 54 while a run
// uses it, mask 6 for the high-pressure settings; mode 4 disables the grid as well) and by their
// enable rules; in a read-only window nothing is ever enabled.
#include "forms/editors/MMIEditor.h"

class CContainer;
class CMMButtonField;
class CMMField;
class CMMStaticField;
class CPTableGrid;
class CT2AnalysisCond;
struct zEvent;

class CAnlCondEditor : public CMMIEditor {
public:
    static constexpr UINT kTemplate = 19010;
    // What the editor asks the holders of its file: their status, which is the editor's mode.
    static constexpr DWORD kStatusQuery = 4;

    CAnlCondEditor(UINT templateId, CT2AnalysisCond* conditions, CContainer* container);
    ~CAnlCondEditor() override;

    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    void RefreshAll() override;

    // Reads every condition from the file (combo 101); see LoadConditionsFromFile.
    bool LoadFromFile(const CFileSpec& spec);
    // The enable rules, the mode mask and the read-only state, applied to every field again.
    void UpdateEnables();
    void UpdateHighPressure();
    void UpdateScanMode();
    void RefreshMercurySummary();

    CT2AnalysisCond& GetConditions() const { return *m_conditions; }
    CPTableGrid* GetGrid() const { return m_grid; }
    WORD GetMode() const { return m_mode; }

private:
    template <class TField> TField* Add(TField* field, WORD mask);
    void CreateFields();
    void AskMode();
    bool Allowed(WORD mask) const;
    void EnableField(int controlId, bool enable);
    void OpenMercuryPage();
    void OpenReverberiPage();
    void DropMercurySubscriptions();

    INT OnRuleChanged(zEvent* event);
    INT OnHighPressureChanged(zEvent* event);
    INT OnScanModeChanged(zEvent* event);
    INT OnReverberiModeChanged(zEvent* event);
    INT OnMercuryClicked(zEvent* event);
    INT OnEvacuationClicked(zEvent* event);
    INT OnReverberiClicked(zEvent* event);
    INT OnMercuryApplied(zEvent* event);

    CT2AnalysisCond* m_conditions;
    CPTableGrid* m_grid = nullptr;
    CStr m_fileName;
    WORD m_mode = 0;
};
