/*
 * Turns a sample's prepared data into a report table whose columns follow the choices in
 * m_choices. A choice is an index into parallel tables that give its prepared column, editor
 * caption and header, so these must stay in step. OnGenerate picks the source, either the caller's
 * data or a temporary object derived from the interval lists, then adds an optional notice and the
 * data table, passing the anchor from one to the next. While it runs, m_generationData points at
 * that source. Reading, writing and the settings report work on the same choices, definition and
 * intervals.
 */
#include "hgreports/table/PorosimetryTable.h"

#include "core/data/ByteStream.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitExpression.h"
#include "core/units/UnitFamilies.h"
#include "hgreports/table/TableIds.h"
#include "hgreports/table/TabularList.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "sample/report/T2ReportParams.h"

#include <boost/format.hpp>

#include <algorithm>
#include <memory>

// Indexed by choice: choice 2 reads prepared column 3 and choice 4 reads column 1. Entry 0 is no
// real column, so choice 0 has to be skipped before the lookup.
const std::array<int, kColumnChoiceCount> kColumnChoiceToPreparedColumn{
    kNoPreparedColumn, 0, 3, 4, 1, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23, 24, 26};

// Caption ids are 19390 plus the choice up to choice 12. From 13 on they are one higher, because
// 19403 is the complement caption of choice 12.
const std::array<SColumnChoiceCaption, kColumnChoiceCount> kColumnChoiceCaptions{{
    {0, 19390},
    {1, 19391},
    {2, 19392},
    {3, 19393},
    {4, 19394},
    {5, 19395},
    {6, 19396},
    {7, 19397},
    {8, 19398},
    {9, 19399},
    {10, 19400},
    {11, 19401},
    {12, 19402},
    {13, 19404},
    {14, 19405},
    {15, 19406},
    {16, 19407},
    {17, 19408},
}};

namespace {

// Choice and column name the same quantity and must agree with kColumnChoiceToPreparedColumn,
// where entry 12 is 20. Captions and headers test the choice, while AddDataTable tests the column.
constexpr WORD kComplementChoice = 12;
constexpr int kComplementColumn = 20;
constexpr short kComplementUnit = 6;

// How a choice's header is made: A caption and unit, B caption formatted with the pore-size unit
// (label style 0 or 1) and then A, C caption alone.
enum EHeaderForm { HEADER_NONE, HEADER_A, HEADER_B0, HEADER_B1, HEADER_C };

// The two ids differ only for choices 6 and 7; the other rows repeat one id, so the smoothed flag
// changes nothing there.
struct SHeader {
    UINT id;
    UINT smoothedId;
    EHeaderForm form;
};

// Indexed by choice like the column table, so a new row must go in at the same position in both.
// Id 19468 is missing here because GetColumnChoiceHeader sets it itself.
constexpr std::array<SHeader, kColumnChoiceCount> kHeaders{{
    {0, 0, HEADER_NONE},
    {19454, 19454, HEADER_A},
    {19455, 19455, HEADER_B0},
    {19456, 19456, HEADER_B0},
    {19457, 19457, HEADER_A},
    {19458, 19458, HEADER_A},
    {19459, 19460, HEADER_B1},
    {19461, 19462, HEADER_B1},
    {19463, 19463, HEADER_A},
    {19464, 19464, HEADER_A},
    {19465, 19465, HEADER_C},
    {19466, 19466, HEADER_C},
    {19467, 19467, HEADER_A},
    {19469, 19469, HEADER_B0},
    {19470, 19470, HEADER_A},
    {19471, 19471, HEADER_A},
    {19472, 19472, HEADER_A},
    {19473, 19473, HEADER_C},
}};

// Asks for the active unit at each call, so caption, header and values follow a change of unit
// without any stored state.
bool IsComplementMode() {
    return CBaseUnits::Instance().GetActiveUnit(Cumulative_T::Instance()) == kComplementUnit;
}

// For example, caption "Volume" and unit "mL/g" give "Volume", a space, the backspace and
// "(mL/g)".
CStr WithUnit(const CStr& caption, const CStr& unit) {
    // The backspace marks the unit part for the report system's table output.
    return CStr(boost::wformat(L"%s \b(%s)") % caption.ToWide() % unit.ToWide());
}

CStr PoreSizeUnitLabel(int style) {
    return CBaseUnits::Instance().GetLabel(UnitExpression(CircleArea_T::Instance()), style);
}

// The prepared column's value of a row, bound to the column's formatter.
TFormattedNumeric<double> ColumnValue(const CPorosityInfo& row, int column) {
    TFormattedNumeric<double> value(PreparedColumnFormatter(column));
    value.SetValue(row.Get(column));
    return value;
}

// Keeps a pointer to the prepared data only while Generate runs.
class CGenerationScope {
public:
    // Holds a reference to the table's pointer member, so the destructor can set that member back
    // to null on every way out of OnGenerate, the error returns and exceptions included.
    CGenerationScope(const CT2PreparedData*& field, const CT2PreparedData* data) : m_field(field) {
        m_field = data;
    }
    ~CGenerationScope() { m_field = nullptr; }
    // A copy would clear the field when it died, while the first scope was still in use.
    CGenerationScope(const CGenerationScope&) = delete;
    CGenerationScope& operator=(const CGenerationScope&) = delete;

private:
    const CT2PreparedData*& m_field;
};

} // namespace

CStr GetColumnChoiceCaption(WORD choice) {
    // Must come before the search, since choice 12 also has an ordinary entry in the table.
    if (choice == kComplementChoice && IsComplementMode())
        return CStr(IDS_COLUMN_COMPLEMENT_CAPTION);
    for (const SColumnChoiceCaption& pair : kColumnChoiceCaptions) {
        if (pair.choice == choice)
            return CStr(pair.caption);
    }
    return CStr();
}

CStr GetColumnChoiceHeader(WORD choice, const TFormattedNumeric<double>& value, bool smoothed) {
    // Keeps the index below inside kHeaders. Choice 0 passes this test but has the form
    // HEADER_NONE and ends in the default branch with an empty header.
    if (choice >= kColumnChoiceCount)
        return CStr();
    const SHeader& header = kHeaders[choice];
    UINT id = smoothed ? header.smoothedId : header.id;
    // Only the id is replaced. The form still comes from row 12, so the complement header gets its
    // unit in the same way.
    if (choice == kComplementChoice && IsComplementMode())
        id = 19468;
    switch (header.form) {
    case HEADER_A:
        return WithUnit(CStr(id), value.GetUnitsLabel());
    case HEADER_B0:
    case HEADER_B1: {
        // The resource text is a pattern that takes the pore-size unit. The finished header
        // therefore carries two units: this one inside the caption and the value's own in the
        // brackets.
        const CStr caption(FormatFromResource(id) %
                           PoreSizeUnitLabel(header.form == HEADER_B0 ? 0 : 1).ToWide());
        return WithUnit(caption, value.GetUnitsLabel());
    }
    case HEADER_C:
        return CStr(id);
    default:
        return CStr();
    }
}

// Both ends share one unit text, by default that of the from value, so the two values should be in
// the same unit. The ends 1 and 10 with unit "psia" give "1 to 10 psia".
void AddRangeRow(CSummaryTableBuilder& table, UINT captionId, const TFormattedNumeric<double>& from,
                 const TFormattedNumeric<double>& to, const CStr* unit) {
    CStr fromText = from.FormatForEdit();
    CStr toText = to.FormatForEdit();
    fromText.Trim();
    toText.Trim();
    const CStr unitText = unit ? *unit : from.GetUnitsLabel();
    table.AddRow(CStr(captionId), CStr(boost::wformat(L"%s to %s %s") % fromText.ToWide() % toText.ToWide() %
                                       unitText.ToWide()));
}

// m_keepDefinition is 0 here, so Reset sets the definition back to every point.
CPorosimetryTable::CPorosimetryTable() : m_intervals(TABULAR_PRESSURE) {
    SetName(CStr(IDS_TABLE_NAME));
    SetTitle(CStr(IDS_TABLE_NAME));
    CPorosimetryTable::Reset();
}

// m_keepDefinition is set before the body calls Reset, which would otherwise turn the definition
// back to every point. A kind without a list takes the general table name.
CPorosimetryTable::CPorosimetryTable(WORD intervalKind)
    : m_dataDefinition(TABLE_LISTED_INTERVALS), m_intervals(intervalKind), m_keepDefinition(1) {
    const std::shared_ptr<CTabularList> list = m_intervals.GetCurrentList();
    const CStr name = list ? list->GetTitleCaption() : CStr(IDS_TABLE_NAME);
    SetName(name);
    SetTitle(name);
    CPorosimetryTable::Reset();
}

// m_generationData is left out on purpose of the list, so it starts as null: a copy has no
// generation of its own running. The interval lists are duplicated by their own copy constructor.
CPorosimetryTable::CPorosimetryTable(const CPorosimetryTable& other)
    : CT2Report(other), m_dataDefinition(other.m_dataDefinition), m_intervals(other.m_intervals),
      m_choices(other.m_choices), m_keepDefinition(other.m_keepDefinition) {}

CPorosimetryTable::~CPorosimetryTable() = default;

void CPorosimetryTable::Reset() {
    CT2Report::Reset();
    if (m_keepDefinition == 0)
        m_dataDefinition = TABLE_EVERY_POINT;
    // Resetting the intervals keeps their kind, so the test below still sees what the table was
    // made for. A percent table starts with choice 10, then pressure and the others.
    m_intervals.Reset();
    m_choices = {1, 2, 4, 5, 8, 9};
    if (m_intervals.GetKind() == TABULAR_PERCENT)
        m_choices = {10, 1, 2, 4, 5, 8};
}

// Fourteen of the 17 bytes are the definition and the six choices, two bytes each. A field added
// to WriteBody must be counted here too.
std::size_t CPorosimetryTable::GetSize() const {
    return 17 + m_intervals.GetSize();
}

// Replaces the first four choices and leaves the last two as they are.
void CPorosimetryTable::SetLeadingColumns() {
    m_choices[0] = 1;
    m_choices[1] = 2;
    m_choices[2] = 4;
    m_choices[3] = 5;
}

// The order must match WriteBody: base record, definition, six choices, intervals. Choices are not
// checked against the range here; AddDataTable skips one that is too large, and its caption comes
// out empty.
WORD CPorosimetryTable::ReadBody(std::istream& is) {
    if (CBaseReport::ReadBody(is) == 0)
        return 0;
    // Read into a local first, so a failed read leaves the present definition alone. The choices
    // are read in place, and a failure among them keeps those already read.
    WORD definition = 0;
    if (!NStream::Read(is, definition))
        return 0;
    m_dataDefinition = definition;
    for (WORD& choice : m_choices) {
        if (!NStream::Read(is, choice))
            return 0;
    }
    return m_intervals.Read(is) != 0 && is ? 1 : 0;
}

// Writes the fields in the order ReadBody expects; any change here needs the same change there and
// in GetSize.
WORD CPorosimetryTable::WriteBody(std::ostream& os) {
    if (CBaseReport::WriteBody(os) == 0 || !NStream::Write(os, m_dataDefinition))
        return 0;
    for (WORD choice : m_choices) {
        if (!NStream::Write(os, choice))
            return 0;
    }
    return m_intervals.Write(os) != 0 && os ? 1 : 0;
}

CReportDataItemBase* CPorosimetryTable::OnGenerate(WORD /*page*/, CT2PreparedData& data,
                                                   CReportTypeData* reportType, CReportModel* model,
                                                   CReportDataItemBase* anchor) {
    // Derived interval data belong to this generation only.
    std::unique_ptr<CT2PreparedData> derived;
    const CT2PreparedData* source = &data;
    // Only this mode builds new data. In the every-point mode source stays on the caller's object
    // and nothing is derived.
    if (m_dataDefinition == TABLE_LISTED_INTERVALS) {
        SIntervalOptions options;
        options.kind = m_intervals.GetKind();
        // Kind 2 has no list, and then options.values stays empty.
        if (const std::shared_ptr<CTabularList> list = m_intervals.GetCurrentList()) {
            for (WORD i = 0; i < list->GetCount(); ++i)
                options.values.push_back(list->GetAt(i));
        }
        derived = std::make_unique<CT2PreparedData>(data, options);
        // Prepare runs only when the derived object starts out with data. The state is tested
        // again below, after Prepare, for either source.
        if (derived->GetState() > PREPARED_NO_DATA)
            derived->Prepare();
        source = derived.get();
    }
    // Declared after derived, so it is destroyed first: the member is null before the derived data
    // are freed. Swapping the two declarations would leave it dangling for a moment.
    CGenerationScope scope(m_generationData, source);
    if (source->GetState() <= PREPARED_NO_DATA) {
        AddError(source->GetStatusMessage());
        return DoError(reportType, model, anchor);
    }
    // Both error checks come before AddNotice, so a refused generation adds neither a notice nor a
    // data table.
    if (source->GetDataSetCount() == 0) {
        AddErrorId(IDS_NO_DATA_POINTS);
        return DoError(reportType, model, anchor);
    }
    // The returned anchor is the notice table if one was made, which places the data table after
    // it.
    anchor = AddNotice(*source, reportType, model, anchor);
    return AddDataTable(*source, reportType, model, anchor);
}

CReportDataItemBase* CPorosimetryTable::AddNotice(const CT2PreparedData& data, CReportTypeData* reportType,
                                                  CReportModel* model, CReportDataItemBase* anchor) {
    constexpr DWORD kReversed = 7;
    constexpr DWORD kShort = 8;
    const DWORD code = data.GetWarningCode();
    // Code 7 matters only for listed intervals, while code 8 gives a notice in either mode. With
    // any other code the anchor goes back unchanged.
    const bool reversed = m_dataDefinition == TABLE_LISTED_INTERVALS && code == kReversed;
    if (!reversed && code != kShort)
        return anchor;
    const CStr title(boost::wformat(L"%s %s") % GetTitle().ToWide() % CStr(IDS_TABLE_NOTICE).ToWide());
    CSummaryTableBuilder notice(reportType, anchor, title, 75, 775, model);
    notice.SetNarrow(true);
    notice.SetValueCentred(true);
    notice.AddRow(CStr(), data.GetStatusMessage());
    return notice.GetTable();
}

CReportDataItemBase* CPorosimetryTable::AddDataTable(const CT2PreparedData& data, CReportTypeData* reportType,
                                                     CReportModel* model, CReportDataItemBase* anchor) const {
    const CT2ReportParams* params = data.GetReportParams();
    const bool smoothed = params && params->reductionOptionB != 0;
    // Row 0 supplies the unit label and the number format for the whole of each column.
    const CPorosityInfo formatRow = data.GetTableRow(0);
    // Must use the same test as the loop below, since it fixes the number of columns that k runs
    // through. Choices 1, 2, 0, 5, 0, 8 give a count of 4, and choice 8 lands in column 3.
    const WORD count = static_cast<WORD>(std::count_if(
        m_choices.begin(), m_choices.end(), [](WORD c) { return c != 0 && c < kColumnChoiceCount; }));
    const bool complement = IsComplementMode();
    CColumnTableBuilder table(reportType, anchor, GetTitle(), count, 75, 775, model);
    int k = 0;
    for (WORD choice : m_choices) {
        if (choice == 0 || choice >= kColumnChoiceCount)
            continue;
        const int p = kColumnChoiceToPreparedColumn[choice];
        const TFormatter<double>& formatter = PreparedColumnFormatter(p);
        for (WORD r = 0; r < data.GetTableRowCount(); ++r) {
            double value = formatter.ToDisplay(data.GetTableRow(r).Get(p));
            // Applied after the conversion to display units, because 100 is meant in those. A
            // displayed 30 becomes 70, and 100.2 gives -0.2, which is clamped to 0.
            if (p == kComplementColumn && complement)
                value = std::clamp(100.0 - value, 0.0, 100.0);
            table.AddNumber(k, value);
        }
        // Prepared data are singles: the spreadsheet keeps their digits, not the conversion's.
        if (CDataSetColumn* column = table.GetDataColumn(k))
            column->SetSinglePrecision(true);
        const TFormattedNumeric<double> formatValue = ColumnValue(formatRow, p);
        if (STableColumnInfo* info = table.AddCell(k, GetColumnChoiceHeader(choice, formatValue, smoothed))) {
            // Swaps centring for right alignment and leaves the other flag bits as they were.
            info->flags = (info->flags & ~static_cast<DWORD>(TABLE_COLUMN_CENTRED)) | TABLE_COLUMN_RIGHT;
            CReportTableData::ApplyColumnFormat(
                info, formatter.ResolveEditFormat(formatter.ToDisplay(formatRow.Get(p))));
        }
        ++k;
    }
    return table.GetTable();
}

CReportDataItemBase* CPorosimetryTable::AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                                             BYTE exportFlag, CReportDataItemBase* anchor) {
    if (!reportType || !model)
        return anchor;
    CReportDataItemBase* table = nullptr;
    {
        CSummaryTableBuilder builder(exportFlag != 0, reportType, anchor,
                                     CStr(GetTitle(), GetNumberingSuffix()), 75, 775, model);
        // All six choices are listed, also those that leave their column out, and the labels count
        // from 1.
        for (int i = 0; i < kColumns; ++i) {
            builder.AddRow(CStr(FormatFromResource(IDS_TABLE_COLUMN_LABEL) % (i + 1)),
                           GetColumnChoiceCaption(m_choices[static_cast<std::size_t>(i)]));
        }
        // The definition is added to the base id: 0 gives 19440 and 1 gives 19441.
        builder.AddRowIds(IDS_TABLE_DATA_DEFINITION, IDS_TABLE_DATA_DEFINITION_VALUE + m_dataDefinition);
        table = builder.GetTable();
    }
    // The interval settings follow the table just made, and their last table becomes the caller's
    // next anchor.
    if (m_dataDefinition == TABLE_LISTED_INTERVALS)
        return m_intervals.AppendSettingsReport(reportType, model, exportFlag, table);
    return table;
}

bool CPorosimetryTable::Edit(CContainer* container) {
    return OpenEditorPage(container, IDD_TABLE_EDITOR, IDD_TABLE_EDITOR, false);
}

// The index is added to the page key only, so the three tables get keys 19055, 19056 and 19057 and
// separate pages from one template.
bool CHGSummaryPorosimetryTable::EditIntervals(CContainer* container, int index) {
    return OpenEditorPage(container, static_cast<int>(IDD_SUMMARY_TABLE_EDITOR) + index,
                          IDD_SUMMARY_TABLE_EDITOR, true);
}
