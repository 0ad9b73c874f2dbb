#pragma once
// The basic view of a sample, default-sample or method window: the method to apply, the
// identification text, the masses, the conditions and report-options files to load, reading the
// document from another sample file and the sample log; the default sample and the methods add the
// numbering of new samples. Fields that change the measured sample follow the sample's status on its
// file and are disabled while a run holds it.
#include "forms/editors/MMIEditor.h"

class CContainer;
class CMethodCombo;
class CT2Sample;
struct zEvent;

class CHgPoroBasicSampleEditor : public CMMIEditor {
public:
    static constexpr UINT kTemplate = 19008;
    static constexpr int kMethodCombo = 1169;
    static constexpr int kImportButton = 1200;
    static constexpr int kLogButton = 1017;
    // Status bits 2, 4, 16 and 32: the sample is measured or being measured.
    static constexpr WORD kImportMask = 54;

    CHgPoroBasicSampleEditor(UINT templateId, CT2Sample* sample, CContainer* container);

    // Marks the form modified, which the window shows in its title.
    virtual void SetModified();
    using CMMIEditor::SetModified;
    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    void RefreshAll() override;
    WORD GetMode() const { return m_mode; }
    CT2Sample* GetSample() const { return m_sample; }
    CMethodCombo* GetMethodCombo() const { return m_methodCombo; }

    // The handlers of the combo and the buttons.
    void OnMethodChosen();
    void OnImportSample();
    void OnSampleLog();

protected:
    // The fields added after construction join the form, which learns the status again.
    void AttachAndApplyStatus();

private:
    INT OnMethodSelected(zEvent* event);
    INT OnImportClicked(zEvent* event);
    INT OnLogClicked(zEvent* event);
    void ApplyMode();

    CT2Sample* m_sample;
    CMethodCombo* m_methodCombo = nullptr;
    WORD m_mode = 0;
};

// The default sample's basic view (template 19009) with the numbering of new samples.
class CHgPoroBasicDefaultMethodEditor : public CHgPoroBasicSampleEditor {
public:
    static constexpr UINT kTemplate = 19009;
    CHgPoroBasicDefaultMethodEditor(CT2Sample* defaultSample, CContainer* container);

private:
    CT2Sample* m_defaultSample;
};

// A method's basic view (template 19100) with the naming and numbering of the samples made from it.
class CHgPoroBasicMethodEditor : public CHgPoroBasicSampleEditor {
public:
    static constexpr UINT kTemplate = 19100;
    CHgPoroBasicMethodEditor(UINT templateId, CT2Sample* method, CContainer* container);
};

// The basic views as the window's page; false when the template is missing.
bool CreateBasicSampleEditor(CT2Sample& sample, CContainer* container);
bool CreateBasicDefaultMethodEditor(CT2Sample& defaultSample, CContainer* container);
bool CreateBasicMethodEditor(CT2Sample& method, CContainer* container);
