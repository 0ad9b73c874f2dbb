#pragma once
// The variable choice of a one-variable statistic as a section of a form: which recorded variable,
// the unit its values are shown in and the window of its largest change, and, where the host asks
// for it, which statistic. The statistics item's editor and the summary variable's editor both
// host it; the chosen variable reaches the choice when the host's dialog ends with OK.
#include "forms/editors/SubEditor.h"
#include "service/report/ScrRptItemBase.h"
#include "service/stats/Scr1DComboBoxData.h"

#include <array>
#include <span>
#include <vector>

template <class T> class CMMComboBoxTypedField;
template <class T> class CMMNumericEditField;
struct zEvent;

// Adds to the sub-editor a static field for each of the labels its owner's template holds, so that
// they are enabled and disabled with it (labels a template lacks are left out).
void AddTemplateLabels(CSubEditor& subEditor, std::span<const int> labelIds);

class CNoviceRpt1DStatSubEditor : public CSubEditor {
public:
    enum EControl : int {
        kVariable = 1570,
        kWindow = 1577,
        kUnit = 1578,
        kStatistic = 2297,
    };
    // Labels a host template may place beside the fields; those it has are enabled and disabled
    // with the section.
    static constexpr std::array<int, 4> kLabels{2325, 2326, 2327, 1582};
    // The statistic whose window the window field sets.
    static constexpr unsigned short kWindowStatistic = 6;

    // Adds its fields to the owner, which owns them and this sub-editor. The recording (may be
    // null: then every variable of the variant is offered) and the choice must outlive the owner.
    // The statistic list 2297 exists only with withStatistic.
    CNoviceRpt1DStatSubEditor(int variant, CMMBaseView* owner, const CScrRecording* recording,
                              CScr1DComboBoxData& choice, unsigned short statistic, bool withStatistic);
    ~CNoviceRpt1DStatSubEditor() override;

    void EnableAll() override;

    // Offers the recording's variables instead (null: all of the variant's). The chosen variable
    // stays when the recording has it, else the first entry is chosen and its units are shown.
    void SetRecording(const CScrRecording* recording);

    // The chosen entry's position: in the recording, or the variable id without one.
    unsigned short GetChosenPosition() const { return m_position; }
    // The variable of the chosen entry.
    WORD GetChosenVariable() const;
    // Writes the chosen variable into the choice (units and window are written as they change).
    void StoreChoice();
    unsigned short GetStatistic() const { return m_statistic; }
    bool HasStatisticList() const { return m_statisticCombo != nullptr; }

    CMMComboBoxTypedField<unsigned short>* GetVariableField() const { return m_variableCombo; }
    CMMComboBoxTypedField<unsigned short>* GetUnitField() const { return m_unitCombo; }
    CMMNumericEditField<unsigned short>* GetWindowField() const { return m_windowField; }
    CMMComboBoxTypedField<unsigned short>* GetStatisticField() const { return m_statisticCombo; }

    void FillVariableList(const CScrRecording* recording);
    void FillUnitList();
    void FillStatisticList();

private:
    void ApplyWindowRule();
    INT OnVariableChanged(zEvent* event);
    INT OnStatisticChanged(zEvent* event);

    int m_variant;
    const CScrRecording* m_recording;
    CScr1DComboBoxData& m_choice;
    std::vector<WORD> m_variables;
    unsigned short m_position = 0;
    unsigned short m_statistic;
    CMMComboBoxTypedField<unsigned short>* m_variableCombo = nullptr;
    CMMComboBoxTypedField<unsigned short>* m_unitCombo = nullptr;
    CMMNumericEditField<unsigned short>* m_windowField = nullptr;
    CMMComboBoxTypedField<unsigned short>* m_statisticCombo = nullptr;
};
