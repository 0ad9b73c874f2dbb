#pragma once
// The batch export: many sample, method and conditions files turned into one report each, with
// the sections the export options select, sent to one destination. The main frame keeps one
// exporter per application code and calls them kind after kind with a shared destination and
// shared options.
#include "app/ReportServices.h"
#include "core/text/Str.h"

#include <vector>

class CExportOptions;
class CFileSpec;
class CReportDest;

// The exporter the main frame's registration asks the report services for.
IReportServices::TBatchExporter MakeBatchExport(UINT templateId, const CStr& caption);

// Runs the options dialog (false when the user cancelled it: nothing is written), then opens,
// reports and deletes one document after another. A file that cannot be opened or whose report
// cannot be sent is named with its reason in one message at the end; the others are still
// reported. A file output that the batch already wrote (two sources of one name, or a name
// without "*") goes to the next free numbered name (name_2, name_3, ...).
bool BatchExportFiles(UINT templateId, const CStr& caption, const std::vector<CFileSpec>& files,
                      CReportDest& destination, CExportOptions& options);
