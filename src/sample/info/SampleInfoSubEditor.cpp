/*
 * Binds a few of the sample information's values straight to fields on the basic view, so the
 * information must outlive this sub-editor.
 */
#include "sample/info/SampleInfoSubEditor.h"

#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/views/MMBaseView.h"
#include "sample/info/T2SampleInfo.h"

namespace {
constexpr int kIdentText1Limit = 41;
} // namespace

CSampleInfoSubEditor::CSampleInfoSubEditor(CMMBaseView* owner, CT2SampleInfo* info) : CSubEditor(owner) {
    AddField(new CMMTextEditField(kIdentText1, &info->EditIdentText(1), kIdentText1Limit, kCaption1));
    AddField(new CMMNumericEditField<double>(kSampleMass, &info->GetMasses().sampleMass));
    auto* assembly = new CMMNumericEditField<double>(kAssemblyMass, &info->GetAssemblyMass());
    // The mode mask goes to the owner, not to this sub-editor, and only for an accepted field.
    if (AddField(assembly))
        owner->AddModeField(assembly, kAssemblyMask);
}
