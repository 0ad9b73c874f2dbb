#pragma once
// The basic view of a sample window: the identification text, the masses and the conditions file
// to load, with the buttons that act on the whole document. Fields that change the measured sample
// follow the sample's status on its file and are disabled while a run holds it.
#include "forms/editors/MMIEditor.h"

class CContainer;
class CT2Sample;

class CHgPoroBasicSampleEditor : public CMMIEditor {
public:
    static constexpr UINT kTemplate = 19008;
    static constexpr int kImportButton = 1200;
    static constexpr int kLogButton = 1017;
    // Status bits 2, 4, 16 and 32: the sample is measured or being measured.
    static constexpr WORD kImportMask = 54;
    static constexpr DWORD kStatusQuery = 4;

    CHgPoroBasicSampleEditor(UINT templateId, CT2Sample* sample, CContainer* container);

    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    WORD GetMode() const { return m_mode; }

private:
    void AskMode();
    void ApplyMode();

    CT2Sample* m_sample;
    WORD m_mode = 0;
};

// The basic view as the sample window's page; false when the template is missing.
bool CreateBasicSampleEditor(CT2Sample& sample, CContainer* container);
