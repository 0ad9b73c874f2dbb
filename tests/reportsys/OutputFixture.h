#pragma once
// A report of two report types for the file-output tests: each with a header and a table of texts,
// shown in a report view inside a top-level window, with the stand-in frame holding the model. The
// messages the outputs give are recorded.
#include "platform/window/Wnd.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "tests/app/MessageRecorder.h"
#include "tests/reportsys/FrameStandIn.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace NOutputFixture {

// A table of text columns; rows[r][c] is the cell of row r, column c.
inline CReportTableData* AddTextTable(CReportModel& model, CReportTypeData* type, const char16_t* title,
                                      const std::vector<const char16_t*>& captions,
                                      const std::vector<std::vector<const char16_t*>>& rows, int top) {
    CReportTableData* table = type->AddTable();
    table->SetTitle(CStr(title));
    table->SetRect(CRect(75, top, 775, top + 100), false);
    for (std::size_t c = 0; c < captions.size(); ++c) {
        CDataSetColumn* column = model.NewColumn();
        for (const auto& row : rows)
            column->AppendString(CStr(row[c]));
        STableColumnInfo* info = table->AddColumn(table->GetColumnCount(), CStr(captions[c]), column);
        info->displayWidth = 150;
    }
    return table;
}

inline CReportTypeData* AddTypeWithHeader(CReportModel& model, const char16_t* name, const char16_t* title) {
    CReportTypeData* type = model.AddReportType(CStr(name));
    CReportHeaderData* header = type->AddHeader();
    header->SetTitle(CStr(title));
    return type;
}

// "First": a header and a table of 2 rows with "µm"; "Second": a header and a table with "Ω".
inline void BuildTwoTypes(CReportModel& model) {
    model.SetTitle(CStr(u"Two types"));
    CReportTypeData* first = AddTypeWithHeader(model, u"First", u"Intrusion summary");
    AddTextTable(model, first, u"Sizes", {u"Size", u"Unit"}, {{u"1.5", u"µm"}, {u"20", u"nm"}}, 200);
    CReportTypeData* second = AddTypeWithHeader(model, u"Second", u"Extrusion summary");
    AddTextTable(model, second, u"Resistance", {u"Name", u"Value"}, {{u"R", u"5 Ω"}}, 200);
}

// The two types and a third with a longer table: a second version of the report.
inline void BuildThreeTypes(CReportModel& model) {
    BuildTwoTypes(model);
    model.SetTitle(CStr(u"Three types"));
    CReportTypeData* third = AddTypeWithHeader(model, u"Third", u"Distribution");
    AddTextTable(model, third, u"Steps", {u"Step", u"Pressure"},
                 {{u"1", u"0.5 psia"}, {u"2", u"1.0 psia"}, {u"3", u"2.0 psia"}, {u"4", u"4.0 psia"}}, 200);
}

} // namespace NOutputFixture

// The report view over a model, in a window, with a fresh program folder and recorded messages.
class ReportOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame.model = &model;
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 810, 610), nullptr, 0));
    }

    void CreateView() {
        view = std::make_unique<CRSysView>(frame);
        ASSERT_TRUE(view->Create(CRect(0, 0, 800, 600), &top, 1));
        for (const auto& type : model.GetReportTypes()) {
            frame.shown.insert(type.get());
            view->AddReportTypeTab(type.get());
        }
    }

    std::string PathOf(const std::string& name) const { return home.Path() + "/" + name; }
    static CFileSpec Spec(const std::string& path) {
        return CFileSpec(CStr(std::u16string(path.begin(), path.end())));
    }

    // The entries of the program folder, sorted.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(home.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    CReportHome home;
    CMessageRecorder messages;
    CReportModel model;
    CFrameStandIn frame;
    CWnd top;
    std::unique_ptr<CRSysView> view;
};
