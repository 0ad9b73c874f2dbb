#include "runs/views/HgPoroGraphView.h"

#include "app/ProgramFile.h"
#include "core/storage/IniFile.h"
#include "forms/fields/MMRadioField.h"
#include "forms/views/MessageFormDlg.h"
#include "link/DT2Pressure.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/ReportGraphData.h"
#include "runs/samples/AnalysisSamplesData.h"
#include "runs/states/SavedSample.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/SampleInformationBase.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace {

constexpr int kSettingSize = 16;

bool IsLinearText(const CStr& text) {
    const std::u16string& value = text.Value();
    const std::u16string linear = u"linear";
    if (value.size() != linear.size())
        return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(value[i])) != static_cast<wint_t>(linear[i]))
            return false;
    }
    return true;
}

CStr UnitsLabel(const TFormatter<double>& formatter) {
    return formatter.GetUnitsLabel();
}

// The mass the sample's file holds: a mass typed in the sample's window and not saved is not the
// run's (the window's Save is refused while the run holds the file). A file that cannot be read
// now keeps the mass the run read.
double SampleMass(const CT2Sample& sample) {
    const CSavedSample saved(sample.GetFileSpec());
    const CSampleInformationBase* info = saved.Get() ? saved.Get()->GetSampleInfo() : sample.GetSampleInfo();
    return info ? info->GetSampleMassValue().GetValue() : 0.0;
}

// The volumes of the curves: per gram (mL/g) when every sample's mass is known, else as measured
// (mL).
const TFormatter<double>& VolumeFormatter(bool perGram) {
    return perGram ? DIntrusionVol::Formatter() : DPenStemVolume::Formatter();
}

// The pressures (psia) the run measures in: from the fill pressure of the sample's table (its
// lowest row while it has none) to the table's highest row.
std::pair<double, double> RunPressures(CT2Sample& sample) {
    const CT2AnalysisCond* conditions = sample.GetAnalysisCond();
    if (!conditions)
        return {0.0, 0.0};
    const CT2PressureTable& table = conditions->m_pressureTable;
    double low = 0;
    double high = 0;
    for (WORD i = 0; i < table.GetCount(); ++i) {
        const double p = table.GetRow(i).m_pressure.GetValue();
        if (!(p > 0) || !std::isfinite(p))
            continue;
        low = low > 0 ? std::min(low, p) : p;
        high = std::max(high, p);
    }
    const double fill = table.GetFillPressure().GetValue();
    if (fill > 0 && std::isfinite(fill))
        low = low > 0 ? std::min(low, fill) : fill;
    return {low, high};
}

// The volume axis spans at least this many of the smallest steps the volume unit shows: a run that
// has intruded next to nothing (the low-pressure part of a dense sample) is drawn flat on an axis
// of readable volumes, not on one of millionths the unit never shows.
constexpr double kVolumeStepsShown = 10.0;

// The smallest volume step the unit shows, in display units.
double ShownVolumeStep(const TFormatter<double>& volume) {
    return std::pow(10.0, -std::max(0, volume.GetDisplayFormat().precision));
}

// The unit marks the start of a low-pressure run with a point of the evacuated penetrometer, at
// a pressure orders of magnitude below the fill pressure and before any mercury: it is no point of
// the intrusion curve. Every point from half the fill pressure up is one (a filling point the gauge
// reads a little below the set fill pressure too).
constexpr double kBelowTheFill = 0.5;

} // namespace

CHgPoroGraphView::CHgPoroGraphView(CMMViewFrame* frame, std::shared_ptr<CAnalysisSamplesData> samples,
                                   const RECT& rect, int unitNumber)
    : CLiveGraphBase(frame, static_cast<WORD>(samples ? samples->GetSampleCount() : 0), rect),
      m_samples(std::move(samples)) {
    AddLinkedCurves();
    GetGraph().optionByte = static_cast<BYTE>(GetGraph().optionByte | kOptionBit3);
    SetCaptions();
    // Reads the unit's scale setting and fills the curves.
    SetUnitNumber(unitNumber);
}

CHgPoroGraphView::~CHgPoroGraphView() {
    if (m_scaleDialog && m_scaleDialog->GetSafeHwnd())
        m_scaleDialog->EndDialog(IDCANCEL);
    ReleaseCollectedData();
}

void CHgPoroGraphView::ReleaseCollectedData() {
    for (CT2CollectedData* data : m_observed)
        data->ClearObserver();
    m_observed.clear();
}

void CHgPoroGraphView::Observe(CT2CollectedData* data) {
    if (std::find(m_observed.begin(), m_observed.end(), data) != m_observed.end())
        return;
    data->SetObserver(this);
    m_observed.push_back(data);
}

void CHgPoroGraphView::SetCaptions() {
    SetXCaption(CStr(FormatFromResource(kIdsXCaption) % UnitsLabel(DT2Pressure::Formatter())));
    SetYCaption(CStr(FormatFromResource(kIdsYCaption) % UnitsLabel(VolumeFormatter(m_perGram))));
}

std::vector<std::shared_ptr<CT2Sample>> CHgPoroGraphView::ShownSamples() const {
    std::vector<std::shared_ptr<CT2Sample>> shown;
    if (!m_samples)
        return shown;
    for (UINT slot = 0; slot < m_samples->GetSampleCount() && slot < GetCurveCount(); ++slot)
        shown.push_back(std::dynamic_pointer_cast<CT2Sample>(m_samples->GetSample(slot)));
    return shown;
}

// Without a point to draw the axes show the run's pressure range, not a range made up around
// nothing. With points the pressure axis begins where the run does, at the fill pressure (or at a
// lower point drawn), and the axes follow the curves from there.
void CHgPoroGraphView::SetRanges(bool empty, double low, double high, double lowestDrawn) {
    CRSGraphAxisData* x = GetGraph().FindAxis(kXAxis);
    CRSGraphAxisData* y = GetGraph().FindAxis(kYAxis);
    if (!x || !y)
        return;
    const bool fixed = empty && low > 0 && high > low;
    x->autoMinimum = x->autoMaximum = fixed ? 0 : 1;
    y->autoMinimum = y->autoMaximum = fixed ? 0 : 1;
    // Widened from the data upwards only: the volume axis keeps starting at the curves' lowest.
    y->minimumSpan = kVolumeStepsShown * ShownVolumeStep(VolumeFormatter(m_perGram));
    y->manualMinimum = 0;
    const TFormatter<double>& pressure = DT2Pressure::Formatter();
    if (!fixed) {
        const double start = lowestDrawn > 0 ? std::min(low, lowestDrawn) : low;
        if (!empty && start > 0) {
            x->autoMinimum = 0;
            x->manualMinimum = pressure.ToDisplay(start);
        }
        return;
    }
    x->manualMinimum = pressure.ToDisplay(low);
    x->manualMaximum = pressure.ToDisplay(high);
    y->manualMinimum = 0;
    y->manualMaximum = 1;
}

void CHgPoroGraphView::LoadSettings() {
    CIniFile ini(GetProgramIniSpec());
    CStr text;
    ini.GetString(GetSectionName(), CStr(kScaleKey), text, kSettingSize, CStr(u"Logarithmic"));
    m_scale = IsLinearText(text) ? LIVE_GRAPH_LINEAR : LIVE_GRAPH_LOGARITHMIC;
}

void CHgPoroGraphView::SaveSettings() {
    CIniFile ini(GetProgramIniSpec());
    ini.WriteString(GetSectionName(), CStr(kScaleKey),
                    CStr(m_scale == LIVE_GRAPH_LINEAR ? u"Linear" : u"Logarithmic"));
}

void CHgPoroGraphView::SetScale(ELiveGraphScale scale) {
    m_scale = scale;
    SaveSettings();
    Refresh();
}

void CHgPoroGraphView::ChooseScale() {
    if (m_scaleDialog)
        return;
    unsigned short choice = m_scale == LIVE_GRAPH_LINEAR ? 0 : 1;
    CMessageFormDlg dialog(GetSafeHwnd() ? this : nullptr, kScaleTemplate);
    dialog.AddField(new CMMRadioField(kLinearControl, kLogarithmicControl, &choice));
    m_scaleDialog = &dialog;
    const bool ok = dialog.RunModal();
    m_scaleDialog = nullptr;
    if (!ok)
        return;
    SetScale(choice == 0 ? LIVE_GRAPH_LINEAR : LIVE_GRAPH_LOGARITHMIC);
}

void CHgPoroGraphView::Refresh() {
    const bool linear = m_scale == LIVE_GRAPH_LINEAR;
    SetXAxisFlag(linear);
    const std::vector<std::shared_ptr<CT2Sample>> shown = ShownSamples();
    std::vector<double> masses(shown.size(), 0.0);
    bool perGram = false;
    for (UINT slot = 0; slot < shown.size(); ++slot) {
        if (!shown[slot])
            continue;
        masses[slot] = SampleMass(*shown[slot]);
        if (!(masses[slot] > 0)) {
            perGram = false;
            break;
        }
        perGram = true;
    }
    m_perGram = perGram;
    SetCaptions();
    bool empty = true;
    double low = 0;
    double high = 0;
    double lowestDrawn = 0;
    for (UINT slot = 0; slot < shown.size(); ++slot) {
        if (!shown[slot])
            continue;
        const auto [first, last] = RunPressures(*shown[slot]);
        low = low > 0 && first > 0 ? std::min(low, first) : std::max(low, first);
        high = std::max(high, last);
        empty = !FillCurve(static_cast<WORD>(slot), *shown[slot], masses[slot], lowestDrawn) && empty;
    }
    SetRanges(empty, low, high, lowestDrawn);
    Redraw();
}

bool CHgPoroGraphView::FillCurve(WORD slot, CT2Sample& sample, double mass, double& lowestDrawn) {
    CT2CollectedData* collected = sample.GetT2CollectedData();
    if (!collected)
        return false;
    Observe(collected);
    const std::shared_ptr<CT2PenetrometerProp> pen = collected->GetPenetrometerProp();
    if (!pen)
        return false;
    const bool logarithmic = m_scale == LIVE_GRAPH_LOGARITHMIC;
    const CIntrusionData& points = collected->GetIntrusionData();
    const TFormatter<double>& pressure = DT2Pressure::Formatter();
    const TFormatter<double>& volume = VolumeFormatter(m_perGram);
    const double scale = m_perGram ? mass : 1.0;
    const double start = RunPressures(sample).first * kBelowTheFill;
    m_x.clear();
    m_y.clear();
    for (WORD i = 0; i < points.GetPointCount(); ++i) {
        const double p = points.GetPressure(i, *pen);
        const double v = points.GetVolume(i, *pen) / scale;
        // Excluded points come back negative. A point that is not finite, and on the logarithmic
        // scale one at pressure 0 (the head correction can give it), has no place on the axes.
        if (p < 0 || !std::isfinite(p) || !std::isfinite(v) || (logarithmic && p == 0) || p < start)
            continue;
        const double x = pressure.ToDisplay(p);
        const double y = volume.ToDisplay(v);
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        m_x.push_back(x);
        m_y.push_back(y);
        if (p > 0)
            lowestDrawn = lowestDrawn > 0 ? std::min(lowestDrawn, p) : p;
    }
    StoreCurveData(slot, static_cast<int>(m_x.size()), m_x.data(), m_y.data(), false);
    SetCurveName(slot, sample.GetFileSpec().GetFileName());
    return !m_x.empty();
}

void CHgPoroGraphView::OnCollectedDataChanged(CT2CollectedData& /*data*/) {
    Refresh();
}

void CHgPoroGraphView::OnCollectedDataDeleted(CT2CollectedData& data) {
    m_observed.erase(std::remove(m_observed.begin(), m_observed.end(), &data), m_observed.end());
}

void CHgPoroGraphView::OnUnitChanged(CUnitsType family, short /*code*/) {
    const bool isPressure = DT2Pressure::Formatter().GetUnits().Contains(family);
    const bool isVolume = DIntrusionVol::Formatter().GetUnits().Contains(family);
    if (isPressure)
        SetXCaption(CStr(FormatFromResource(kIdsXCaption) % UnitsLabel(DT2Pressure::Formatter())));
    if (isVolume)
        SetYCaption(CStr(FormatFromResource(kIdsYCaption) % UnitsLabel(VolumeFormatter(m_perGram))));
    if (isPressure || isVolume)
        Refresh();
}
