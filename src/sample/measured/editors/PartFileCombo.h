#pragma once
// The combo from which the operator loads a part of a sample (the penetrometer, the material)
// from a file of its own. It shows the part's current name first; choosing a listed or browsed
// file loads it through the given loader, and whatever the load did, the combo shows the part's
// name again afterwards, so the list never claims a file that was not taken.
#include "forms/files/FileSelectComboField.h"

#include <functional>

class CFileSpec;

// The file subsystem's selector of the parameter files (penetrometers, materials).
inline constexpr int kPartFilesSelector = 7;

class CPartFileCombo : public CFileSelectComboField {
public:
    // selector: the file subsystem's selector whose folder lists the files; mask: their pattern.
    // currentName answers the part's name now; load reads a chosen file and answers whether it did.
    CPartFileCombo(int controlId, int selector, const CStr& mask, std::function<CStr()> currentName,
                   std::function<bool(const CFileSpec&)> load);

    void Refresh() override;
    bool OnSelectionChanged() override;

private:
    CStr m_shown;
    std::function<CStr()> m_currentName;
    std::function<bool(const CFileSpec&)> m_load;
};
