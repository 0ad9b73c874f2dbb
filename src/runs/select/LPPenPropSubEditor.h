#pragma once
// The penetrometer of one low-pressure row: a combo of penetrometer files and the assembly mass.
// Choosing a file reads it into the row's sample; a file that cannot be read changes nothing and
// its error is shown.
#include "core/text/Str.h"
#include "forms/editors/SubEditor.h"
#include "sample/conditions/SampleDescriptors.h"

#include <memory>

class CFileSelectComboField;
class CFileSpec;
class CMMFormView;
class CT2PenetrometerProp;
template <class T> class CMMNumericEditField;

class CLPPenPropSubEditor : public CSubEditor {
public:
    // The file-selector record and the file descriptor kind of penetrometer files.
    static constexpr int kPenetrometerSelector = 7;
    static constexpr int kPenetrometerKind = 6;
    // The combo is fixed once the sample is measured.
    static constexpr WORD kComboModeMask = 54;

    CLPPenPropSubEditor(CMMFormView* view, int comboId, int staticId1, int staticId2, int valueId,
                        int labelId, int unitsId);
    ~CLPPenPropSubEditor() override;

    void SetPenProp(std::weak_ptr<CT2PenetrometerProp> properties);
    void ShowPenProp(const CStr& text);
    // Writes the assembly mass into the shown properties.
    void Commit();
    void EnableAll() override;
    void DisableAll() override;

    // The operator chose a file in the combo; false when nothing was read.
    bool OnFileChosen(const CFileSpec& file);

    const CStr& GetPenText() const { return m_penText; }
    const DAssemblyMass& GetAssemblyMass() const { return m_assemblyMass; }
    CFileSelectComboField* GetCombo() const { return m_combo; }
    CMMNumericEditField<double>* GetMassField() const { return m_massField; }

private:
    CStr m_penText;
    DAssemblyMass m_assemblyMass;
    std::weak_ptr<CT2PenetrometerProp> m_properties;
    CFileSelectComboField* m_combo = nullptr;
    CMMNumericEditField<double>* m_massField = nullptr;
    CMMFormView* m_view;
};
