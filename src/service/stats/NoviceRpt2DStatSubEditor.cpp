// The variable pair of a two-variable statistic as a section of a form.

#include "service/stats/NoviceRpt2DStatSubEditor.h"

#include "core/catalogue/ScriptFamily.h"
#include "forms/editors/MMMinMaxSubEditor.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "service/stats/NoviceRpt1DStatSubEditor.h"
#include "service/stats/ScrStatCompute.h"
#include "service/stats/ScrStatStrings.h"

#include <algorithm>

namespace {

// Lets the operator choose an x and a y variable, their units, an optional range and, if asked
// for, a statistic, and keeps the result in a pair owned by the host. The x list starts with two
// time entries, so its variables are numbered from kFirstXVariable, while the y list uses plain
// positions in m_variables. Units and range limits are bound directly to the pair; the positions
// and the range tick are held in members and copied over by the change handlers and StoreChoice.
// Lists are filled before the fields are added and subscribed to.
constexpr SNumberFormat kNovice2DRangeFormat{17, 9, NUMBER_FIXED};
// Written out with its sign, the lowest limit is -999999.999999999: six digits, a point and nine
// decimals, 17 characters in all, which agrees with the format above.
constexpr double kNovice2DRangeMagnitude = 999999.999999999;

CStr Novice2DVariableName(const CScrFamilyTable& family, WORD variable) {
    const SScrVariableDesc* desc = family.GetVariable(variable);
    return desc ? CStr(static_cast<UINT>(desc->nameId)) : CStr();
}

} // namespace

CNoviceRpt2DStatSubEditor::CNoviceRpt2DStatSubEditor(int variant, CMMBaseView* owner,
                                                     const CScrRecording* recording, CScr2DComboBoxData& pair,
                                                     unsigned short statistic, bool withStatistic)
    : CSubEditor(owner), m_variant(variant), m_recording(recording), m_pair(pair),
      m_restricted(static_cast<short>(pair.rangeRestricted != 0 ? 1 : 0)), m_statistic(statistic) {
    m_xCombo = new CMMComboBoxTypedField<unsigned short>(kX, &m_xPosition);
    m_yCombo = new CMMComboBoxTypedField<unsigned short>(kY, &m_yPosition);
    m_xUnitCombo = new CMMComboBoxTypedField<unsigned short>(kXUnit, &m_pair.xUnitChoice);
    m_yUnitCombo = new CMMComboBoxTypedField<unsigned short>(kYUnit, &m_pair.yUnitChoice);
    if (withStatistic)
        m_statisticCombo = new CMMComboBoxTypedField<unsigned short>(kStatistic, &m_statistic);
    // No handler is subscribed yet, so filling the lists cannot run OnXChanged or OnYChanged,
    // which would set the stored unit choices back to 0.
    FillLists(recording);
    FillStatisticList();
    CreateFields();
    AddTemplateLabels(*this, kLabels);
}

CNoviceRpt2DStatSubEditor::~CNoviceRpt2DStatSubEditor() {
    // The view deletes its sub-editors before its fields.
    if (m_xCombo)
        m_xCombo->Unsubscribe(this, LIST_EVENT_SELECTION);
    if (m_yCombo)
        m_yCombo->Unsubscribe(this, LIST_EVENT_SELECTION);
    if (m_restrictedBox)
        m_restrictedBox->Unsubscribe(this, FIELD_EVENT_CLICK);
}

void CNoviceRpt2DStatSubEditor::CreateFields() {
    // The loop goes over the addresses of the members, so that a list that could not be added is
    // set to null in the object and not just in a local copy.
    for (auto** combo : {&m_xCombo, &m_xUnitCombo, &m_yCombo, &m_yUnitCombo}) {
        if (!AddField(*combo))
            *combo = nullptr;
    }
    if (m_xCombo)
        m_xCombo->Subscribe(this, &CNoviceRpt2DStatSubEditor::OnXChanged, LIST_EVENT_SELECTION, 0, 0);
    if (m_yCombo)
        m_yCombo->Subscribe(this, &CNoviceRpt2DStatSubEditor::OnYChanged, LIST_EVENT_SELECTION, 0, 0);
    m_restrictedBox = new CMMCheckField(kRestricted, &m_restricted);
    if (AddField(m_restrictedBox))
        m_restrictedBox->Subscribe(this, &CNoviceRpt2DStatSubEditor::OnRestrictedChanged, FIELD_EVENT_CLICK,
                                   0, 0);
    else
        m_restrictedBox = nullptr;
    m_minField =
        new CMMNumericEditField<double>(kMin, &m_pair.rangeMin, kNovice2DRangeFormat, kNovice2DRangeFormat);
    m_maxField =
        new CMMNumericEditField<double>(kMax, &m_pair.rangeMax, kNovice2DRangeFormat, kNovice2DRangeFormat);
    for (auto** field : {&m_minField, &m_maxField}) {
        (*field)->SetLimits(-kNovice2DRangeMagnitude, kNovice2DRangeMagnitude);
        if (!AddField(*field)) {
            *field = nullptr;
            continue;
        }
        // The check box enables and disables the range fields by itself when it is clicked, which
        // is why OnRestrictedChanged only stores the tick.
        if (m_restrictedBox)
            m_restrictedBox->EnableWhenChecked(*field, true);
    }
    // Listed here first so that they are enabled with this section; the pair keeps them in order.
    if (m_minField && m_maxField && GetOwner())
        new CMMMinMaxSubEditor<double>(GetOwner(), m_minField, m_maxField);
    if (m_statisticCombo && !AddField(m_statisticCombo))
        m_statisticCombo = nullptr;
}

void CNoviceRpt2DStatSubEditor::EnableAll() {
    CSubEditor::EnableAll();
    // The base call has just enabled the range fields too, so without the tick they have to be
    // disabled again.
    if (m_restricted != 0)
        return;
    for (CMMNumericEditField<double>* field : {m_minField, m_maxField}) {
        if (field)
            field->Disable();
    }
}

void CNoviceRpt2DStatSubEditor::SetRecording(const CScrRecording* recording) {
    // FillLists settles the positions for the new recording, and StoreChoice then writes the
    // variables they stand for into the pair.
    FillLists(recording);
    StoreChoice();
}

WORD CNoviceRpt2DStatSubEditor::VariableAt(std::size_t position, WORD fallback) const {
    // Callers for x subtract kFirstXVariable first. For a time entry that result is below zero and
    // becomes a huge unsigned position, so it ends in the fallback just as a position past the end
    // does.
    return position < m_variables.size() ? m_variables[position] : fallback;
}

void CNoviceRpt2DStatSubEditor::FillLists(const CScrRecording* recording) {
    m_recording = recording;
    const CScrFamilyTable& family = GetScriptVariableTable(m_variant);
    m_variables.clear();
    if (recording) {
        m_variables = recording->GetValues();
    } else {
        for (int id = 0; id < family.GetVariableCount(); ++id)
            m_variables.push_back(static_cast<WORD>(id));
    }
    // Positions belong to the previous m_variables and are worked out afresh from the ids in the
    // pair.
    m_xPosition = 0;
    m_yPosition = 0;
    for (auto* combo : {m_xCombo, m_yCombo, m_xUnitCombo, m_yUnitCombo}) {
        if (combo)
            combo->ResetContent();
    }
    // Every x mode other than X_VARIABLE is treated as a time axis, and no x variable is searched
    // for then.
    const bool xIsTime = m_pair.xMode != CScr2DComboBoxData::X_VARIABLE;
    bool xFound = false;
    bool yFound = false;
    int firstY = -1;
    for (std::size_t p = 0; p < m_variables.size(); ++p) {
        // Variables without a name are left out of both lists but still count as positions.
        if (Novice2DVariableName(family, m_variables[p]).IsEmpty())
            continue;
        if (firstY < 0)
            firstY = static_cast<int>(p);
        // The first match wins if a variable occurs twice. A match at p = 2 gives the x position
        // kFirstXVariable + 2, whereas the same variable on y has position 2.
        if (!xIsTime && !xFound && m_variables[p] == m_pair.xVariable) {
            xFound = true;
            m_xPosition = static_cast<unsigned short>(kFirstXVariable + p);
        }
        if (!yFound && m_variables[p] == m_pair.yVariable) {
            yFound = true;
            m_yPosition = static_cast<unsigned short>(p);
        }
    }
    // A y variable the list lacks: its first entry, so that the list never shows a choice it does not hold.
    if (!yFound && firstY >= 0)
        m_yPosition = static_cast<unsigned short>(firstY);
    if (xIsTime) {
        m_xPosition = m_pair.xMode == CScr2DComboBoxData::X_TIME ? CScr2DComboBoxData::X_TIME
                                                                 : CScr2DComboBoxData::X_ELAPSED;
    } else if (!xFound) {
        // Elapsed time stands in for an x variable that the list lacks, since that entry does not
        // depend on the recording. The mode in the pair changes at once, while the stored x
        // variable is left alone.
        m_pair.xMode = CScr2DComboBoxData::X_ELAPSED;
        m_xPosition = CScr2DComboBoxData::X_ELAPSED;
    }
    if (m_xCombo) {
        // These entries carry 0 and 1 and are compared with a position set from X_TIME or
        // X_ELAPSED, so the numbers here have to agree with those constants.
        m_xCombo->AddItem(CStr(kIdsStatRecordTime), 0, m_xPosition == 0);
        m_xCombo->AddItem(CStr(kIdsStatElapsed), 1, m_xPosition == 1);
    }
    for (std::size_t p = 0; p < m_variables.size(); ++p) {
        const CStr name = Novice2DVariableName(family, m_variables[p]);
        if (name.IsEmpty())
            continue;
        // The offset keeps variable entries apart from the time entries, and must be the same one
        // used when the position is turned back into a variable.
        const auto xValue = static_cast<unsigned short>(kFirstXVariable + p);
        if (m_xCombo)
            m_xCombo->AddItem(name, xValue, xValue == m_xPosition);
        if (m_yCombo)
            m_yCombo->AddItem(name, static_cast<DWORD>(p), p == m_yPosition);
    }
    // With a recording the y variable is stored before the units are listed, because the y units
    // are looked up from the pair. Without one, the stored y variable is not changed here.
    if (recording)
        m_pair.yVariable = VariableAt(m_yPosition, m_pair.yVariable);
    const bool xTime = m_xPosition < kFirstXVariable;
    FillUnits(m_xUnitCombo, VariableAt(m_xPosition - kFirstXVariable, m_pair.xVariable), xTime,
              m_pair.xUnitChoice);
    FillUnits(m_yUnitCombo, m_pair.yVariable, false, m_pair.yUnitChoice);
}

void CNoviceRpt2DStatSubEditor::FillUnits(CMMComboBoxTypedField<unsigned short>* combo, WORD variable,
                                          bool time, WORD current) {
    if (!combo)
        return;
    combo->ResetContent();
    // A time axis has minutes as its only unit, so entry 0 is selected whatever the current choice
    // is.
    if (time) {
        combo->AddItem(CStr(kIdsStatMinutesUnits), 0, true);
        return;
    }
    const SScrUnitChoices* choices = GetScriptVariableTable(m_variant).GetUnitChoices(variable);
    // A variable without a table of units gets the single choice 0, shown as a dash when it has no
    // label.
    const WORD count = choices ? choices->count : 1;
    for (WORD c = 0; c < count; ++c) {
        const WORD id = UnitsLabelId(variable, m_variant, c);
        combo->AddItem(id != 0 ? CStr(static_cast<UINT>(id)) : CStr(u"-"), c, c == current);
    }
}

void CNoviceRpt2DStatSubEditor::FillStatisticList() {
    if (!m_statisticCombo)
        return;
    m_statisticCombo->ResetContent();
    // Label ids are counted up from the first one, so the strings must stand in the order of the
    // statistic numbers.
    for (unsigned short n = 0; n < kScr2DStatCount; ++n)
        m_statisticCombo->AddItem(CStr(kIdsStat2DFirstLabel + n), n, n == m_statistic);
}

void CNoviceRpt2DStatSubEditor::StoreChoice() {
    // A time entry is stored as the mode itself and leaves the x variable in the pair as it was.
    if (m_xPosition >= kFirstXVariable) {
        m_pair.xMode = CScr2DComboBoxData::X_VARIABLE;
        m_pair.xVariable = VariableAt(m_xPosition - kFirstXVariable, m_pair.xVariable);
    } else {
        m_pair.xMode = m_xPosition;
    }
    m_pair.yVariable = VariableAt(m_yPosition, m_pair.yVariable);
    m_pair.rangeRestricted = m_restricted != 0 ? 1 : 0;
    // The range stays a minimum and a maximum whichever way the operator typed it.
    const double low = std::min(m_pair.rangeMin, m_pair.rangeMax);
    // Both limits are copied before either is written back; otherwise the first assignment would
    // overwrite a value still needed. A minimum of 50 with a maximum of 10 is stored as 10 and 50.
    const double high = std::max(m_pair.rangeMin, m_pair.rangeMax);
    m_pair.rangeMin = low;
    m_pair.rangeMax = high;
}

INT CNoviceRpt2DStatSubEditor::OnXChanged(zEvent* /*event*/) {
    // The old number indexes the previous variable's units, so the choice goes back to 0, which is
    // also the only entry a time axis has.
    m_pair.xUnitChoice = 0;
    if (m_xPosition >= kFirstXVariable) {
        m_pair.xVariable = VariableAt(m_xPosition - kFirstXVariable, m_pair.xVariable);
        m_pair.xMode = CScr2DComboBoxData::X_VARIABLE;
        FillUnits(m_xUnitCombo, m_pair.xVariable, false, 0);
    } else {
        m_pair.xMode = m_xPosition;
        // The variable passed here is not looked at, as FillUnits returns after adding the
        // minutes.
        FillUnits(m_xUnitCombo, 0, true, 0);
    }
    return 0;
}

INT CNoviceRpt2DStatSubEditor::OnYChanged(zEvent* /*event*/) {
    // The pair gets the new y variable first, since the units listed below are those of the
    // variable it holds. If the position is not valid the stored variable stays.
    m_pair.yVariable = VariableAt(m_yPosition, m_pair.yVariable);
    m_pair.yUnitChoice = 0;
    FillUnits(m_yUnitCombo, m_pair.yVariable, false, 0);
    return 0;
}

INT CNoviceRpt2DStatSubEditor::OnRestrictedChanged(zEvent* /*event*/) {
    // The check box is bound to m_restricted, a short of this class, so the pair follows only
    // through this handler and StoreChoice.
    m_pair.rangeRestricted = m_restricted != 0 ? 1 : 0;
    return 0;
}
