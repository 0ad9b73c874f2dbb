#pragma once
// The information page of a sample: the method to apply, the identification texts under their
// captions, the masses and the notes. The porosimetry sample's page adds the rest (see
// CHgPoroSampleInfoEditor). Fields that change the measured sample follow the sample's status,
// learnt when the page opens, on every refresh and on every status notice.
#include "forms/editors/MMIEditor.h"

class CContainer;
class CMassFieldsSubEditor;
class CMethodCombo;
class CMMRadioField;
class CSampleInformationBase;
class CT2Sample;
struct zEvent;

class SmpInfoEditorBase : public CMMIEditor {
public:
    static constexpr int kMethodCombo = 1169;
    static constexpr int kDataTypeFirst = 1074;
    static constexpr int kDataTypeLast = 1075;
    static constexpr UINT kIdsConfirmDataType = 1820;
    static constexpr UINT kIdsDataTypeRefused = 1810;

    // Adds the method combo, the texts, the masses and the notes; the concrete page adds its own
    // fields, then calls Complete.
    SmpInfoEditorBase(UINT templateId, CSampleInformationBase* info, CContainer* container);
    ~SmpInfoEditorBase() override;

    // A changed kind of data is confirmed (or put back).
    virtual void OnCollectedDataTypeChanged();
    // Status 8 goes on without asking; any other asks question 1820. Then the holders set status 4
    // (kind 1) or 8 (kind 0); a refusal posts message 1810. True when the new kind stands.
    virtual bool ConfirmCollectedDataType(WORD value);
    virtual void OnMethodChosen();
    // No objection to anything.
    int OnQuery(const CHubKey& key, CBaseRequest& request) override;
    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    void RefreshAll() override;

    WORD GetMode() const { return m_mode; }
    CSampleInformationBase* GetInfo() const { return m_info; }
    CMassFieldsSubEditor* GetMassFields() const { return m_masses; }
    CMethodCombo* GetMethodCombo() const { return m_methodCombo; }

protected:
    // Attaches the fields, shows the captions, learns the status and shows the values.
    void Complete();
    // Captions on the labels 1000, 1031, 1056 and 1224; texts 2-4 shown by their hide flags.
    void ApplyCaptionsAndHideRules();
    // The radio pair over the kind of data (1074/1075), with mode mask 50 unless fixed.
    CMMRadioField* AddDataTypeField(WORD mask);
    // The sample the information belongs to; null for any other parent.
    CT2Sample* GetSample() const;
    bool HasControl(int id) const;
    void ApplyMode();

    CSampleInformationBase* m_info;
    WORD m_acceptedType;
    WORD m_mode = 0;
    bool m_modeKnown = false;

private:
    INT OnMethodSelected(zEvent* event);
    INT OnDataTypeClicked(zEvent* event);

    CMethodCombo* m_methodCombo = nullptr;
    CMassFieldsSubEditor* m_masses = nullptr;
};

// Shared by the information pages and the basic views: the method combo on 1169 for the document's
// kind of file, or null when the form has no such control.
CMethodCombo* AddMethodCombo(CMMIEditor& form, CSampleInformationBase& info, WORD fileType);
