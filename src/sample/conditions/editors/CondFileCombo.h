#pragma once
// The combo from which the operator loads all analysis conditions from another file (the
// conditions editor's 101, the basic sample editor's 1216), and the load itself.
#include "forms/files/FileSelectComboField.h"

#include <functional>

class CFileSpec;
class CT2AnalysisCond;

class CCondFileCombo : public CFileSelectComboField {
public:
    // boundPath: the path of the document's own file, shown first. chosen runs with another file
    // the operator picked (listed or browsed for) and answers whether it was loaded.
    CCondFileCombo(int controlId, CStr* boundPath, std::function<bool(const CFileSpec&)> chosen);

    bool OnSelectionChanged() override;

private:
    CStr m_ownPath;
    std::function<bool(const CFileSpec&)> m_chosen;
};

// Reads the conditions from the file. A read that fails leaves the conditions exactly as they
// were (the read would reset them to defaults) and posts the file error naming the file.
bool LoadConditionsFromFile(CT2AnalysisCond& conditions, const CFileSpec& spec);
