#pragma once
// The file-list report: one table of the files (number, name, date and time of the last change,
// description, and the status name for files of the registered sample kinds) under a header that
// names the program, sent to a destination. The list commands of the main window and of the unit
// menus make it.
#include "core/text/Str.h"

#include <memory>
#include <vector>

class CFileSpec;
class CMainFrameBase;
class CReportDest;
class CReportModel;

// host answers which files belong to a registered sample kind and names their statuses (null:
// no file does, and the status column is hidden).
std::unique_ptr<CReportModel> MakeFileListReportModel(const CStr& title, const std::vector<CFileSpec>& files,
                                                      const CMainFrameBase* host);

// Builds the report under the wait cursor and sends it, named "List" in the first file's folder;
// whether it was shown, printed or written.
bool ListFilesReport(const CStr& title, const std::vector<CFileSpec>& files, const CReportDest& destination);
