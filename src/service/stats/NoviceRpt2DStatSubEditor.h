#pragma once
// The variable pair of a two-variable statistic as a section of a form: what x is (the record's
// time, the time since the first record or a recorded variable), the y variable, the units of both,
// the x range that counts, and, where the host asks for it, which quantity. The statistics item's
// editor and the summary variable's editor both host it.
#include "forms/editors/SubEditor.h"
#include "service/report/ScrRptItemBase.h"
#include "service/stats/Scr2DComboBoxData.h"

#include <array>
#include <vector>

class CMMCheckField;
template <class T> class CMMComboBoxTypedField;
template <class T> class CMMNumericEditField;
template <class T> class CMMMinMaxSubEditor;
struct zEvent;

class CNoviceRpt2DStatSubEditor : public CSubEditor {
public:
    enum EControl : int {
        kX = 1571,
        kRestricted = 1572,
        kMin = 1574,
        kMax = 1575,
        kXUnit = 1579,
        kY = 1580,
        kYUnit = 1581,
        kStatistic = 2306,
    };
    // Labels a host template may place beside the fields; those it has are enabled and disabled
    // with the section.
    static constexpr std::array<int, 5> kLabels{2328, 2329, 2330, 2331, 2332};
    // x positions 0 and 1 are the record time and the time since the first record; 2 + p the
    // variable at position p.
    static constexpr unsigned short kFirstXVariable = 2;

    // Adds its fields to the owner, which owns them and this sub-editor. The recording (may be
    // null: then every variable of the variant is offered) and the pair must outlive the owner.
    // The quantity list 2306 exists only with withStatistic.
    CNoviceRpt2DStatSubEditor(int variant, CMMBaseView* owner, const CScrRecording* recording,
                              CScr2DComboBoxData& pair, unsigned short statistic, bool withStatistic);
    ~CNoviceRpt2DStatSubEditor() override;

    // The range ends stay disabled while the range is not restricted.
    void EnableAll() override;

    // Offers the recording's variables instead (null: all of the variant's) and refills the lists.
    void SetRecording(const CScrRecording* recording);
    void FillLists(const CScrRecording* recording);

    // The chosen entries: x position (0, 1 or 2 + the variable's position) and y position, each a
    // position in the recording, or the variable id without one.
    unsigned short GetXPosition() const { return m_xPosition; }
    unsigned short GetYPosition() const { return m_yPosition; }
    // The variable at a position of the y list (fallback past its end).
    WORD VariableAt(std::size_t position, WORD fallback) const;
    // Writes x mode, x and y variables and the range (as a minimum and a maximum) into the pair.
    void StoreChoice();
    unsigned short GetStatistic() const { return m_statistic; }
    bool HasStatisticList() const { return m_statisticCombo != nullptr; }

    CMMComboBoxTypedField<unsigned short>* GetXField() const { return m_xCombo; }
    CMMComboBoxTypedField<unsigned short>* GetYField() const { return m_yCombo; }
    CMMComboBoxTypedField<unsigned short>* GetXUnitField() const { return m_xUnitCombo; }
    CMMComboBoxTypedField<unsigned short>* GetYUnitField() const { return m_yUnitCombo; }
    CMMCheckField* GetRestrictedField() const { return m_restrictedBox; }
    CMMNumericEditField<double>* GetMinField() const { return m_minField; }
    CMMNumericEditField<double>* GetMaxField() const { return m_maxField; }
    CMMComboBoxTypedField<unsigned short>* GetStatisticField() const { return m_statisticCombo; }

private:
    void CreateFields();
    void FillUnits(CMMComboBoxTypedField<unsigned short>* combo, WORD variable, bool time, WORD current);
    void FillStatisticList();
    INT OnXChanged(zEvent* event);
    INT OnYChanged(zEvent* event);
    INT OnRestrictedChanged(zEvent* event);

    int m_variant;
    const CScrRecording* m_recording;
    CScr2DComboBoxData& m_pair;
    std::vector<WORD> m_variables;
    unsigned short m_xPosition = 0;
    unsigned short m_yPosition = 0;
    short m_restricted = 0;
    unsigned short m_statistic;
    CMMComboBoxTypedField<unsigned short>* m_xCombo = nullptr;
    CMMComboBoxTypedField<unsigned short>* m_yCombo = nullptr;
    CMMComboBoxTypedField<unsigned short>* m_xUnitCombo = nullptr;
    CMMComboBoxTypedField<unsigned short>* m_yUnitCombo = nullptr;
    CMMCheckField* m_restrictedBox = nullptr;
    CMMNumericEditField<double>* m_minField = nullptr;
    CMMNumericEditField<double>* m_maxField = nullptr;
    CMMComboBoxTypedField<unsigned short>* m_statisticCombo = nullptr;
};
