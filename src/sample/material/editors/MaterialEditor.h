#pragma once
// The full material editor: the material-properties file to load from (133), the BET surface
// area, the three densities (first no greater than the second), the formation factor and the
// pressure, each behind its check box, and the two compressibilities. It opens on a stand-alone
// material-properties file and, as a page beside the form, on a sample's material.
#include "forms/editors/MMIEditor.h"

class CContainer;
class CFileSpec;
class CT2MaterialProp;
template <class T> class CMMMinMaxSubEditor;

class CMaterialEditor : public CMMIEditor {
public:
    static constexpr UINT kTemplate = 19079;
    static constexpr int kFileCombo = 133;
    static constexpr int kFirstDensity = 140;
    static constexpr int kSecondDensity = 143;

    CMaterialEditor(UINT templateId, CT2MaterialProp* properties, CContainer* container);

    void RefreshAll() override;
    // A good file refreshes every page of the window and marks the editor modified; a bad one
    // leaves the properties as they were and reports the file.
    bool LoadFromFile(const CFileSpec& spec);

    CT2MaterialProp* GetProperties() const { return m_properties; }
    CMMMinMaxSubEditor<double>* GetDensityPair() const { return m_densities; }

private:
    void CreateFields();

    CT2MaterialProp* m_properties;
    CMMMinMaxSubEditor<double>* m_densities = nullptr;
};
