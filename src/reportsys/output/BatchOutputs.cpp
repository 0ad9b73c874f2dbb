#include "reportsys/output/BatchOutputs.h"

#include "core/runtime/UserMessage.h"

#include <boost/format.hpp>

#include <string>

namespace {

CStr Decimal(int value) {
    const std::string digits = std::to_string(value);
    return CStr(std::u16string(digits.begin(), digits.end()));
}

} // namespace

CFileSpec GetBatchOutputFile(const CReportDest& destination, const CFileSpec& source) {
    CFileSpec spec = destination.GetFileSpec();
    const CStr& name = spec.GetName();
    const int star = name.Find(u'*');
    if (star >= 0)
        spec.SetName(CStr(name.Left(star), source.GetName()));
    if (const WCHAR* extension = GetExportFileTypeExtension(destination.GetFileType()))
        spec.SetExtension(CStr(extension));
    return spec;
}

CReportDest CBatchOutputs::DestinationFor(const CReportDest& destination, const CFileSpec& source) {
    if (destination.GetDestination() != kDestFile)
        return destination;
    CFileSpec target = GetBatchOutputFile(destination, source);
    const CStr stem = target.GetName();
    for (int n = 2; m_written.contains(target.GetPath()); ++n) {
        CStr numbered(stem);
        numbered += u'_';
        numbered += Decimal(n);
        target.SetName(numbered);
    }
    m_written.insert(target.GetPath());
    CReportDest own(destination);
    own.SetFileSpec(target);
    return own;
}

void CBatchOutputs::AddFailure(const CStr& line) {
    m_failures.push_back(line);
}

void CBatchOutputs::AddNotOpened(const CFileSpec& file) {
    m_failures.emplace_back(FormatFromResource(kIdsNotOpened) % file.GetDisplayPath().ToWide());
}

void CBatchOutputs::AddNotSent(const CFileSpec& file) {
    m_failures.emplace_back(FormatFromResource(kIdsNotSent) % file.GetDisplayPath().ToWide());
}

void CBatchOutputs::ShowFailures() const {
    if (m_failures.empty())
        return;
    CStr text(kIdsBatchFailures);
    for (const CStr& line : m_failures) {
        text += u'\n';
        text += line;
    }
    PostUserMessage(text);
}
