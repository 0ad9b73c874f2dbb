#pragma once
// The one way every report leaves the program: to the screen in a report frame, to the printer, or
// to a file of the destination's type.
#include <memory>

class CFileSpec;
class CMainFrameBase;
class CReportDest;
class CReportModel;

// The model passes to a new report frame, which deletes it when it goes. source names the document
// the report was made from: its name takes the place of a "*" in the destination's file name.
// Answers whether the report was shown, printed or written; every failure has been shown to the
// user and logged.
bool SendReportToDestination(CMainFrameBase* host, std::unique_ptr<CReportModel> model,
                             const CReportDest& destination, const CFileSpec& source);

// As SendReportToDestination, except on the screen: a window that already shows the report of the
// same title made from the same document shows the new report instead, where it stands, so that
// no outdated copy stays open beside the new one. A window in print preview holds the new report
// back and shows it once the preview has closed. A window being printed or saved is left alone,
// and the new report opens beside it.
bool SendDocumentReport(CMainFrameBase* host, std::unique_ptr<CReportModel> model,
                        const CReportDest& destination, const CFileSpec& source);
