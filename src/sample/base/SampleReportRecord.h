#pragma once
// The declarations of a stored record of a sample file that prints its own settings into a report.
#include "platform/runtime/WinTypes.h"

#include <iosfwd>

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

// Declares the hooks of such a record (a CDataContainer): AppendReportText in the public section
// (its table, or tables, after previous; answers the last item added), then ReadBody and WriteBody
// in the protected section (its stored body). The class goes on in its protected section. Every
// record of the sample that has a report text and a body of its own declares them through this
// macro.
#define HG_SAMPLE_REPORT_RECORD_HOOKS                                                                        \
public:                                                                                                      \
    CReportDataItemBase* AppendReportText(CReportTypeData* reportType, CReportModel* model,                  \
                                          CReportDataItemBase* previous) const;                              \
                                                                                                             \
protected:                                                                                                   \
    WORD ReadBody(std::istream& is) override;                                                                \
    WORD WriteBody(std::ostream& os) override
