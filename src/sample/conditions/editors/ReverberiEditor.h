#pragma once
// The page of the Reverberi analysis: the pore-size range with the pressure range it stands for,
// and the two counts that shape the scanning loops. The pore-dimension word in its texts follows
// the user's choice of diameter or radius.
#include "core/units/BaseUnitsNotify.h"
#include "forms/editors/MMIEditor.h"

class CReverberiOptions;
class CT2AnalysisCond;
template <class T> class CMMMinMaxSubEditor;
struct zEvent;

class CReverberiEditor : public CMMIEditor, public CBaseUnitsNotify {
public:
    static constexpr UINT kTemplate = 3143;
    static constexpr UINT kRangeText = 20237;

    CReverberiEditor(CReverberiOptions* options, CT2AnalysisCond* conditions, CContainer* container, Hub* hub,
                     const CFileSpec& spec);

    void RefreshAll() override;
    void OnUnitChanged(CUnitsType family, short code) override;

    // Control 3154: the pressures of the largest and the smallest pore size.
    void UpdatePressureRange();
    // The pore-size pair: a minimum above the maximum is marked (error 5); equal values are accepted.
    CMMMinMaxSubEditor<double>* GetSizePair() const { return m_sizes; }

private:
    INT OnSizeCommitted(zEvent* event);

    CReverberiOptions* m_options;
    CT2AnalysisCond* m_conditions;
    CMMMinMaxSubEditor<double>* m_sizes = nullptr; // owned by the view
};
