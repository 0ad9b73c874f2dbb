#include "sample/conditions/editors/CondFileCombo.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/UserMessage.h"
#include "forms/editors/Editor.h"
#include "sample/conditions/T2AnalysisCond.h"

#include <cerrno>
#include <sstream>

namespace {

// The file subsystem's record of the parameter files ("param"), the group of the conditions files:
// where Save As puts them.
constexpr int kConditionsSelector = 7;
// Another file is opened for reading only.
constexpr int kReadMode = 3;

CFileSelectorInfo* Selector(int selector) {
    CFileSubsystem* files = GetFileSubsystem();
    return files ? &files->FindSelectorInfo(selector) : nullptr;
}

} // namespace

CCondFileCombo::CCondFileCombo(int controlId, CStr* boundPath, std::function<bool(const CFileSpec&)> chosen)
    : CCondFileCombo(controlId, kConditionsSelector, CStr(u"*.ANC"), boundPath, std::move(chosen)) {}

CCondFileCombo::CCondFileCombo(int controlId, int selector, const CStr& filter, CStr* boundPath,
                               std::function<bool(const CFileSpec&)> chosen)
    : CFileSelectComboField(controlId, Selector(selector), boundPath, filter, true, CStr()),
      m_ownPath(boundPath ? *boundPath : CStr()), m_chosen(std::move(chosen)) {}

// The document's own file leads the list: choosing it again loads nothing (it would throw away
// what was typed since the file was opened).
bool CCondFileCombo::OnSelectionChanged() {
    const bool result = CFileSelectComboField::OnSelectionChanged();
    CFileSpec file;
    if (!result || !GetSelectedFile(file, false) || !m_chosen || file.GetPath() == m_ownPath)
        return result;
    if (m_chosen(file))
        return true;
    // Nothing was loaded: the combo shows the document's own file again and changes nothing.
    SetNameAndRefill(m_ownPath);
    return false;
}

bool LoadConditionsFromFile(CT2AnalysisCond& conditions, const CFileSpec& spec) {
    return LoadSubsetFromFile(conditions, spec);
}

bool LoadSubsetFromFile(CCoordSubset& part, const CFileSpec& spec) {
    std::ostringstream snapshot(std::ios::binary);
    part.Write(snapshot);
    if (part.ReadFromFile(spec, kReadMode))
        return true;
    const int error = part.GetFileError();
    std::istringstream back(snapshot.str(), std::ios::binary);
    part.Read(back);
    PostFileErrorMessage(error != 0 ? error : EIO, spec);
    return false;
}

bool LoadSubsetIntoEditor(Editor& editor, CCoordSubset& part, const CFileSpec& spec) {
    if (!LoadSubsetFromFile(part, spec)) {
        editor.RefreshAll();
        return false;
    }
    return ShowLoadedPart(&editor);
}

bool ShowLoadedPart(CMMBaseView* owner) {
    RefreshFormWindow(owner);
    if (owner)
        owner->SetModified(true);
    return true;
}
