// The XML export of the report model: every object appends its own element. The writers sit
// together here so that the element tree can be read in one place.
#include "core/text/Str.h"
#include "platform/runtime/FileSystem.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportImageData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

std::string Utf8(const CStr& text) {
    return text.GetNarrow();
}

pugi::xml_node AddText(pugi::xml_node& parent, const char* name, const CStr& text) {
    pugi::xml_node node = parent.append_child(name);
    node.append_child(pugi::node_pcdata).set_value(Utf8(text).c_str());
    return node;
}

void AddNumber(pugi::xml_node& parent, double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    parent.append_child("number").append_child(pugi::node_pcdata).set_value(buffer);
}

CStr Trimmed(CStr text) {
    text.Trim();
    return text;
}

const CStr& EmptyText() {
    static const CStr empty;
    return empty;
}

const CStr& TextAt(const CDataSetColumn* column, std::size_t row) {
    if (!column || column->GetKind() != CDataSetColumn::kTexts || row >= column->GetStrings().size())
        return EmptyText();
    return column->GetStrings()[row];
}

} // namespace

void CReportModel::WriteXml(pugi::xml_node& node) const {
    pugi::xml_node model = node.append_child("reportmodel");
    AddText(model, "title", m_title);
    for (const auto& type : m_reportTypes)
        type->WriteXml(model);
}

std::string CReportModel::ToXml() const {
    pugi::xml_document document;
    pugi::xml_node root = document;
    WriteXml(root);
    std::ostringstream os;
    document.save(os, "  ", pugi::format_default | pugi::format_write_bom, pugi::encoding_utf8);
    return os.str();
}

bool CReportModel::SaveXmlFile(const std::string& path) const {
    return NPlatform::WriteFileAtomic(path, ToXml());
}

void CReportTypeData::WriteXml(pugi::xml_node& node) const {
    pugi::xml_node type = node.append_child("reporttype");
    type.append_attribute("name").set_value(Utf8(m_caption.IsEmpty() ? GetName() : m_caption).c_str());
    for (const CReportItemEntry& entry : m_items)
        entry.GetItem()->WriteXml(type);
}

void CReportTextData::WriteXml(pugi::xml_node& node) const {
    AddText(node, "text", m_text);
}

void CReportImageData::WriteXml(pugi::xml_node& node) const {
    static const char* const kTypes[] = {nullptr, "bitmapdata", "bitmapfile", "metafile"};
    pugi::xml_node image = node.append_child("image");
    if (m_source >= kSourceBitmapData && m_source <= kSourceMetafile)
        image.append_attribute("type").set_value(kTypes[m_source]);
    image.append_child(pugi::node_pcdata).set_value(Utf8(m_path).c_str());
}

void CReportHeaderData::WriteXml(pugi::xml_node& node) const {
    pugi::xml_node header = node.append_child("header");
    for (const CReportDataItemBase* part : GetParts())
        part->WriteXml(header);
}

void CReportGraphData::WriteXml(pugi::xml_node& node) const {
    pugi::xml_node graph = node.append_child("graph");
    AddText(graph, "title", m_texts[0]->GetText());
    AddText(graph, "subtitle", m_texts[1]->GetText());
    for (const auto& curve : m_curves) {
        const CRSGraphAxisData* x = FindAxis(curve->GetSlot(CURVE_SLOT_X).axisId);
        const CRSGraphAxisData* y = FindAxis(curve->GetSlot(CURVE_SLOT_Y).axisId);
        curve->WriteXml(graph, x ? x->GetCaption() : CStr(), y ? y->GetCaption() : CStr());
    }
}

void CRSGraphCurveData::WriteXml(pugi::xml_node& graphNode, const CStr& xCaption,
                                 const CStr& yCaption) const {
    for (const CRSGraphCurveData* curve = this; curve; curve = curve->m_linked.get()) {
        const CDataSetColumn* x = curve->GetColumn(CURVE_SLOT_X);
        const CDataSetColumn* y = curve->GetColumn(CURVE_SLOT_Y);
        if (!x || !y)
            return;
        pugi::xml_node element = graphNode.append_child("curve");
        AddText(element, "title", curve->m_name);
        pugi::xml_node xs = element.append_child("curvedata");
        xs.append_attribute("axistitle").set_value(Utf8(xCaption).c_str());
        pugi::xml_node ys = element.append_child("curvedata");
        ys.append_attribute("axistitle").set_value(Utf8(yCaption).c_str());
        const std::size_t points = std::min(x->GetNumbers().size(), y->GetNumbers().size());
        for (std::size_t i = 0; i < points; ++i) {
            AddNumber(xs, x->GetNumbers()[i]);
            AddNumber(ys, y->GetNumbers()[i]);
        }
    }
}

void CReportTableData::WriteXml(pugi::xml_node& node) const {
    if (IsOptionTable())
        WriteOptionTableXml(node);
    else
        WriteTableXml(node);
}

void CReportTableData::WriteOptionTableXml(pugi::xml_node& node) const {
    pugi::xml_node table = node.append_child("option_table");
    if (m_options & TABLE_SHOW_TITLE)
        AddText(table, "title", m_title);
    const CDataSetColumn* labels = m_columns[0]->column;
    const CDataSetColumn* values = m_columns[1]->column;
    const int rows = std::min(labels->GetValueCount(), values->GetValueCount());
    for (int i = 0; i < rows; ++i) {
        CStr label = Trimmed(TextAt(labels, static_cast<std::size_t>(i)));
        if (label.GetLength() > 0 && label.GetAt(label.GetLength() - 1) == u':')
            label = CStr(std::u16string(label.Value(), 0, label.Value().size() - 1));
        pugi::xml_node parameter =
            AddText(table, "parameter", Trimmed(TextAt(values, static_cast<std::size_t>(i))));
        parameter.prepend_attribute("name").set_value(Utf8(label).c_str());
    }
}

void CReportTableData::WriteTableXml(pugi::xml_node& node) const {
    pugi::xml_node table = node.append_child("table");
    if (m_options & TABLE_SHOW_TITLE)
        AddText(table, "title", m_title);
    for (std::size_t p = 0; p < m_columns.size(); ++p) {
        const STableColumnInfo& info = *m_columns[p];
        if (!info.IsVisible())
            continue;
        pugi::xml_node column = table.append_child("tablecolumn");
        column.append_attribute("column").set_value(static_cast<unsigned>(p));
        if (m_options & TABLE_SHOW_HEADER) {
            CStr caption = info.caption;
            caption.ReplaceAll(WCHAR(8), WCHAR(u' '));
            AddText(column, "title", caption);
        }
        const CDataSetColumn* values = info.column;
        if (!values)
            continue;
        const auto rows = static_cast<std::size_t>(values->GetValueCount());
        for (std::size_t row = 0; row < rows; ++row) {
            if (values->GetKind() == CDataSetColumn::kTexts) {
                AddText(column, "string", values->GetStrings()[row]);
                continue;
            }
            const double value = values->GetNumbers()[row];
            if (std::isnan(value))
                column.append_child("string");
            else
                AddNumber(column, value);
        }
    }
}
