#pragma once
// How a sample is evacuated in a low-pressure station before it is filled with mercury: one of two
// presets or custom values.
#include "core/data/DataContainer.h"
#include "sample/base/SampleReportRecord.h"
#include "sample/conditions/SampleDescriptors.h"

class CFileSpec;
class CLPEvacSubEditor;
class CMMBaseView;
class CMMIEditor;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

enum EEvacSampleType : WORD { EVAC_PRESET_0 = 0, EVAC_PRESET_1 = 1, EVAC_CUSTOM = 2 };
enum ECrossoverGauge : WORD { CROSSOVER_PRESSURE = 0, CROSSOVER_VACUUM = 1, CROSSOVER_NONE = 2 };

class CLPEvacuation : public CDataContainer {
public:
    CLPEvacuation();

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    std::size_t GetSize() const override { return 47; }
    BYTE GetVersion() const override { return 3; }

    // The values in effect: the custom ones for the custom choice, else the choice's preset.
    DHGEvacRate GetEvacRate() const;
    DEvacFastCrossover GetFastCrossover() const;
    DHGEvacPressure GetEvacPressure() const;
    UEvacTime GetEvacTime() const;
    WORD GetCrossoverGauge() const;
    double GetMediumCrossover() const;

    void SetEvacPressure(double v) { m_evacPressure.SetValue(v); }
    void SetEvacRate(double v) { m_rate.SetValue(v); }
    void SetEvacTime(unsigned short v) { m_time.SetValue(v); }
    void SetFastCrossover(double v) { m_fastCrossover.SetValue(v); }
    void SetMediumCrossoverPressure(double v) { m_mediumPressure.SetValue(v); }
    void SetMediumCrossoverVacuum(double v) { m_mediumVacuum.SetValue(v); }
    void SetChoice(WORD choice) { m_choice = choice; }
    void SetGauge(WORD gauge) { m_gauge = gauge; }
    WORD GetChoice() const { return m_choice; }
    WORD GetStoredGauge() const { return m_gauge; }
    const DMediumCrossoverPressure& GetStoredMediumPressure() const { return m_mediumPressure; }
    const DMediumCrossoverVacuum& GetStoredMediumVacuum() const { return m_mediumVacuum; }

    bool operator==(const CLPEvacuation& other) const;

    // The evacuation fields in a host form (the evacuation step's dialog, a run wizard, the
    // evacuation page); the host owns them.
    CLPEvacSubEditor* CreateSubEditor(CMMBaseView* host);
    // From the conditions page: shows the evacuation page of its frame, or opens one.
    void OpenEditor(CMMIEditor* conditionsEditor, const CFileSpec& spec);

    // A table of its own below previous; returns it.
    HG_SAMPLE_REPORT_RECORD_HOOKS;

private:
    // The sub-editor binds its fields to the stored values and loads the effective ones into them.
    friend class CLPEvacSubEditor;

    bool IsCustom() const { return m_choice == EVAC_CUSTOM; }
    // The preset row of the choice (preset 1 for a choice outside the table).
    int PresetIndex() const { return m_choice == EVAC_PRESET_0 ? 0 : 1; }

    WORD m_choice = EVAC_PRESET_1;
    DHGEvacRate m_rate;
    WORD m_gauge = CROSSOVER_PRESSURE;
    DMediumCrossoverPressure m_mediumPressure;
    DMediumCrossoverVacuum m_mediumVacuum;
    DEvacFastCrossover m_fastCrossover;
    DHGEvacPressure m_evacPressure;
    UEvacTime m_time;
};
