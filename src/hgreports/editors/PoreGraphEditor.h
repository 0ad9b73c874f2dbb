#pragma once
// The settings page of one porosimetry graph: which curves, the x quantity and scale, the second x
// quantity, the data and overlay types, the intrusion and extrusion displays and both axes' ranges.
// A change of x quantity or data type gives the axis its new quantity's options and units; the
// overlay choice never offers the data type itself.
#include "core/units/BaseUnitsNotify.h"
#include "forms/editors/MMIEditor.h"

class CPorosimetryGraph;
class CGraphAxisOptions;
template <class T> class CMMComboBoxTypedField;
template <class T> class CMMNumericEditField;
class CMMCheckField;
struct zEvent;

class CPoreGraphEditor : public CMMIEditor, public CBaseUnitsNotify {
public:
    static constexpr UINT kTemplate = 19020;
    static constexpr UINT kCaption = 19281;

    CPoreGraphEditor(CContainer* container, CPorosimetryGraph* graph, UINT templateId, Hub* hub,
                     const CFileSpec& spec);
    ~CPoreGraphEditor() override;

    void Apply() override;
    void RefreshAll() override;
    void OnUnitChanged(CUnitsType family, short code) override;

    void FillDataTypeCombo();
    void FillOverlayCombo();
    CPorosimetryGraph* GetGraph() const { return m_graph; }
    CStr MakeCaption() const;

private:
    struct SAxisFields {
        CMMCheckField* automatic = nullptr;
        CMMNumericEditField<double>* minimum = nullptr;
        CMMNumericEditField<double>* maximum = nullptr;
    };

    void CreateFields();
    SAxisFields AddAxis(CGraphAxisOptions& axis, int checkId, int minId, int minUnits, int maxId,
                        int maxUnits);
    void RebindAxis(const SAxisFields& fields);
    void SetCaption();
    void RefreshOptionsList();
    INT OnXQuantityChanged(zEvent* event);
    INT OnDataTypeChanged(zEvent* event);
    void DataTypeChanged();

    CPorosimetryGraph* m_graph;
    CMMComboBoxTypedField<WORD>* m_dataType = nullptr;
    CMMComboBoxTypedField<WORD>* m_overlay = nullptr;
    SAxisFields m_xAxis;
    SAxisFields m_yAxis;
};
