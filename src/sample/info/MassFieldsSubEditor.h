#pragma once
// The mass fields of a sample: the sample mass entered directly, or tare and gross mass weighed and
// the sample mass taken as their difference, with the sample's density and a read-only copy of the
// sample mass. A tare and gross pair whose difference is no valid sample mass (the gross mass below
// the tare mass) is marked as an error and not stored, so no volume per gram turns negative.
#include "forms/editors/SubEditor.h"
#include "platform/runtime/WinTypes.h"

#include "core/text/Str.h"
#include "sample/conditions/SampleDescriptors.h"

class CMMBaseView;
class CMMField;
class CSampleMass;
template <class T> class CMMNumericEditField;
struct zEvent;

class CMassFieldsSubEditor : public CSubEditor {
public:
    struct SControls {
        int sampleMass = 0;
        int density = 0;
        int tareMass = 0;
        int grossMass = 0;
        int massCopy = 0;
        int firstRadio = 0; // and the one after it
    };
    // What the information editors pass.
    static constexpr SControls kInformationControls{241, 1126, 244, 247, 250, 251};
    // Field error of a tare or gross mass that gives no valid sample mass (string 1822).
    static constexpr int kNoValidSampleMass = 9;

    // A field only for a non-zero id whose control the owner's template holds.
    CMassFieldsSubEditor(CMMBaseView* owner, CSampleMass* masses, const SControls& controls);
    ~CMassFieldsSubEditor() override;

    // Gross mass = sample mass + tare mass, then every field shows its value.
    void Refresh() override;
    // Commits every changed field without a validation error.
    void CommitDirtyFields();
    void EnableFields(bool enable);
    void ShowFields(bool show);

    // The sample mass a tare and gross pair gives, or false when it is outside the sample mass's
    // limits.
    bool SampleMassFrom(double tare, double gross, double& sampleMass) const;

private:
    class CMassPartField;

    INT OnSampleMassCommitted(zEvent* event);
    INT OnPartCommitted(zEvent* event);
    INT OnDensityCommitted(zEvent* event);
    INT OnTypeClicked(zEvent* event);
    // The copy in the read-only field and the kept density follow the stored values.
    void SyncDisplay();
    void RefreshField(CMMField* field);
    bool HasControl(int id) const;

    CSampleMass* m_masses;
    WORD m_massType = 0;
    CMMNumericEditField<double>* m_sampleMass = nullptr;
    CMMNumericEditField<double>* m_tare = nullptr;
    CMMNumericEditField<double>* m_gross = nullptr;
    CMMNumericEditField<double>* m_copy = nullptr;
    CMMNumericEditField<double>* m_density = nullptr;
    CMMField* m_radio = nullptr;
    DSampleMass m_copyValue;
    CStr m_shownMass;
    CStr m_shownDensity;
};
