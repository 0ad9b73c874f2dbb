/*
 * Keeps three separate value lists and a kind that selects one of them. The constructors create
 * all the lists whatever the kind is, so the other methods use them without a null check. Changing
 * the kind only changes which list GetCurrentList hands out; the contents of the others stay and
 * are stored along with it.
 */
#include "hgreports/table/TabularDataSet.h"

#include "core/data/ByteStream.h"
#include "core/units/DHGPoreSize.h"
#include "hgreports/table/TableIds.h"
#include "hgreports/table/TabularList.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"

namespace {

// The formatter is passed by address, so it has to outlive the list. The last value is the default
// entry after a reset.
STabularListSettings PressureSettings() {
    return {IDS_TABULAR_PRESSURE_COLUMN, IDS_TABULAR_PRESSURE_NOTE, IDS_TABULAR_PRESSURE_TITLE,
            IDS_TABULAR_PRESSURE_EDITOR, &DT2Pressure::Formatter(), 0.1};
}

STabularListSettings PoreSizeSettings() {
    const TFormatter<double>& formatter = DHGPoreSize::Formatter();
    return {IDS_TABULAR_PORE_SIZE_COLUMN,
            IDS_TABULAR_PORE_SIZE_NOTE,
            IDS_TABULAR_PORE_SIZE_TITLE,
            IDS_TABULAR_PORE_SIZE_EDITOR,
            &formatter,
            formatter.GetMaximum() / 10};
}

STabularListSettings PercentSettings() {
    return {IDS_TABULAR_PERCENT_COLUMN, IDS_TABULAR_PERCENT_NOTE, IDS_TABULAR_PERCENT_TITLE,
            IDS_TABULAR_PERCENT_EDITOR, &DPercent::Formatter(),   0.0};
}

std::shared_ptr<CTabularList> CopyOf(const CTabularList& list) {
    return std::make_shared<CTabularList>(list);
}

} // namespace

CTabularDataSet::CTabularDataSet(WORD kind)
    : m_kind(kind), m_pressures(std::make_shared<CTabularList>(PressureSettings())),
      m_poreSizes(std::make_shared<CTabularList>(PoreSizeSettings())),
      m_percents(std::make_shared<CTabularList>(PercentSettings())) {
    Reset();
}

CTabularDataSet::CTabularDataSet(const CTabularDataSet& other)
    : CDataContainer(other), m_kind(other.m_kind), m_pressures(CopyOf(*other.m_pressures)),
      m_poreSizes(CopyOf(*other.m_poreSizes)), m_percents(CopyOf(*other.m_percents)) {}

CTabularDataSet::~CTabularDataSet() = default;

// The list objects stay and only their contents change, so a grid that shares a list keeps a valid
// one.
void CTabularDataSet::Reset() {
    m_pressures->Reset();
    m_poreSizes->Reset();
    m_percents->Reset();
}

// Two of the three extra bytes are the kind.
std::size_t CTabularDataSet::GetSize() const {
    return 3 + m_pressures->GetSize() + m_poreSizes->GetSize() + m_percents->GetSize();
}

// Kind 2 and unknown kinds give null, so callers must test the result.
std::shared_ptr<CTabularList> CTabularDataSet::GetList(WORD kind) const {
    switch (kind) {
    case TABULAR_PRESSURE:
        return m_pressures;
    case TABULAR_PORE_SIZE:
        return m_poreSizes;
    case TABULAR_PERCENT:
        return m_percents;
    default:
        return nullptr;
    }
}

std::shared_ptr<CTabularList> CTabularDataSet::GetCurrentList() const {
    return GetList(m_kind);
}

// An unknown kind is accepted and then acts like kind 2. The percent list must not be read from a
// version 1 record, as the bytes after the pore sizes belong to something else.
WORD CTabularDataSet::ReadBody(std::istream& is) {
    WORD kind = 0;
    if (!NStream::Read(is, kind))
        return 0;
    m_kind = kind;
    if (m_pressures->Read(is) == 0 || m_poreSizes->Read(is) == 0)
        return 0;
    // Version 1 had no percent list: it keeps what it holds.
    if (GetVersionByte() > 1 && m_percents->Read(is) == 0)
        return 0;
    return is ? 1 : 0;
}

WORD CTabularDataSet::WriteBody(std::ostream& os) {
    if (!NStream::Write(os, m_kind))
        return 0;
    // All three are written whatever the kind, in the order ReadBody takes them.
    for (CTabularList* list : {m_pressures.get(), m_poreSizes.get(), m_percents.get()}) {
        if (list->Write(os) == 0)
            return 0;
    }
    return os ? 1 : 0;
}

CReportDataItemBase* CTabularDataSet::AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                                           BYTE exportFlag,
                                                           CReportDataItemBase* anchor) const {
    if (!reportType || !model)
        return anchor;
    CReportDataItemBase* table = nullptr;
    {
        CSummaryTableBuilder builder(exportFlag != 0, reportType, anchor, CStr(IDS_TABULAR_SETTINGS_TITLE),
                                     75, 775, model);
        const std::shared_ptr<CTabularList> list = GetCurrentList();
        // Without a current list the table has no kind row, and it is itself the result below.
        if (list)
            builder.AddRowIds(IDS_TABULAR_KIND_LABEL, list->GetTitleCaptionId());
        table = builder.GetTable();
    }
    const std::shared_ptr<CTabularList> list = GetCurrentList();
    return list ? list->AppendSettingsReport(reportType, model, exportFlag, table) : table;
}
