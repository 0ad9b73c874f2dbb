#pragma once
// The material in a sample's basic and information forms: the combo of material-properties files
// (control given by the owner) and, where the owner's template has it, button 1106 that opens the
// full material editor as a page of the owner's window. While that page is open the combo is
// disabled; the page is listed among the main frame's document windows until it closes.
#include "forms/editors/NestedEditorPage.h"
#include "forms/editors/SubEditor.h"
#include "platform/runtime/WinTypes.h"

class CContainer;
class CFileSpec;
class CMaterialEditor;
class CMMBaseView;
class CT2MaterialProp;
struct zEvent;

class CNoviceMaterialEditor : public CSubEditor {
public:
    static constexpr int kEditButton = 1106;

    // The owner attaches the fields again and the combo shows the material; nothing is made
    // without an owner or properties.
    CNoviceMaterialEditor(CMMBaseView* owner, CT2MaterialProp* properties, int comboId);
    ~CNoviceMaterialEditor() override;

    void Refresh() override;
    // A good file refreshes the owner's window and marks the owner modified; a bad one leaves the
    // properties as they were and reports the file.
    bool LoadFromFile(const CFileSpec& spec);
    // Opens the full editor beside the owner, or brings it forward when it is open.
    void OpenFullEditor();
    CMaterialEditor* GetFullEditor() const;
    int GetComboId() const { return m_comboId; }

private:
    INT OnEditClicked(zEvent* event);
    void OnFullEditorGone();

    CT2MaterialProp* m_properties;
    int m_comboId;
    CNestedEditorPage m_full;
};
