// The editor of a two-variable statistics item.

#include "service/stats/ScrRpt2DStatEditor.h"

#include "core/catalogue/ScriptFamily.h"
#include "forms/editors/MMMinMaxSubEditor.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "scripts/showif/ScrShowIfButton.h"
#include "service/stats/ScrStatLimitsDlg.h"
#include "service/stats/ScrStatStrings.h"

#include <utility>

namespace {

constexpr SNumberFormat kStat2DRangeFormat{17, 9, NUMBER_FIXED};
constexpr double kStat2DRangeMagnitude = 999999.999999999;

} // namespace

CScrRpt2DStatEditor::CScrRpt2DStatEditor(CWnd* parent, CScrRpt2DStat& item, const CScrRecording* recording)
    : CScrStepEditor(parent, kTemplate, item, false), m_item(item), m_recording(recording),
      m_restricted(static_cast<short>(item.GetPair().rangeRestricted != 0 ? 1 : 0)),
      m_min(item.GetPair().rangeMin), m_max(item.GetPair().rangeMax) {
    item.GetTitle(m_title);
    if (recording) {
        m_variables = recording->GetValues();
    } else {
        const int count = GetScriptVariableTable(item.GetVariant()).GetVariableCount();
        for (int id = 0; id < count; ++id)
            m_variables.push_back(static_cast<WORD>(id));
    }
    AddText(kTitle, m_title, 0);
    AddField(new CScrShowIfButton(item, this));
    CScr2DComboBoxData& pair = item.GetPair();
    m_xCombo = new CMMComboBoxTypedField<unsigned short>(kX, &m_xPosition);
    m_yCombo = new CMMComboBoxTypedField<unsigned short>(kY, &m_yPosition);
    m_xUnitCombo = new CMMComboBoxTypedField<unsigned short>(kXUnit, &pair.xUnitChoice);
    m_yUnitCombo = new CMMComboBoxTypedField<unsigned short>(kYUnit, &pair.yUnitChoice);
    FillLists();
    for (auto* combo : {m_xCombo, m_xUnitCombo, m_yCombo, m_yUnitCombo})
        AddField(combo);
    m_xCombo->Subscribe(this, &CScrRpt2DStatEditor::OnXChanged, LIST_EVENT_SELECTION, 0, 0);
    m_yCombo->Subscribe(this, &CScrRpt2DStatEditor::OnYChanged, LIST_EVENT_SELECTION, 0, 0);
    CMMCheckField* restricted = AddCheck(kRestricted, m_restricted);
    auto* minimum = new CMMNumericEditField<double>(kMin, &m_min, kStat2DRangeFormat, kStat2DRangeFormat);
    auto* maximum = new CMMNumericEditField<double>(kMax, &m_max, kStat2DRangeFormat, kStat2DRangeFormat);
    for (auto* field : {minimum, maximum}) {
        field->SetLimits(-kStat2DRangeMagnitude, kStat2DRangeMagnitude);
        if (restricted)
            restricted->EnableWhenChecked(field, true);
    }
    // The form owns the pair's sub-editor, which hands it the two fields.
    new CMMMinMaxSubEditor<double>(this, minimum, maximum);
    for (int n = 0; n < CScrRpt2DStat::kStatCount; ++n) {
        SScrStatEntry& entry = item.GetEntry(n);
        CMMCheckField* box = AddCheck(kSelectedFirst + n, entry.selected);
        if (!Is2DJudged(n))
            continue;
        CMMTextEditField* decimals = AddText(kDecimalsFirst + n, entry.decimals, 0);
        CMMTextEditField* label = AddText(kLabelFirst + n, entry.label, 0);
        AddField(new CScrStatActionButton(kLimitsFirst + n, [this, n] { OnLimitsButton(kLimitsFirst + n); }));
        if (box) {
            box->EnableWhenChecked(decimals, true);
            box->EnableWhenChecked(label, true);
        }
    }
}

BOOL CScrRpt2DStatEditor::OnInitDialog() {
    const BOOL result = CScrStepEditor::OnInitDialog();
    if (CWnd* name = GetDlgItem(kRecordingName))
        name->SetWindowText(m_recording ? m_recording->GetName().c_str() : u"");
    return result;
}

WORD CScrRpt2DStatEditor::VariableAt(std::size_t position, WORD fallback) const {
    return position < m_variables.size() ? m_variables[position] : fallback;
}

void CScrRpt2DStatEditor::FillLists() {
    CScr2DComboBoxData& pair = m_item.GetPair();
    m_xPosition = 0;
    m_yPosition = 0;
    m_xCombo->AddItem(CStr(kIdsStatRecordTime), 0, pair.xMode == CScr2DComboBoxData::X_TIME);
    m_xCombo->AddItem(CStr(kIdsStatElapsed), 1, pair.xMode == CScr2DComboBoxData::X_ELAPSED);
    const CScrFamilyTable& family = GetScriptVariableTable(m_item.GetVariant());
    bool xFound = pair.xMode != CScr2DComboBoxData::X_VARIABLE;
    bool yFound = false;
    for (std::size_t p = 0; p < m_variables.size(); ++p) {
        const SScrVariableDesc* variable = family.GetVariable(m_variables[p]);
        const CStr name = variable ? CStr(static_cast<UINT>(variable->nameId)) : CStr();
        if (name.IsEmpty())
            continue;
        const bool isX = !xFound && m_variables[p] == pair.xVariable;
        const bool isY = !yFound && m_variables[p] == pair.yVariable;
        xFound = xFound || isX;
        yFound = yFound || isY;
        if (isX)
            m_xPosition = static_cast<unsigned short>(kFirstXVariable + p);
        if (isY)
            m_yPosition = static_cast<unsigned short>(p);
        m_xCombo->AddItem(name, static_cast<DWORD>(kFirstXVariable + p), isX);
        m_yCombo->AddItem(name, static_cast<DWORD>(p), isY);
    }
    if (pair.xMode == CScr2DComboBoxData::X_TIME || pair.xMode == CScr2DComboBoxData::X_ELAPSED) {
        m_xPosition = pair.xMode;
    } else if (!xFound) {
        pair.xMode = CScr2DComboBoxData::X_ELAPSED;
        m_xPosition = CScr2DComboBoxData::X_ELAPSED;
    }
    if (m_recording)
        pair.yVariable = VariableAt(m_yPosition, pair.yVariable);
    const bool xTime = m_xPosition < kFirstXVariable;
    FillUnits(m_xUnitCombo, VariableAt(m_xPosition - kFirstXVariable, pair.xVariable), xTime,
              pair.xUnitChoice, false);
    FillUnits(m_yUnitCombo, pair.yVariable, false, pair.yUnitChoice, false);
}

void CScrRpt2DStatEditor::FillUnits(CMMComboBoxTypedField<unsigned short>* combo, WORD variable, bool time,
                                    WORD current, bool attached) {
    if (attached)
        combo->ResetContent();
    if (time) {
        combo->AddItem(CStr(kIdsStatMinutesUnits), 0, true);
        return;
    }
    const int variant = m_item.GetVariant();
    const SScrUnitChoices* choices = GetScriptVariableTable(variant).GetUnitChoices(variable);
    const WORD count = choices ? choices->count : 1;
    for (WORD c = 0; c < count; ++c) {
        const WORD id = UnitsLabelId(variable, variant, c);
        combo->AddItem(id != 0 ? CStr(static_cast<UINT>(id)) : CStr(u"-"), c, c == current);
    }
}

INT CScrRpt2DStatEditor::OnXChanged(zEvent* /*event*/) {
    CScr2DComboBoxData& pair = m_item.GetPair();
    pair.xUnitChoice = 0;
    if (m_xPosition >= kFirstXVariable) {
        pair.xVariable = VariableAt(m_xPosition - kFirstXVariable, pair.xVariable);
        pair.xMode = CScr2DComboBoxData::X_VARIABLE;
        FillUnits(m_xUnitCombo, pair.xVariable, false, 0, true);
    } else {
        pair.xMode = m_xPosition;
        FillUnits(m_xUnitCombo, 0, true, 0, true);
    }
    return 0;
}

INT CScrRpt2DStatEditor::OnYChanged(zEvent* /*event*/) {
    CScr2DComboBoxData& pair = m_item.GetPair();
    pair.yVariable = VariableAt(m_yPosition, pair.yVariable);
    pair.yUnitChoice = 0;
    FillUnits(m_yUnitCombo, pair.yVariable, false, 0, true);
    return 0;
}

void CScrRpt2DStatEditor::OnLimitsButton(int controlId) {
    const int n = controlId - kLimitsFirst;
    if (n < 0 || n >= CScrRpt2DStat::kStatCount || !Is2DJudged(n))
        return;
    CScrStatLimitsDlg limits(this, m_item.GetEntry(n), 17, 9);
    limits.Run();
}

bool CScrRpt2DStatEditor::Accept() {
    for (int n = 0; n < CScrRpt2DStat::kStatCount; ++n)
        m_item.GetEntry(n).decimals.Trim();
    m_item.SetTitle(m_title);
    CScr2DComboBoxData& pair = m_item.GetPair();
    if (m_xPosition >= kFirstXVariable) {
        pair.xMode = CScr2DComboBoxData::X_VARIABLE;
        pair.xVariable = VariableAt(m_xPosition - kFirstXVariable, pair.xVariable);
    } else {
        pair.xMode = m_xPosition;
    }
    pair.yVariable = VariableAt(m_yPosition, pair.yVariable);
    pair.rangeRestricted = m_restricted != 0 ? 1 : 0;
    // The range stays a minimum and a maximum whichever way the operator typed it.
    pair.rangeMin = std::min(m_min, m_max);
    pair.rangeMax = std::max(m_min, m_max);
    return true;
}
