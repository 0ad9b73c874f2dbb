// The report options of a service test.

#include "service/document/ScrReportOpt.h"

#include "core/data/ByteStream.h"
#include "core/storage/SubsetFile.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "service/ServiceStrings.h"

namespace {

constexpr int kLegacyNameBytes = 41;

} // namespace

CScrReportOpt::CScrReportOpt(int variant, CCoordSubset* parent)
    : CCoordSubset(parent), m_variant(variant), m_list(variant) {
    Clear();
    m_name.Empty();
    Bind();
    ReadAfterBind();
}

CScrReportOpt::CScrReportOpt(int variant, Hub* hub, const CFileSpec& spec, int mode)
    : CCoordSubset(hub, spec, mode, 1), m_variant(variant), m_list(variant) {
    Clear();
    Bind();
    ReadAfterBind();
}

void CScrReportOpt::ReadAfterBind() {
    CSubsetFile* file = GetSubsetFile();
    if (IsBound() && file && GetVersionByte() >= 2 && !ReadListSegment(*file)) {
        m_readFailed = true;
        Clear();
    }
}

WORD CScrReportOpt::GetSubsetType() const {
    return m_variant == 1 ? kScrReportOptType067 : kScrReportOptType;
}

void CScrReportOpt::Clear() {
    m_name = CStr(u"Script Test Report Options");
    m_list.DeleteAll();
    m_segment.Forget();
}

WORD CScrReportOpt::ReadBody(std::istream& is) {
    m_segment.Forget();
    const BYTE version = GetVersionByte();
    if (version <= 2)
        m_name.ReadNarrow(is, kLegacyNameBytes);
    else
        m_name.Read(is);
    if (!is)
        return 0;
    // A list that does not read fails the record in every version: read as empty, the next save
    // would erase the test's sections.
    if (version == 1)
        return m_list.Read(is) != 0 ? 1 : 0;
    WORD id = 0;
    if (!NStream::Read(is, id))
        return 0;
    m_segment.SetId(id);
    return 1;
}

WORD CScrReportOpt::WriteBody(std::ostream& os) {
    m_name.Write(os);
    NStream::Write(os, m_segment.GetId());
    return os ? 1 : 0;
}

bool CScrReportOpt::ReadListSegment(CSubsetFile& file) {
    return ReadRecordSegment(file, GetRoot(), m_segment.GetId(), m_list);
}

bool CScrReportOpt::ReadSubset(CSubsetFile* file) {
    const WORD ownId = m_segment.GetId();
    const bool ownFile = file == GetSubsetFile();
    m_readFailed = false;
    bool read = CCoordSubset::ReadSubset(file);
    if (read && GetVersionByte() >= 2)
        read = ReadListSegment(*file);
    if (!read) {
        m_readFailed = true;
        Clear();
    }
    if (!ownFile)
        m_segment.SetId(ownId);
    return read;
}

bool CScrReportOpt::WriteSubset(CSubsetFile* file) {
    if (file == nullptr || !m_segment.BeginWrite(*file, GetRoot(), m_list, file == GetSubsetFile()))
        return false;
    if (!CCoordSubset::WriteSubset(file)) {
        m_segment.FailWrite(*file);
        return false;
    }
    m_segment.EndWrite();
    if (GetParent() != nullptr)
        return true;
    m_segment.ReleaseReplaced(file);
    return CommitStandAloneAttributes(*file, GetSubsetType(), CStr(u"ROpts"), m_name);
}

bool CScrReportOpt::FreeListSegment() {
    if (m_segment.GetId() != 0) {
        if (CSubsetFile* file = GetSubsetFile())
            file->RemoveSubset(m_segment.GetId());
    }
    m_segment.Forget();
    return true;
}

CReportDataItemBase* CScrReportOpt::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                   CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, CStr(kIdsScrOptTitle), 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddRowId(kIdsScrOptName, m_name);
    return m_list.AddReportItems(reportType, model, table.GetTable());
}
