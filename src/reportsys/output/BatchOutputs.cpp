/*
 * Picks the file each report of a batch is written to and gathers the failures for one closing
 * message. DestinationFor works out the name through GetBatchOutputFile and compares it with the
 * paths in m_written, which knows this batch alone and not what already lies on disk. KeepEarlier
 * does look at the disk, and asks the user before an existing file is replaced. Both fall back on
 * Numbered, which adds _2, _3 and so on to the name.
 */
#include "reportsys/output/BatchOutputs.h"

#include "core/runtime/UserMessage.h"

#include <boost/format.hpp>

#include <string>
#include <utility>

namespace {

CStr Decimal(int value) {
    const std::string digits = std::to_string(value);
    return CStr(std::u16string(digits.begin(), digits.end()));
}

// name_n beside the file.
CFileSpec Numbered(const CFileSpec& spec, int n) {
    CStr numbered(spec.GetName());
    numbered += u'_';
    numbered += Decimal(n);
    CFileSpec target(spec);
    target.SetName(numbered);
    return target;
}

// The first numbered name beside the file that names no file; null when none is left.
CFileSpec FreeNumberedFile(const CFileSpec& spec) {
    for (int n = 2; n <= kMaxNumberedReports; ++n) {
        CFileSpec target = Numbered(spec, n);
        if (!target.FileExists())
            return target;
    }
    return CFileSpec();
}

} // namespace

CFileSpec GetBatchOutputFile(const CReportDest& destination, const CFileSpec& source) {
    CFileSpec spec = destination.GetFileSpec();
    const CStr& name = spec.GetName();
    const int star = name.Find(u'*');
    // Text after the star is dropped: "Run*x" with a source named A12 gives RunA12.
    if (star >= 0)
        spec.SetName(CStr(name.Left(star), source.GetName()));
    if (const WCHAR* extension = GetExportFileTypeExtension(destination.GetFileType()))
        spec.SetExtension(CStr(extension));
    return spec;
}

CReportDest CBatchOutputs::DestinationFor(const CReportDest& destination, const CFileSpec& source) {
    if (destination.GetDestination() != kDestFile)
        return destination;
    const CFileSpec first = GetBatchOutputFile(destination, source);
    CFileSpec target = first;
    // Each try numbers the first name afresh, so a third report of one name gets name_3 and not
    // name_2_3.
    for (int n = 2; m_written.contains(target.GetPath()); ++n)
        target = Numbered(first, n);
    // Recorded when handed out, before anything is written: a second call for the same source gets
    // the next number, even if the first output failed.
    m_written.insert(target.GetPath());
    CReportDest own(destination);
    own.SetFileSpec(target);
    return own;
}

namespace {

CReportDest KeepEarlier(CReportDest destination, const CFileSpec& source, bool ownNameToo) {
    if (destination.GetDestination() != kDestFile)
        return destination;
    if (!ownNameToo && destination.GetFileSpec().GetName().Find(u'*') >= 0)
        return destination;
    // The check needs the final name, with the star filled in and the type's extension set.
    const CFileSpec earlier = GetBatchOutputFile(destination, source);
    if (!earlier.FileExists())
        return destination;
    if (AskUserYesNo(CStr(FormatFromResource(kIdsReplaceReportFile) % earlier.GetDisplayPath())).IsYes())
        return destination;
    const CFileSpec free = FreeNumberedFile(earlier);
    if (free.IsNull()) {
        destination.SetDestination(kDestScreen);
        return destination;
    }
    PostUserNotice(
        CStr(FormatFromResource(kIdsEarlierReportKept) % earlier.GetDisplayPath() % free.GetDisplayPath()));
    destination.SetFileSpec(free);
    return destination;
}

} // namespace

CReportDest KeepEarlierReportFile(CReportDest destination, const CFileSpec& source) {
    return KeepEarlier(std::move(destination), source, false);
}

CReportDest KeepEveryEarlierReportFile(CReportDest destination, const CFileSpec& source) {
    return KeepEarlier(std::move(destination), source, true);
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

// The list is not emptied, so a second call posts the same lines again.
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
