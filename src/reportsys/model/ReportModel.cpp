#include "reportsys/model/ReportModel.h"

#include <algorithm>

CReportModel::~CReportModel() {
    // Report types first: their items refer to the columns.
    m_reportTypes.clear();
    m_columns.clear();
}

CReportTypeData* CReportModel::AddReportType(const CStr& name) {
    const auto same = std::find_if(m_reportTypes.begin(), m_reportTypes.end(),
                                   [&name](const auto& type) { return type->GetName() == name; });
    if (same != m_reportTypes.end())
        m_reportTypes.erase(same);
    return m_reportTypes.emplace_back(std::make_unique<CReportTypeData>(name)).get();
}

CReportTypeData* CReportModel::FindReportType(const CStr& name) const {
    for (const auto& type : m_reportTypes) {
        if (type->GetName() == name)
            return type.get();
    }
    return nullptr;
}

void CReportModel::RemoveReportType(CReportTypeData* reportType) {
    const auto it = std::find_if(m_reportTypes.begin(), m_reportTypes.end(),
                                 [reportType](const auto& type) { return type.get() == reportType; });
    if (it != m_reportTypes.end())
        m_reportTypes.erase(it);
}

int CReportModel::NextFreeColumnId() const {
    int id = 0;
    while (FindColumn(id))
        ++id;
    return id;
}

CDataSetColumn* CReportModel::NewColumn() {
    return m_columns.emplace_back(std::make_unique<CDataSetColumn>(NextFreeColumnId())).get();
}

CDataSetColumn* CReportModel::NewColumn(int id) {
    if (id < 0 || FindColumn(id))
        return nullptr;
    return m_columns.emplace_back(std::make_unique<CDataSetColumn>(id)).get();
}

CDataSetColumn* CReportModel::FindColumn(int id) const {
    for (const auto& column : m_columns) {
        if (column->GetId() == id)
            return column.get();
    }
    return nullptr;
}

bool CReportModel::DeleteColumn(const CDataSetColumn* column) {
    if (!column)
        return false;
    const auto it =
        std::find_if(m_columns.begin(), m_columns.end(),
                     [column](const std::unique_ptr<CDataSetColumn>& c) { return c.get() == column; });
    if (it == m_columns.end())
        return false;
    m_columns.erase(it);
    return true;
}
