// The XML export of the report model: every object appends its own element. The writers sit
// together here so that the element tree can be read in one place.
#include "core/text/Str.h"
#include "platform/runtime/FileSystem.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/GeneralNumberText.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportImageData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/XmlTextWriter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Utf8(const CStr& text) {
    return text.GetNarrow();
}

void AddText(CXmlTextWriter& xml, const char* name, const CStr& text) {
    xml.TextElement(name, Utf8(text));
}

// "%g": six significant digits, as the document library printed them.
void AddNumber(CXmlTextWriter& xml, double value) {
    char buffer[NGeneralNumber::kMostChars];
    // Format returns the number of characters, which bounds the view, so the buffer needs no
    // terminator.
    xml.TextElement("number", std::string_view(buffer, NGeneralNumber::Format(value, buffer)));
}

// Takes the text by value because Trim works in place; the caller's string keeps its blanks.
CStr Trimmed(CStr text) {
    text.Trim();
    return text;
}

// Lets TextAt return a reference even when there is no text; a local string would be gone before
// the caller could read it.
const CStr& EmptyText() {
    static const CStr empty;
    return empty;
}

// A null column, a column that holds no texts and a row past the end all give the empty text.
const CStr& TextAt(const CDataSetColumn* column, std::size_t row) {
    if (!column || column->GetKind() != CDataSetColumn::kTexts || row >= column->GetStrings().size())
        return EmptyText();
    return column->GetStrings()[row];
}

// The numbers of one curve's column: "<curvedata axistitle=...>" and a "<number>" per point.
void AddCurveData(CXmlTextWriter& xml, const CStr& caption, const std::vector<double>& values,
                  std::size_t points) {
    xml.BeginElement("curvedata");
    xml.Attribute("axistitle", Utf8(caption));
    // The index is unchecked, so points must not exceed the size of values; the curve writer
    // passes the smaller size of its two columns.
    for (std::size_t i = 0; i < points; ++i)
        AddNumber(xml, values[i]);
    xml.EndElement();
}

// A table column's values: a "string" per text, per number a "number", or an empty "string" where
// the number is missing (NaN).
void AddColumnValues(CXmlTextWriter& xml, const CDataSetColumn* values) {
    // An unbound column adds no values, which leaves its element with a title at most.
    if (!values)
        return;
    const auto rows = static_cast<std::size_t>(values->GetValueCount());
    for (std::size_t row = 0; row < rows; ++row) {
        if (values->GetKind() == CDataSetColumn::kTexts) {
            AddText(xml, "string", values->GetStrings()[row]);
            continue;
        }
        const double value = values->GetNumbers()[row];
        // The empty element keeps the place of the row, so the values of different columns still
        // line up: 1.5, NaN, 2 come out as number, string, number.
        if (std::isnan(value)) {
            xml.BeginElement("string");
            xml.EndElement();
        } else {
            AddNumber(xml, value);
        }
    }
}

} // namespace

// Starts the walk: each report type opens its element and calls the virtual WriteXml of its items,
// all on the same writer. Nesting follows from the calls alone, so a writer has to end what it
// begins before it returns.
void CReportModel::WriteXml(CXmlTextWriter& xml) const {
    xml.BeginElement("reportmodel");
    AddText(xml, "title", m_title);
    for (const auto& type : m_reportTypes)
        type->WriteXml(xml);
    xml.EndElement();
}

std::size_t CReportModel::XmlSizeHint() const {
    // A number's element on its own indented line; a text's element and the text.
    constexpr std::size_t kPerNumber = 48;
    constexpr std::size_t kPerText = 48;
    std::size_t size = 4096;
    for (const auto& column : m_columns) {
        size += column->GetNumbers().size() * kPerNumber;
        // One UTF-16 unit takes at most three bytes in UTF-8, so a text of 20 units counts as 48 +
        // 60 = 108. The sum merely sizes the reservation; a longer document makes the string grow.
        for (const CStr& text : column->GetStrings())
            size += kPerText + 3 * static_cast<std::size_t>(text.GetLength());
    }
    return size;
}

std::string CReportModel::ToXml() const {
    std::string text;
    text.reserve(XmlSizeHint());
    CXmlTextWriter xml(text, CXmlTextWriter::SFormat{"  ", false});
    WriteXml(xml);
    // The writer appends to text, so the document has to be ended before text is returned.
    xml.EndDocument();
    return text;
}

bool CReportModel::SaveXmlFile(const std::string& path) const {
    return NPlatform::WriteFileAtomic(path, ToXml());
}

void CReportTypeData::WriteXml(CXmlTextWriter& xml) const {
    xml.BeginElement("reporttype");
    xml.Attribute("name", Utf8(m_caption.IsEmpty() ? GetName() : m_caption));
    for (const CReportItemEntry& entry : m_items)
        entry.GetItem()->WriteXml(xml);
    xml.EndElement();
}

void CReportTextData::WriteXml(CXmlTextWriter& xml) const {
    // Rich text goes out as its RTF source, because m_text holds whichever form was set last; the
    // plain-text flag is not exported.
    AddText(xml, "text", m_text);
}

void CReportImageData::WriteXml(CXmlTextWriter& xml) const {
    static const char* const kTypes[] = {nullptr, "bitmapdata", "bitmapfile", "metafile"};
    xml.BeginElement("image");
    // The table is indexed by the source value itself, so its order must follow the source
    // constants. A value outside the range gets no type attribute instead of reading past the
    // table.
    if (m_source >= kSourceBitmapData && m_source <= kSourceMetafile)
        xml.Attribute("type", kTypes[m_source]);
    xml.Text(Utf8(m_path));
    xml.EndElement();
}

void CReportHeaderData::WriteXml(CXmlTextWriter& xml) const {
    xml.BeginElement("header");
    for (const CReportDataItemBase* part : GetParts())
        part->WriteXml(xml);
    xml.EndElement();
}

void CReportGraphData::WriteXml(CXmlTextWriter& xml) const {
    xml.BeginElement("graph");
    AddText(xml, "title", m_texts[0]->GetText());
    AddText(xml, "subtitle", m_texts[1]->GetText());
    for (const auto& curve : m_curves) {
        // Curves refer to their axes by id. An id without an axis gives an empty axis title, and
        // the curve is still written.
        const CRSGraphAxisData* x = FindAxis(curve->GetSlot(CURVE_SLOT_X).axisId);
        const CRSGraphAxisData* y = FindAxis(curve->GetSlot(CURVE_SLOT_Y).axisId);
        curve->WriteXml(xml, x ? x->GetCaption() : CStr(), y ? y->GetCaption() : CStr());
    }
    xml.EndElement();
}

void CRSGraphCurveData::WriteXml(CXmlTextWriter& xml, const CStr& xCaption, const CStr& yCaption) const {
    // Linked curves become sibling elements, not nested ones, and share the axis captions of the
    // curve the walk began with.
    for (const CRSGraphCurveData* curve = this; curve; curve = curve->m_linked.get()) {
        const CDataSetColumn* x = curve->GetColumn(CURVE_SLOT_X);
        const CDataSetColumn* y = curve->GetColumn(CURVE_SLOT_Y);
        // Stands before BeginElement, so leaving here leaves no element open. It ends the walk
        // along the chain as well.
        if (!x || !y)
            return;
        xml.BeginElement("curve");
        AddText(xml, "title", curve->m_name);
        // Points need both coordinates, so the longer column is cut: 5 x values and 3 y values
        // give 3 points.
        const std::size_t points = std::min(x->GetNumbers().size(), y->GetNumbers().size());
        AddCurveData(xml, xCaption, x->GetNumbers(), points);
        AddCurveData(xml, yCaption, y->GetNumbers(), points);
        xml.EndElement();
    }
}

void CReportTableData::WriteXml(CXmlTextWriter& xml) const {
    if (IsOptionTable())
        WriteOptionTableXml(xml);
    else
        WriteTableXml(xml);
}

// Uses the first two columns and their data without a check, so it needs a table for which
// IsOptionTable holds; WriteXml asks that first.
void CReportTableData::WriteOptionTableXml(CXmlTextWriter& xml) const {
    xml.BeginElement("option_table");
    if (m_options & TABLE_SHOW_TITLE)
        AddText(xml, "title", m_title);
    const CDataSetColumn* labels = m_columns[0]->column;
    const CDataSetColumn* values = m_columns[1]->column;
    const int rows = std::min(labels->GetValueCount(), values->GetValueCount());
    for (int i = 0; i < rows; ++i) {
        CStr label = Trimmed(TextAt(labels, static_cast<std::size_t>(i)));
        // One colon is removed, after trimming: " Depth: " becomes "Depth", and "A::" becomes
        // "A:". The length test keeps an empty label from being indexed at -1.
        if (label.GetLength() > 0 && label.GetAt(label.GetLength() - 1) == u':')
            label = CStr(std::u16string(label.Value(), 0, label.Value().size() - 1));
        xml.BeginElement("parameter");
        xml.Attribute("name", Utf8(label));
        xml.Text(Utf8(Trimmed(TextAt(values, static_cast<std::size_t>(i)))));
        xml.EndElement();
    }
    xml.EndElement();
}

void CReportTableData::WriteTableXml(CXmlTextWriter& xml) const {
    xml.BeginElement("table");
    if (m_options & TABLE_SHOW_TITLE)
        AddText(xml, "title", m_title);
    for (std::size_t p = 0; p < m_columns.size(); ++p) {
        const STableColumnInfo& info = *m_columns[p];
        if (!info.IsVisible())
            continue;
        xml.BeginElement("tablecolumn");
        // The number is the position among all columns, hidden ones included: with the middle one
        // of three hidden, the elements carry 0 and 2.
        xml.Attribute("column", std::to_string(p));
        if (m_options & TABLE_SHOW_HEADER) {
            // Works on a copy, so the table keeps its caption. Character 8 is a control character
            // that XML 1.0 does not allow, hence the blank in its place.
            CStr caption = info.caption;
            caption.ReplaceAll(WCHAR(8), WCHAR(u' '));
            AddText(xml, "title", caption);
        }
        AddColumnValues(xml, info.column);
        xml.EndElement();
    }
    xml.EndElement();
}
