#pragma once
// The combo of the service-test templates a unit can run: the files of the template folder whose
// extension is the mask's, whole and without case ("X.SVT-067" is no "*.SVT" template), each shown
// by its description. The user-diagnostics page and the schedule dialog choose templates with it.
#include "forms/files/FileSelectComboField.h"

class CFileSelectorInfo;

class CServiceTemplateComboField : public CFileSelectComboField {
public:
    // The folder record of the templates.
    static constexpr int kTemplateFolderEntry = 5;

    // selectFirst: the first template is chosen whenever the list is filled.
    CServiceTemplateComboField(int id, CStr* path, const CStr& mask, bool selectFirst);

    // The template folder, not the folder the test files' type lives in.
    void FillFiles() override;

    // The template folder's record; null without a file subsystem.
    static CFileSelectorInfo* TemplateFolder();

private:
    bool m_selectFirst;
};
