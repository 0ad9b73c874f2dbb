/*
 * Attaches the common fields of an information page to a form and carries out its log and import
 * actions. The mass fields get pointers straight into the sample's information, so that object
 * must stay alive as long as the form's fields do. Controls are added first; the two Run functions
 * act later on the sample and mark the form modified only when something changed.
 */
#include "sample/info/InfoEditorParts.h"

#include "forms/editors/Editor.h"
#include "forms/editors/MMIEditor.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMNumericEditField.h"
#include "sample/document/SampleDocumentActions.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/info/UserParameterFields.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/material/editors/NoviceMaterialEditor.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/measured/editors/NovicePenPropSubEditor.h"

namespace NInfoEditorParts {

namespace {
constexpr int kAssemblyMass = 1102;
constexpr int kAssemblyLabel = 1103;
constexpr int kAssemblyUnits = 1104;
constexpr int kSampleMass = 1110;
constexpr int kSampleMassLabel = 242;
constexpr int kSampleMassUnits = 243;
constexpr int kPenCombo = 1107;
constexpr int kMaterialCombo = 1105;

// The returned callable holds a reference to info, not a copy, so it must not be used after info
// is gone.
UserParameterAt ParametersOf(CT2SampleInfo& info) {
    return [&info](WORD index) -> CUserParameter& { return info.GetUserParameters().Entry(index); };
}
} // namespace

void AddNoviceParts(CMMIEditor& form, CT2Sample& sample) {
    // An editor is made only when the sample has the part and the form has its combo box.
    if (CT2PenetrometerProp* penetrometer = sample.GetPenetrometerProp();
        penetrometer && form.GetDlgItem(kPenCombo))
        CreateNovicePenPropSubEditor(penetrometer, &form, kPenCombo, 0);
    if (CT2MaterialProp* material = sample.GetMaterialProp(); material && form.GetDlgItem(kMaterialCombo))
        new CNoviceMaterialEditor(&form, material, kMaterialCombo);
}

void AddMassFields(CMMIEditor& form, CT2SampleInfo& info, WORD assemblyMask) {
    form.AddField(new CMMNumericEditField<double>(kSampleMass, &info.GetMasses().sampleMass, kSampleMassLabel,
                                                  kSampleMassUnits));
    auto* assembly = new CMMNumericEditField<double>(kAssemblyMass, &info.GetAssemblyMass(), kAssemblyLabel,
                                                     kAssemblyUnits);
    // The mask is registered only for a field the form accepted; a refused one is not touched
    // again.
    if (form.AddField(assembly) && assemblyMask != 0)
        form.AddModeField(assembly, assemblyMask);
}

CSubEditor* AddUserParameterFields(CMMIEditor& form, CT2SampleInfo& info) {
    return BuildUserParameterFields(&form, ParametersOf(info));
}

void ShowUserParameters(CMMIEditor& form, CT2SampleInfo& info) {
    // The full fields show every row; only the value fields follow the hide flags.
    if (form.GetDlgItem(NUserParameterFields::kHide))
        return;
    ShowUserParameterLabels(&form, ParametersOf(info));
}

// Null means that the form refused the button, so callers check the result before using it.
CMMButtonField* AddButton(CMMIEditor& form, int controlId, WORD mask) {
    auto* button = new CMMButtonField(controlId);
    if (!form.AddField(button))
        return nullptr;
    if (mask != 0)
        form.AddModeField(button, mask);
    return button;
}

void RunLogEntry(CMMIEditor& form, CT2Sample* sample) {
    if (sample && AddOperatorLogEntry(*sample, &form))
        form.SetModified(true);
}

void RunImport(CMMIEditor& form, CT2Sample* sample) {
    CFileSpec chosen;
    // Without a sample the file choice is never offered, and a cancelled choice leaves the form
    // unchanged.
    if (!sample || !ChooseSampleFileToImport(&form, chosen))
        return;
    // A failed import still redraws the window but does not mark the form modified.
    if (!ImportSampleParts(*sample, chosen)) {
        RefreshFormWindow(&form);
        return;
    }
    RefreshFormWindow(&form);
    form.SetModified(true);
}

} // namespace NInfoEditorParts
