#pragma once
// The numbering of new samples together with the identification texts: the sequence number and the
// sample ID template, for a method also the automatic naming with its folder and own sequence, and
// the captions and texts with their hide boxes.
#include "forms/editors/MMIEditor.h"

class CContainer;
class CMMBaseView;
class CMMCheckField;
class CSampleInformationBase;
class NewSampleIDControl;

class SampleIDEditor : public CMMIEditor {
public:
    static constexpr int kSequence = 1164;
    static constexpr int kTemplateField = 1165;
    static constexpr int kNameOption = 2400;
    static constexpr int kFolder = 2401;
    static constexpr int kSequenceOption = 2403;

    SampleIDEditor(UINT templateId, NewSampleIDControl* idControl, CSampleInformationBase* info,
                   CContainer* container);

    NewSampleIDControl* GetIdControl() const { return m_idControl; }

protected:
    bool HasControl(int id) const;

    NewSampleIDControl* m_idControl;
    CSampleInformationBase* m_info;
};

// The numbering fields on a form: the sequence (1164), the template (1165) and, on a form with the
// folder control, the automatic naming (2400) with its folder (2401) and own sequence (2403): the
// folder and the own-sequence box follow 2400, the sequence follows 2403.
void AddSampleIDFields(CMMBaseView& form, NewSampleIDControl& idControl);
