#pragma once
// The scaling of one graph axis inside any form: the automatic check box, the fixed minimum and
// maximum (usable only while the axis does not scale itself) and, where the form offers it, the
// linear/logarithmic choice. Control ids are relative to a base id that the form chooses.
#include "forms/editors/SubEditor.h"

class CGraphAxisOptions;
template <class T> class CMMMinMaxSubEditor;
template <class T> class CMMNumericEditField;

class CGraphAxisSubEditor : public CSubEditor {
public:
    // The fields go to the view through this sub-editor; the view owns them and it.
    CGraphAxisSubEditor(CMMBaseView* view, CGraphAxisOptions* options, int baseId, bool withAxisKind);
    // The options forget it, so that they never point at a closed form's sub-editor.
    ~CGraphAxisSubEditor() override;

    CGraphAxisOptions* GetOptions() const { return m_options; }
    int GetBaseId() const { return m_baseId; }
    // Null when the limits' format does not allow ordering them (exponent display).
    CMMMinMaxSubEditor<double>* GetPair() const { return m_pair; }

private:
    CGraphAxisOptions* m_options;
    int m_baseId;
    CMMMinMaxSubEditor<double>* m_pair = nullptr;
};
