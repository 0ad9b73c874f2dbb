#pragma once
// The information page of the default sample (template 19001) and of a method (19099): the
// numbering of new samples, the identification texts, the masses, the kind of data, the user
// parameters, the log and reading from another sample file. A method always holds measured data:
// its kind of data is fixed at 0.
#include "sample/info/SampleIDEditor.h"

class CMMRadioField;
class CT2Sample;
class CT2SampleInfo;
struct zEvent;

class CHgPoroDefaultMethodEditor : public SampleIDEditor {
public:
    static constexpr UINT kDefaultTemplate = 19001;
    static constexpr UINT kMethodTemplate = 19099;
    static constexpr int kDataTypeFirst = 1074;
    static constexpr int kLogButton = 1017;
    static constexpr int kImportButton = 1200;

    CHgPoroDefaultMethodEditor(UINT templateId, CT2Sample* document, CContainer* container);

    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    void RefreshAll() override;
    CMMRadioField* GetDataTypeField() const { return m_dataType; }

private:
    INT OnDataTypeClicked(zEvent* event);
    INT OnLogClicked(zEvent* event);
    INT OnImportClicked(zEvent* event);
    void ApplyMode();

    CT2Sample* m_document;
    CT2SampleInfo* m_t2Info;
    CMMRadioField* m_dataType = nullptr;
    bool m_method;
    WORD m_mode = 0;
};

// The default sample's or the method's information page; false when the template is missing.
bool CreateDefaultMethodEditor(CT2Sample& document, UINT templateId, CContainer* container);
