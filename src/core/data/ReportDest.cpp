/*
 * Holds where a report goes (destination, file, copies, export type) and streams it as a versioned
 * record, beside lookups for export file types and destination names. Read checks the version byte
 * and hands it to ReadBody through m_readVersion; ReadBody then picks the fields that version has.
 * WriteBody writes one layout only. A failed Read leaves the destination in the state Clear gives
 * it.
 */
#include "core/data/ReportDest.h"

#include "core/data/ByteStream.h"
#include "core/runtime/ReportDestinationNames.h"

#include <istream>
#include <ostream>

namespace {

struct SFileTypeEntry {
    WORD type;
    UINT nameId;
    const WCHAR* editorExtension;
    const WCHAR* outputExtension;
};

// Searched by type value, so the order is free. The kExportEcd row has no name or editor
// extension: those two lookups answer 0 and nullptr for it, just as for an unknown type, while its
// output extension is still found.
constexpr SFileTypeEntry kFileTypes[] = {
    {kExportRep, 1805, u"*.rep", u"*.REP"}, {kExportXls, 1806, u"*.xls", u"*.XLS"},
    {kExportXml, 3336, u"*.xml", u"*.XML"}, {kExportPdf, 1808, u"*.pdf", u"*.PDF"},
    {kExportTxt, 1807, u"*.txt", u"*.TXT"}, {kExportEcd, 0, nullptr, u"*.ECD"},
};

const SFileTypeEntry* FindFileType(WORD fileType) {
    for (const SFileTypeEntry& entry : kFileTypes) {
        if (entry.type == fileType)
            return &entry;
    }
    return nullptr;
}

constexpr WORD kCopiesDefault = 1;

} // namespace

UINT GetExportFileTypeNameId(WORD fileType) {
    const SFileTypeEntry* entry = FindFileType(fileType);
    return entry ? entry->nameId : 0;
}

const WCHAR* GetExportFileTypeEditorExtension(WORD fileType) {
    const SFileTypeEntry* entry = FindFileType(fileType);
    return entry ? entry->editorExtension : nullptr;
}

const WCHAR* GetExportFileTypeExtension(WORD fileType) {
    const SFileTypeEntry* entry = FindFileType(fileType);
    return entry ? entry->outputExtension : nullptr;
}

bool GetReportDestinationName(int index, CStr& name) {
    // Emptied before the range check, so a refused index leaves an empty name and not the caller's
    // old text.
    name.Empty();
    if (index < 0 || index >= static_cast<int>(NReportDestination::kNameIds.size()))
        return false;
    name = CStr(NReportDestination::kNameIds[static_cast<std::size_t>(index)]);
    return true;
}

CReportDest::CReportDest(WORD destination, const CFileSpec& fileSpec, WORD reportSwitch, WORD copies,
                         WORD fileType, WORD exportSwitch)
    : m_reportSwitch(reportSwitch), m_exportSwitch(exportSwitch), m_destination(destination),
      m_fileSpec(fileSpec), m_copies(copies), m_fileType(fileType) {
    // An empty file name becomes a pattern for report files; the rest of the given file spec
    // stays.
    if (m_fileSpec.GetFileName().IsEmpty())
        m_fileSpec.SetFileName(CStr(u"*.rep"));
}

CReportDest::CReportDest(const CReportDest& other) : CDataContainer(other) {
    CopyFrom(other);
}

CReportDest& CReportDest::operator=(const CReportDest& other) {
    if (this != &other) {
        CDataContainer::operator=(other);
        CopyFrom(other);
    }
    return *this;
}

CReportDest::~CReportDest() = default;

void CReportDest::CopyFrom(const CReportDest& other) {
    if (this == &other)
        return;
    m_reportSwitch = other.m_reportSwitch;
    m_exportSwitch = other.m_exportSwitch;
    m_destination = other.m_destination;
    m_fileSpec = other.m_fileSpec;
    m_copies = other.m_copies;
    m_fileType = other.m_fileType;
    m_selection = other.m_selection;
}

void CReportDest::Clear() {
    m_reportSwitch = 0;
    m_exportSwitch = 0;
    m_destination = kDestScreen;
    m_fileSpec.Clear();
    m_fileSpec.SetFileName(CStr(u"*.RPT"));
    m_copies = kCopiesDefault;
    m_fileType = kExportRep;
    m_selection = 0;
}

WORD CReportDest::Read(std::istream& is) {
    // Unlike most records, version 0 is a real (the oldest) form of this one.
    BYTE version = 0;
    if (!NStream::Read(is, version) || version > kVersion) {
        Clear();
        return 0;
    }
    // Must be set before ReadBody, which has no version parameter and reads it from here.
    m_readVersion = version;
    const WORD result = ReadBody(is);
    if (result == 0 || !is) {
        Clear();
        return 0;
    }
    return result;
}

std::size_t CReportDest::GetSize() const {
    // The version byte plus six WORD fields, 1 + 6 * 2 = 13; the file spec adds its own size. A
    // field added to WriteBody must be counted here too.
    return 13 + m_fileSpec.GetSize();
}

// Versions 0 and 1 hold an unused byte, the destination and the file spec. Version 2 replaces the
// byte with the report switch and adds copies, 5 adds the export switch and file type, 6 the
// selection. Export fields a record lacks keep the values the object had before.
WORD CReportDest::ReadBody(std::istream& is) {
    const BYTE version = m_readVersion;
    // The fields are read into locals first so that a record cut short changes nothing half-way;
    // the caller clears the whole destination then anyway.
    WORD reportSwitch = m_reportSwitch;
    WORD destination = m_destination;
    WORD copies = m_copies;
    WORD exportSwitch = m_exportSwitch;
    WORD fileType = m_fileType;
    WORD selection = m_selection;
    if (version <= 1) {
        BYTE ignored = 0;
        if (!NStream::Read(is, ignored))
            return 0;
        reportSwitch = 0;
        copies = 1;
    } else if (!NStream::Read(is, reportSwitch)) {
        return 0;
    }
    if (!NStream::Read(is, destination))
        return 0;
    if (version >= 2 && !NStream::Read(is, copies))
        return 0;
    CFileSpec spec;
    if (spec.Read(is) == 0 || !is)
        return 0;
    // Only version 3 has a string after the file spec. It is read and dropped so that the stream
    // ends up behind the record.
    if (version == 3) {
        CStr discarded;
        discarded.Read(is);
        if (!is)
            return 0;
    }
    if (version >= 5 && !(NStream::Read(is, exportSwitch) && NStream::Read(is, fileType)))
        return 0;
    if (version >= 6 && !NStream::Read(is, selection))
        return 0;
    m_reportSwitch = reportSwitch;
    m_destination = destination;
    m_copies = copies;
    m_fileSpec = spec;
    m_exportSwitch = exportSwitch;
    m_fileType = fileType;
    m_selection = selection;
    return 1;
}

// The order must match what ReadBody expects from version 6 on.
WORD CReportDest::WriteBody(std::ostream& os) {
    NStream::Write(os, m_reportSwitch);
    NStream::Write(os, m_destination);
    NStream::Write(os, m_copies);
    m_fileSpec.Write(os);
    NStream::Write(os, m_exportSwitch);
    NStream::Write(os, m_fileType);
    NStream::Write(os, m_selection);
    return os ? 1 : 0;
}
