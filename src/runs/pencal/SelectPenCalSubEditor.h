#pragma once
// The calibration form of both form states: per low-pressure port a penetrometer file (chosen in
// a combo that can also create one), its assembly mass and, on the results page, the mass of the
// penetrometer filled with mercury; the mercury density as a fixed value or from the density
// table at the calibration's mercury temperature. The results page turns the masses into
// volumes and shows each port's mean and spread over all passes; the form's flags tell the state
// which of the wizard's buttons may go on.
#include "core/numeric/RunningStats.h"
#include "core/text/Str.h"
#include "forms/editors/SubEditor.h"
#include "platform/runtime/WinTypes.h"
#include "runs/select/SelectPenCalState.h"
#include "sample/conditions/MercuryDensityTable.h"
#include "sample/conditions/SampleDescriptors.h"

#include <array>
#include <memory>
#include <vector>

class CFileSelectComboField;
class CMercuryDensityGrid;
class CMMRadioField;
class CMMStaticField;
class CPenCalWizardData;
class CSelectStateView;
class CT2PenetrometerProp;
template <class T> class CMMNumericEditField;
struct zEvent;

class CSelectPenCalSubEditor : public CSubEditor {
public:
    static constexpr UINT kMaxPorts = 4;
    // Row controls of port 0; port k's control is the id + k.
    static constexpr int kCombo = 1000;
    static constexpr int kPortLabel = 710;
    static constexpr int kPenLabel = 1004;
    static constexpr int kAssembly = 1008;
    static constexpr int kAssemblyLabel = 1012;
    static constexpr int kAssemblyUnits = 1016;
    static constexpr int kFilled = 1020;
    static constexpr int kFilledLabel = 1024;
    static constexpr int kFilledUnits = 1028;
    static constexpr int kVolume = 1052;
    static constexpr int kVolumeLabel = 1056;
    static constexpr int kStatistics = 1060;
    static constexpr int kStatisticsLabel = 1064;
    // Form controls.
    static constexpr int kPasses = 1068;
    static constexpr int kFixedRadio = 1069;
    static constexpr int kTableRadio = 1070;
    static constexpr int kFixedDensity = 1071;
    static constexpr int kFixedDensityLabel = 1072;
    static constexpr int kDensityGrid = 1073;
    static constexpr int kTableDensity = 1074;
    static constexpr int kHint = 1084;
    // Texts.
    static constexpr UINT kIdsNoFile = 19086;
    static constexpr UINT kIdsPasses = 30063;
    static constexpr UINT kIdsVolume = 30064;
    static constexpr UINT kIdsStatistics = 30065;
    static constexpr UINT kIdsSelectionHint = 30068;
    static constexpr UINT kIdsResultsHint = 30069;
    static constexpr UINT kIdsTableDensity = 30382;
    // The file-selector record and the file descriptor kind of penetrometer files.
    static constexpr int kPenetrometerSelector = 7;
    static constexpr int kPenetrometerKind = 6;
    // The open mode of a chosen penetrometer file: read.
    static constexpr int kReadMode = 3;

    CSelectPenCalSubEditor(CSelectStateView* view, CSelectPenCalState* state, BYTE mode);
    ~CSelectPenCalSubEditor() override;

    double GetHgDensity() const;
    // 0 without a file or a density above 0; else (filled - assembly) / density.
    double GetVolume(UINT port) const;
    // Per port: the volumes of the earlier passes and, when there is one, the volume of this page.
    void BuildStatistics(std::vector<CRunningStats>& stats) const;
    // Redraws the rows, the passes and the state's button flags.
    void Recompute();
    // The combo of the port changed.
    void OnPenetrometerChosen(UINT port);
    // Writes the form into the calibration data.
    void Commit();
    // What the form shows now, for the state to keep while the form is away.
    CSelectPenCalState::SFormValues KeepValues();
    void Refresh() override;

    UINT GetPortCount() const { return m_portCount; }
    int GetDensityType() const { return m_densityType; }
    CFileSelectComboField* GetCombo(UINT port) const {
        return port < kMaxPorts ? m_rows[port].combo : nullptr;
    }
    CMMNumericEditField<double>* GetAssemblyField(UINT port) const {
        return port < kMaxPorts ? m_rows[port].assembly : nullptr;
    }
    CMMNumericEditField<double>* GetFilledField(UINT port) const {
        return port < kMaxPorts ? m_rows[port].filled : nullptr;
    }
    CMMStaticField* GetStatic(int controlId) const;
    CMMNumericEditField<double>* GetFixedDensityField() const { return m_fixedDensityField; }
    CMMRadioField* GetDensityRadio() const { return m_densityRadio; }
    const CMercuryDensityTable& GetDensityTable() const { return m_densityTable; }

private:
    struct SRow {
        CFileSelectComboField* combo = nullptr;
        CMMNumericEditField<double>* assembly = nullptr;
        CMMNumericEditField<double>* filled = nullptr;
    };

    // The values of the form this state showed before, when it kept them.
    void TakeKeptValues(const CSelectPenCalState::SFormValues& kept);
    // The numeric fields and the density radio into their values.
    void CommitFields();
    void MakeRow(UINT port, bool hasFile);
    void TakeStoredAssemblyMass(UINT port, const CT2PenetrometerProp& pen);
    void MakeFormControls();
    CMMStaticField* AddStatic(int controlId);
    void SetStaticText(int controlId, const CStr& text);
    void EnableControl(int controlId, bool enable);
    void ShowControl(int controlId, bool show);
    void ShowVolume(UINT port, double volume, bool hasFile);
    void RecomputeSelection(bool& button0, bool& button1);
    void RecomputeResults(bool& button0, bool& button1);
    CStr StatisticsText(double mean, double deviation) const;
    // On the results page, with the density from the table: the temperature and the density used.
    void ShowTableDensity();
    INT OnValueCommitted(zEvent* event);
    INT OnDensityTypeClicked(zEvent* event);

    BYTE m_mode;
    UINT m_portCount;
    unsigned short m_densityType = 1;
    DHgDensity m_fixedDensity;
    CMercuryDensityTable m_densityTable;
    std::array<SRow, kMaxPorts> m_rows{};
    std::array<DAssemblyMass, kMaxPorts> m_assemblyMass{};
    std::array<DAssemblyMass, kMaxPorts> m_filledMass{};
    std::array<CStr, kMaxPorts> m_penText{};
    // The file the combo names (its bound path).
    std::array<CStr, kMaxPorts> m_penPath{};
    CSelectPenCalState* m_state;
    std::shared_ptr<CPenCalWizardData> m_data;
    CSelectStateView* m_view;
    CMMStaticField* m_passes = nullptr;
    CMercuryDensityGrid* m_grid = nullptr;
    CMMRadioField* m_densityRadio = nullptr;
    CMMNumericEditField<double>* m_fixedDensityField = nullptr;
    bool m_recomputing = false;
};
