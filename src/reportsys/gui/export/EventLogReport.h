#pragma once
// The report of a unit's event log: one table of the log's text columns (date, time, category
// with the optional number, text) under a header naming the program and the unit, sent to a
// destination.
#include "app/instlog/InstLogReportServices.h"

#include <memory>

class CFileSpec;
class CMainFrameBase;
class CReportDest;
class CReportModel;

// The report, named with string 2260. unitText goes into the header beside the two counts (a
// count of 0 shows nothing).
std::unique_ptr<CReportModel> MakeEventLogReportModel(const NInstLog::SLogReportColumns& columns,
                                                      const CStr& unitText, int countA, int countB);

// Builds the report under the wait cursor and sends it; whether it was shown, printed or written.
bool EventLogReport(CMainFrameBase* host, const NInstLog::SLogReportColumns& columns, const CStr& unitText,
                    const CFileSpec& source, const CReportDest& destination, int countA, int countB);
