#pragma once
// The system file dialog of the file selector on this system: the program's own file dialog
// (platform/FileDialog.h) driven as the selector's kind asks, with the item filter hiding files
// of the wrong status or a foreign application and the event handler's OK checks.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "forms/files/FileSelector.h"
#include "platform/window/FileDialog.h"

#include <string>
#include <vector>

// 1 confirmed, 2 cancelled. The chosen paths are appended to chosen; resultPath is the first.
int RunItemDialog(CFileSelector& selector, CFileSpec& resultSpec, CStr& resultPath, const CStr& title,
                  std::vector<CStr>& chosen);
// The plain variant without item filter or checks: IDOK or IDCANCEL.
int RunExplorerDialog(CFileSelector& selector, CFileSpec& resultSpec, CStr& resultPath, const CStr& title,
                      std::vector<CStr>& chosen);

// The side pane's places, in their order, each folder once: the program folder, its data and
// parameter folders, the user's home folder and the computer's root, as named, whether they exist
// or not.
std::vector<std::string> DialogPlaceFolders();
// The places of the dialog: those of DialogPlaceFolders that exist, each looked at on a thread of
// its own (options.placesToCome), so that a place on a share that does not answer never holds the
// dialog.
void AddDialogPlaces(NPlatform::SFileDialogOptions& options);

// Plugs RunItemDialog into the selector (CFileSelector::SetSystemFileDialog).
class CShellFileDialog : public ISystemFileDialog {
public:
    int Ask(CFileSelector& selector, std::vector<CStr>& chosen) override;
};
