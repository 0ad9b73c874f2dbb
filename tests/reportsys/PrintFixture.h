#pragma once
// A report view over a stand-in frame, with report types of a chosen number of pages, for the
// printing, preview and PDF tests. Each report type has a header titled with the report's title,
// a small table whose title names the type and, for every further page, a small picture placed a page
// further down. Messages are recorded; the printer is a PDF file.
#include "core/runtime/UserMessage.h"
#include "platform/print/PrinterSettings.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportImageData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "tests/app/MessageRecorder.h"
#include "tests/reportsys/FrameStandIn.h"
#include "tests/reportsys/SampleReport.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class PrintFixture : public ::testing::Test {
protected:
    static constexpr char16_t kTitle[] = u"Porosimetry Report";

    void SetUp() override {
        model.SetTitle(CStr(kTitle));
        frame.model = &model;
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 810, 610), nullptr, 0));
        printerFile = home.Path() + "/printed.pdf";
        UsePdfPrinter(printerFile);
    }

    void CreateView() {
        view = std::make_unique<CRSysView>(frame);
        ASSERT_TRUE(view->Create(CRect(0, 0, 800, 600), &top, 1));
        view->RebuildTabs(model.GetReportTypes().empty() ? nullptr : model.GetReportTypes().front().get());
    }

    // The default printer writes into file; an empty file stands for no printer at all.
    void UsePdfPrinter(const std::string& file) {
        printers.reset();
        printers = std::make_unique<NPlatform::CScopedPrinterLookup>([file] {
            NPlatform::SPrinterSet set;
            if (file.empty())
                return set;
            set.printers.push_back({u"Office printer", file, false});
            set.defaultIndex = 0;
            return set;
        });
    }

    // A report type of the given pages (0: no items at all).
    CReportTypeData* AddType(const std::u16string& name, int pages, bool shown = true) {
        CReportTypeData* type = model.AddReportType(CStr(name));
        if (shown)
            frame.shown.insert(type);
        if (pages <= 0)
            return type;
        CReportHeaderData* header = type->AddHeader();
        header->SetTitle(CStr(kTitle));
        header->SetTable1Column1(CStr(u"Sample: Alumina pellets"));
        header->SetTable1Column3Number(1);
        CReportTableData* table = type->AddTable();
        table->SetTitle(CStr(u"Table of " + name));
        table->SetRect(CRect(75, 10, 775, 200), false);
        CDataSetColumn* pressure = model.NewColumn();
        const double values[] = {12.5, 250.75, 3125.125};
        pressure->SetNumbers(values, 3);
        STableColumnInfo* info = table->AddColumn(0, CStr(u"Pressure (psia)"), pressure);
        info->displayWidth = 200;
        info->precision = 3;
        for (int page = 1; page < pages; ++page) {
            auto* image = new CReportImageData;
            const std::u16string itemName =
                u"Picture " + std::u16string(1, static_cast<char16_t>(u'0' + page));
            image->SetName(CStr(itemName));
            image->SetRect(CRect(75, 1100 * page, 300, 1100 * page + 20), false);
            type->InsertItem(image, CStr(itemName), true);
        }
        return type;
    }

    // A pore-size graph below the table of the report type.
    void AddGraph(CReportTypeData* type) {
        CReportGraphData* graph = type->AddGraph();
        NSampleReport::SGraphOptions options;
        options.curves = 3;
        options.points = 200;
        NSampleReport::FillPoreSizeGraph(graph, ownedColumns, options);
        graph->SetRect(CRect(75, 230, 775, 680), false);
    }

    // The names of every report type, in model order.
    std::list<CStr> AllNames() const {
        std::list<CStr> names;
        for (const auto& entry : model.GetReportTypes())
            names.push_back(entry->GetName());
        return names;
    }

    // Whether a recorded message contains the text (any kind, or the given one).
    bool HasMessage(const std::u16string& text, int kind = -1) const {
        return std::any_of(messages.messages.begin(), messages.messages.end(), [&](const auto& m) {
            return (kind < 0 || m.kind == kind) && m.text.Value().find(text) != std::u16string::npos;
        });
    }

    CReportHome home;
    CMessageRecorder messages;
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scopedRunner{runner};
    std::unique_ptr<NPlatform::CScopedPrinterLookup> printers;
    std::string printerFile;
    // Columns of graphs made by NSampleReport; they outlive the model.
    std::vector<std::unique_ptr<CDataSetColumn>> ownedColumns;
    CReportModel model;
    CFrameStandIn frame;
    CWnd top;
    std::unique_ptr<CRSysView> view;
};
