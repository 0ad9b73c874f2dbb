#pragma once
// The system file dialog of the file selector on this system: the program's own file dialog
// (platform/FileDialog.h) driven as the selector's kind asks, with the item filter hiding files
// of the wrong status or a foreign application and the event handler's OK checks.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "forms/files/FileSelector.h"
#include "platform/window/FileDialog.h"

#include <vector>

// 1 confirmed, 2 cancelled. The chosen paths are appended to chosen; resultPath is the first.
int RunItemDialog(CFileSelector& selector, CFileSpec& resultSpec, CStr& resultPath, const CStr& title,
                  std::vector<CStr>& chosen);
// The plain variant without item filter or checks: IDOK or IDCANCEL.
int RunExplorerDialog(CFileSelector& selector, CFileSpec& resultSpec, CStr& resultPath, const CStr& title,
                      std::vector<CStr>& chosen);

// The side pane's places, those that exist: the program folder, its data and parameter folders, the
// user's home folder and the computer's root.
std::vector<NPlatform::SFileDialogPlace> AddDialogPlaces();

// Plugs RunItemDialog into the selector (CFileSelector::SetSystemFileDialog).
class CShellFileDialog : public ISystemFileDialog {
public:
    int Ask(CFileSelector& selector, std::vector<CStr>& chosen) override;
};
