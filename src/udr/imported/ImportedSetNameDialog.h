#pragma once
// The question a paste asks when its sets come from a cycle of a sample: the name of that sample,
// which goes in front of every pasted set's name.
#include "forms/views/MMFormDialog.h"

class CImportedSetNameDialog : public CMMFormDialog {
public:
    static constexpr UINT kTemplate = 1330;
    static constexpr int ID_NAME = 2420;

    explicit CImportedSetNameDialog(CWnd* parent);

    const CStr& GetName() const { return m_name; }

private:
    CStr m_name;
};
