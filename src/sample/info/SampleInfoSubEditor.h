#pragma once
// The sample information's part of the basic view: identification text 1 under its caption, the
// sample mass and the assembly mass.
#include "forms/editors/SubEditor.h"

class CMMBaseView;
class CT2SampleInfo;

class CSampleInfoSubEditor : public CSubEditor {
public:
    static constexpr int kCaption1 = 1000;
    static constexpr int kIdentText1 = 1012;
    static constexpr int kSampleMass = 1110;
    static constexpr int kAssemblyMass = 1102;
    // The assembly mass is weighed before the run: fixed once the sample is measured.
    static constexpr unsigned short kAssemblyMask = 14;

    CSampleInfoSubEditor(CMMBaseView* owner, CT2SampleInfo* info);
};
