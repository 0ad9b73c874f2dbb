#pragma once
// The combo from which the operator loads all analysis conditions from another file (the
// conditions editor's 101, the basic sample editor's 1216), and the load itself.
#include "forms/files/FileSelectComboField.h"

#include <functional>

class CCoordSubset;
class CFileSpec;
class CMMBaseView;
class Editor;
class CT2AnalysisCond;

class CCondFileCombo : public CFileSelectComboField {
public:
    // boundPath: the path of the document's own file, shown first. chosen runs with another file
    // the operator picked (listed or browsed for) and answers whether it was loaded.
    CCondFileCombo(int controlId, CStr* boundPath, std::function<bool(const CFileSpec&)> chosen);
    // The same for the files of another selector of the file subsystem (the report options' combos).
    CCondFileCombo(int controlId, int selector, const CStr& filter, CStr* boundPath,
                   std::function<bool(const CFileSpec&)> chosen);

    bool OnSelectionChanged() override;

private:
    CStr m_ownPath;
    std::function<bool(const CFileSpec&)> m_chosen;
};

// Reads the conditions from the file. A read that fails leaves the conditions exactly as they
// were (the read would reset them to defaults) and posts the file error naming the file.
bool LoadConditionsFromFile(CT2AnalysisCond& conditions, const CFileSpec& spec);

// The same for any part of a sample that is also a document of its own: a read that fails leaves
// the part as it was, byte for byte, and posts the file error naming the file.
bool LoadSubsetFromFile(CCoordSubset& part, const CFileSpec& spec);

// Reads the part that the editor shows from the file: after a read that failed the editor shows
// the part as it was kept; after one that worked the whole form window shows the new values and
// the editor is modified.
bool LoadSubsetIntoEditor(Editor& editor, CCoordSubset& part, const CFileSpec& spec);

// After a sub-editor read its part from a file: the owner's whole form window shows the new
// values and the owner (when there is one) is modified. True, the sub-editor's answer.
bool ShowLoadedPart(CMMBaseView* owner);
