#pragma once
// The evacuate step's editor (template 19003): one of the two preset evacuations or custom
// values. The preset values are shown for reference; the values are usable and stored only for
// the custom choice, so that choosing a preset never overwrites the custom values kept.
#include "sample/conditions/LPEvacuation.h"
#include "scripts/editors/ScrStepEditor.h"

class CScrAnlLPEvacuate;

class CScrAnlLPEvacuateDlg : public CScrStepEditor {
public:
    static constexpr UINT kTemplateId = 19003;
    enum EControl : int {
        kChoiceFirst = 1000, // preset 0, preset 1, custom
        kChoiceLast = 1002,
        kRate = 1010,
        kGaugeFirst = 1020, // medium crossover by pressure, by vacuum, none
        kGaugeLast = 1022,
        kMediumPressure = 1030,
        kMediumVacuum = 1033,
        kFastCrossover = 1040,
        kTargetPressure = 1050,
        kTime = 1060,
    };

    CScrAnlLPEvacuateDlg(CWnd* parent, CScrAnlLPEvacuate& step, bool editable);

protected:
    void UpdateEnables() override;
    bool Accept() override;

private:
    CLPEvacuation& m_evacuation;
    unsigned short m_choice;
    unsigned short m_gauge;
    double m_rate;
    double m_mediumPressure;
    double m_mediumVacuum;
    double m_fast;
    double m_target;
    UEvacTime m_time;
};
