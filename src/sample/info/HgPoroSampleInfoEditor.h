#pragma once
// The information page of a porosimetry sample: the common information with the material and the
// penetrometer, the assembly and sample masses, the kind of data, the user parameters, the sample
// log and reading the sample from another sample file.
#include "sample/info/SmpInfoEditorBase.h"

class CSubEditor;
class CT2SampleInfo;

class CHgPoroSampleInfoEditor : public SmpInfoEditorBase {
public:
    static constexpr UINT kTemplate = 19000;
    static constexpr int kAssemblyMass = 1102;
    static constexpr int kSampleMass = 1110;
    static constexpr int kLogButton = 1017;
    static constexpr int kImportButton = 1200;

    CHgPoroSampleInfoEditor(UINT templateId, CT2SampleInfo* info, CContainer* container);

    void OnMethodChosen() override;

private:
    INT OnLogClicked(zEvent* event);
    INT OnImportClicked(zEvent* event);

    CT2SampleInfo* m_t2Info;
    CSubEditor* m_userParameters = nullptr;
};

// The sample's information page; false when the template is missing.
bool CreateSampleInfoEditor(CT2SampleInfo& info, CContainer* container);
