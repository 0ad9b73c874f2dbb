// The analysis conditions of a service test.

#include "service/document/ScrAnalysisCond.h"

#include "core/data/ByteStream.h"
#include "core/storage/SubsetFile.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "service/ServiceStrings.h"
#include "service/document/ScrSegmentIo.h"

namespace {

constexpr int kLegacyNameBytes = 41;

} // namespace

CScrAnalysisCond::CScrAnalysisCond(int variant, CCoordSubset* parent)
    : CCoordSubset(parent), m_variant(variant), m_script(variant) {
    Clear();
    m_name.Empty();
    Bind();
    CSubsetFile* file = GetSubsetFile();
    if (IsBound() && file && GetVersionByte() >= 2 && !ReadScriptSegment(*file)) {
        m_readFailed = true;
        Clear();
    }
}

WORD CScrAnalysisCond::GetSubsetType() const {
    return m_variant == 1 ? kScrCondType067 : kScrCondType;
}

void CScrAnalysisCond::Clear() {
    m_name = CStr(u"Script Test Conditions");
    m_script.Clear();
    m_segment.Forget();
}

WORD CScrAnalysisCond::ReadBody(std::istream& is) {
    m_segment.Forget();
    const BYTE version = GetVersionByte();
    if (version <= 2)
        m_name.ReadNarrow(is, kLegacyNameBytes);
    else
        m_name.Read(is);
    if (!is)
        return 0;
    if (version == 1)
        return m_script.Read(is) != 0 ? 1 : 0;
    WORD id = 0;
    if (!NStream::Read(is, id))
        return 0;
    m_segment.SetId(id);
    return 1;
}

WORD CScrAnalysisCond::WriteBody(std::ostream& os) {
    m_name.Write(os);
    NStream::Write(os, m_segment.GetId());
    return os ? 1 : 0;
}

bool CScrAnalysisCond::ReadScriptSegment(CSubsetFile& file) {
    return ReadRecordSegment(file, GetRoot(), m_segment.GetId(), m_script);
}

bool CScrAnalysisCond::ReadSubset(CSubsetFile* file) {
    const WORD ownId = m_segment.GetId();
    const bool ownFile = file == GetSubsetFile();
    m_readFailed = false;
    bool read = CCoordSubset::ReadSubset(file);
    if (read && GetVersionByte() >= 2)
        read = ReadScriptSegment(*file);
    if (!read) {
        m_readFailed = true;
        Clear();
    }
    // An id read from another file names a segment of that file.
    if (!ownFile)
        m_segment.SetId(ownId);
    return read;
}

bool CScrAnalysisCond::WriteSubset(CSubsetFile* file) {
    if (file == nullptr || !m_segment.BeginWrite(*file, GetRoot(), m_script, file == GetSubsetFile()))
        return false;
    if (!CCoordSubset::WriteSubset(file)) {
        m_segment.FailWrite(*file);
        return false;
    }
    m_segment.EndWrite();
    if (GetParent() != nullptr)
        return true;
    m_segment.ReleaseReplaced(file);
    return CommitStandAloneAttributes(*file, GetSubsetType(), CStr(u"AnlCond"), m_name);
}

bool CScrAnalysisCond::FreeScriptSegment() {
    if (m_segment.GetId() != 0) {
        if (CSubsetFile* file = GetSubsetFile())
            file->RemoveSubset(m_segment.GetId());
    }
    m_segment.Forget();
    return true;
}

CReportDataItemBase* CScrAnalysisCond::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                      CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, CStr(kIdsScrCondTitle), 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddRowId(kIdsScrCondName, m_name);
    const std::unique_ptr<CColumnTableBuilder> steps =
        m_script.AddStepTable(reportType, table.GetTable(), model);
    return steps ? static_cast<CReportDataItemBase*>(steps->GetTable()) : table.GetTable();
}
