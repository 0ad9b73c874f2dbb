#pragma once
// Two questions a report type answers about its editing; stored answers only, nothing in the
// program acts on them.
class CEditReportType {
public:
    virtual ~CEditReportType() = default;
    virtual bool IsEditableReportType() const = 0;
    virtual bool IsExportableReportType() const = 0;
};
