// A new user's first report: a finished sample opened through File > Open, its report sent to the
// screen from the sample window's Report button, looked at in the print preview, printed on the
// office printer (a PDF printer here), saved as every type through the report's Save button and
// the system file dialog, and each file opened in a reader nobody here wrote.
#include "ReportWalkthroughFixture.h"

#include "platform/controls/ListConst.h"
#include "platform/controls/ListCtrl.h"
#include "platform/print/PrintDialog.h"
#include "platform/print/PrintPreview.h"
#include "reportsys/gui/RSPrintDlg.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/gui/TBRptSel.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/output/XlsTableWriter.h"
#include "tests/support/PdfReader.h"
#include "tests/support/XlsReaders.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <variant>

namespace {

namespace fs = std::filesystem;
using namespace NSampleAppTest;

std::vector<std::u16string> SelectedRows(CDialog& dialog) {
    std::vector<std::u16string> rows;
    auto* list = dynamic_cast<CListCtrl*>(dialog.GetDlgItem(CRSPrintDlg::kReportList));
    for (int i = 0; list && i < list->GetItemCount(); ++i) {
        if (list->GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            rows.push_back(list->GetItemText(i, 0));
    }
    return rows;
}

std::vector<std::u16string> TypeNames(const CReportModel& model) {
    std::vector<std::u16string> names;
    for (const auto& type : model.GetReportTypes())
        names.push_back(type->GetName().Value());
    return names;
}

// A UTF-16LE file behind its byte-order mark, as UTF-8.
std::string Utf16FileText(const std::string& bytes) {
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
    return NPlatform::Utf16ToUtf8(units);
}

// A button of a modal dialog the runner holds, as its click reaches the dialog.
void DialogClick(CDialog& dialog, int id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(static_cast<HWND>(dialog.GetDlgItem(id))));
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

constexpr UINT kOpenReportFiles = 1030;

class ReportOutputWalkthroughTest : public CReportWalkthroughFixture {
protected:
    // Whether the File menu offers the command, as the user sees it opened.
    bool MenuEnabled(UINT id) {
        NPlatform::SimulateMenuPopup(frame, 0);
        NPlatform::ProcessUiEvents();
        CMenu* menu = GetMenu(frame);
        return menu && (menu->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) == 0;
    }

    std::string Shot(const std::string& name) const { return (fs::current_path() / name).string(); }

    // A button of the report list beside the report, as the user clicks it.
    void ClickBar(CReportFrame& report, int id) {
        CTBRptSel* bar = report.GetSelectorBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->GetDlgItem(id), nullptr) << id;
        EXPECT_TRUE(bar->GetDlgItem(id)->IsWindowEnabled()) << id;
        Click(*bar, id);
    }

    // Save: the system file dialog answers with the path, under the type at typeIndex (1-based).
    void SaveAs(CReportFrame& report, const std::string& path, int typeIndex) {
        files.Choose({NPlatform::Utf8ToUtf16(path)}, typeIndex);
        ClickBar(report, CTBRptSel::kSave);
    }
};

TEST_F(ReportOutputWalkthroughTest, ASamplesReportIsPreviewedPrintedSavedAsEveryTypeAndReadBack) {
    const bool readers = NPdfReader::Available() && NXlsReaders::HaveXlrd() &&
                         std::system("command -v xmllint >/dev/null 2>&1") == 0;
    if (!readers)
        GTEST_SKIP() << "the readers (poppler-utils, python3-xlrd, libxml2-utils) are not installed";

    // The analysed sample, opened through File > Open.
    const CFileSpec sampleSpec = MakeAnalysedSample("Walkthrough 1.SMP", 0.1);
    ASSERT_TRUE(sampleSpec.FileExists());
    files.Choose({sampleSpec.GetPath().Value()});
    ASSERT_TRUE(Menu(kOpen));
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetReportButton(), nullptr);
    EXPECT_TRUE(window->GetReportButton()->IsWindowEnabled());

    // Report: the report opens on the screen in a frame of its own, titled after the sample.
    NPlatform::SimulateClick(window->GetReportButton());
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    std::vector<CReportFrame*> frames = ReportFrames();
    ASSERT_EQ(frames.size(), 1u);
    CReportFrame& report = *frames.front();
    CReportModel* model = report.GetModel();
    ASSERT_NE(model, nullptr);
    const std::vector<std::u16string> types = TypeNames(*model);
    ASSERT_GE(types.size(), 3u);
    // Every item of the report was calculated.
    for (const std::string& failure : FailureTexts(*model))
        ADD_FAILURE() << failure;
    EXPECT_NE(report.GetWindowText().find(u"Walkthrough 1"), std::u16string::npos)
        << NPlatform::Utf16ToUtf8(report.GetWindowText());
    CRSysView* view = report.GetView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTabCtrl().GetItemCount(), static_cast<int>(types.size()));
    EXPECT_EQ(view->GetTabCtrl().GetCurSel(), 0);
    EXPECT_TRUE(CFileSpec(report.GetReportPath()).HasExtensionOf(CStr(u"*.REP")));
    report.MoveWindow(0, 0, 1000, 760);
    Snapshot(report, "walkthrough_report_frame.png");
    // The graph's page, as a click on its tab shows it.
    CRect graphTab;
    ASSERT_TRUE(view->GetTabCtrl().GetItemRect(2, &graphTab));
    NPlatform::SimulateClickAt(&view->GetTabCtrl(), graphTab.CenterPoint());
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(view->GetTabCtrl().GetCurSel(), 2);
    Snapshot(report, "walkthrough_report_graph.png");

    // Preview: the shown report types, page after page.
    ClickBar(report, CTBRptSel::kPreview);
    NPlatform::CPrintPreview* preview = view->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    const int previewPages = preview->PageCount();
    EXPECT_GE(previewPages, static_cast<int>(types.size()));
    EXPECT_EQ(preview->CurrentPage(), 1);
    preview->SaveWindowPng(Shot("walkthrough_preview_page1.png"));
    for (int page = 2; page <= previewPages; ++page) {
        preview->NextPage();
        EXPECT_EQ(preview->CurrentPage(), page);
    }
    preview->NextPage();
    EXPECT_EQ(preview->CurrentPage(), previewPages);
    preview->Close();
    EXPECT_EQ(view->GetPrintPreview(), nullptr);
    EXPECT_FALSE(fs::exists(printerFile));

    // Print: the dialog offers every report type, all chosen; OK prints them on the office printer.
    std::vector<std::u16string> offered;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        offered = SelectedRows(dialog);
        CWnd* printer = dialog.GetDlgItem(CPrintDialog::kPrinterCombo);
        EXPECT_TRUE(printer && printer->GetWindowText() == u"Office printer");
        dialog.ShowWindow(SW_SHOW);
        EXPECT_TRUE(dialog.SaveImage(Shot("walkthrough_print_dialog.png")));
        DialogClick(dialog, IDOK);
        return IDOK;
    });
    ClickBar(report, CTBRptSel::kPrint);
    EXPECT_EQ(offered, types);
    ASSERT_TRUE(fs::exists(printerFile));
    EXPECT_EQ(NPdfReader::Pages(printerFile), previewPages);
    const std::string printedFirst = NPdfReader::PageText(printerFile, 1);
    EXPECT_TRUE(Contains(printedFirst, NPlatform::Utf16ToUtf8(kIdentifier))) << printedFirst;
    EXPECT_TRUE(Contains(printedFirst, "Page 1 of " + std::to_string(previewPages))) << printedFirst;

    // Save As: every type the dialog offers, each under its own name.
    const std::string folder = DataFolder();
    struct SSaved {
        const char* name;
        int typeIndex;
    };
    const SSaved saved[] = {
        {"walk.REP", 1}, {"walk.XLS", 2}, {"walk.XML", 3}, {"walk.TXT", 4}, {"walk.PDF", 5}};
    for (const SSaved& s : saved) {
        const std::string path = folder + "/" + s.name;
        SaveAs(report, path, s.typeIndex);
        EXPECT_TRUE(fs::exists(path)) << s.name;
    }
    ASSERT_EQ(files.Runs().size(), 1u + std::size(saved));
    // The dialog starts beside the sample, under its name, as a report file.
    const NPlatform::SFileDialogOptions& firstSave = files.Runs()[1];
    EXPECT_EQ(firstSave.mode, NPlatform::EFileDialogMode::Save);
    EXPECT_EQ(firstSave.fileName, u"Walkthrough 1.REP");
    EXPECT_TRUE(fs::equivalent(NPlatform::Utf16ToUtf8(firstSave.folder), folder))
        << NPlatform::Utf16ToUtf8(firstSave.folder);
    std::vector<std::u16string> masks;
    for (const auto& type : files.Runs().back().types)
        masks.push_back(type.mask);
    EXPECT_EQ(masks, (std::vector<std::u16string>{u"*.REP", u"*.XLS", u"*.XML", u"*.TXT", u"*.PDF"}));
    // Nothing went wrong, so nothing was shown.
    for (const auto& [kind, text] : messages->shown)
        EXPECT_EQ(kind, UMK_LOG) << text.GetNarrow();

    // Each file in its reader: the sample's identifier and its total intrusion volume everywhere.
    const std::string identifier = NPlatform::Utf16ToUtf8(kIdentifier);
    const std::string totalVolume = "Total intrusion volume at 56,234.13 psia";
    const std::string volume = "0.5000 mL/g";

    // XLS (xlrd): the report types side by side, the summary first, each below its header.
    const NXlsReaders::SWorkbook book = NXlsReaders::ReadWithXlrd(folder + "/walk.XLS");
    ASSERT_TRUE(book.ok) << book.error;
    std::map<std::string, std::pair<int, int>> cellOf;
    std::vector<double> numbers;
    for (const auto& [cell, value] : book.cells) {
        if (const auto* t = std::get_if<std::u16string>(&value))
            cellOf.emplace(NPlatform::Utf16ToUtf8(*t), cell);
        else
            numbers.push_back(std::get<double>(value));
    }
    const auto text = [&book](std::pair<int, int> cell) {
        const auto found = book.cells.find(cell);
        const auto* value = found == book.cells.end() ? nullptr : std::get_if<std::u16string>(&found->second);
        return value ? NPlatform::Utf16ToUtf8(*value) : std::string();
    };
    // The header's sample identification.
    EXPECT_TRUE(std::any_of(cellOf.begin(), cellOf.end(),
                            [&](const auto& cell) { return Contains(cell.first, identifier); }));
    ASSERT_TRUE(cellOf.count(totalVolume + ":"));
    const auto [volumeRow, volumeColumn] = cellOf[totalVolume + ":"];
    EXPECT_EQ(volumeColumn, 0);
    EXPECT_EQ(text({volumeRow, 1}), volume);
    EXPECT_TRUE(cellOf.count("|"));
    EXPECT_TRUE(cellOf.count("Tabular report"));
    // The report's text blocks.
    int textItems = 0;
    for (const auto& type : model->GetReportTypes()) {
        for (const CReportItemEntry& entry : type->GetItems()) {
            const auto* item = dynamic_cast<const CReportTextData*>(entry.GetItem());
            if (!item || !item->IsPlainText() || item->GetText().IsEmpty())
                continue;
            ++textItems;
            EXPECT_TRUE(cellOf.count(item->GetText().GetNarrow())) << item->GetText().GetNarrow();
        }
    }
    EXPECT_GT(textItems, 0);
    EXPECT_GT(book.rows, 60);
    // The first point's pressure, 0.1 psia, reads back as that decimal; no number carries the
    // noise of its single-precision form.
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), 0.1), numbers.end());
    for (const double number : numbers)
        EXPECT_EQ(number, CXlsTableWriter::CellNumber(number)) << std::hexfloat << number;

    // XML (xmllint), behind its byte-order mark.
    const std::string xmlPath = folder + "/walk.XML";
    EXPECT_EQ(std::system(("xmllint --noout " + NPdfReader::Quoted(xmlPath)).c_str()), 0);
    const std::string xml = ReadBytes(xmlPath);
    EXPECT_EQ(xml.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_TRUE(Contains(xml, "<parameter name=\"Sample\">" + identifier + "</parameter>"));
    EXPECT_TRUE(Contains(xml, "<parameter name=\"" + totalVolume + "\">" + volume + "</parameter>"));

    // Text: UTF-16 behind its byte-order mark, the header and the summary's rows.
    const std::string textBytes = ReadBytes(folder + "/walk.TXT");
    EXPECT_EQ(textBytes.substr(0, 2), "\xFF\xFE");
    const std::string textFile = Utf16FileText(textBytes);
    EXPECT_TRUE(Contains(textFile, "Sample:")) << textFile.substr(0, 2000);
    EXPECT_TRUE(Contains(textFile, identifier));
    // The header names the sample's file under a label that says so.
    const std::size_t fileRow = textFile.find("Walkthrough 1.SMP");
    ASSERT_NE(fileRow, std::string::npos);
    const std::size_t rowStart = textFile.rfind('\n', fileRow);
    EXPECT_TRUE(Contains(textFile.substr(rowStart, fileRow - rowStart), "File:"))
        << textFile.substr(rowStart, fileRow - rowStart);
    EXPECT_TRUE(Contains(textFile, totalVolume + ":"));
    EXPECT_TRUE(Contains(textFile, volume));
    EXPECT_TRUE(Contains(textFile, "\r\n"));

    // PDF (poppler): the same headers and values, on A4 pages (the printer's paper may be of
    // another size, so the page counts can differ).
    const std::string pdfPath = folder + "/walk.PDF";
    const int pdfPages = NPdfReader::Pages(pdfPath);
    EXPECT_GE(pdfPages, static_cast<int>(types.size()));
    const std::string pdfFirst = NPdfReader::PageText(pdfPath, 1);
    EXPECT_TRUE(Contains(pdfFirst, identifier)) << pdfFirst;
    EXPECT_TRUE(Contains(pdfFirst, "Page 1 of " + std::to_string(pdfPages))) << pdfFirst;
    EXPECT_TRUE(Contains(pdfFirst, volume)) << pdfFirst;
    EXPECT_TRUE(Contains(printedFirst, volume)) << printedFirst;
    const std::string pdfLast = NPdfReader::PageText(pdfPath, pdfPages);
    EXPECT_TRUE(Contains(pdfLast, "Page " + std::to_string(pdfPages) + " of " + std::to_string(pdfPages)))
        << pdfLast;
    for (const std::string& font : NPdfReader::Fonts(pdfPath))
        EXPECT_TRUE(NPdfReader::FontEmbedded(font)) << font;

    // The report file opens in a report frame of its own, with the same report types and pages:
    // through File > Open Report Files, or, while that command is still greyed, through what it
    // runs for each chosen file.
    const std::string reportFile = folder + "/walk.REP";
    if (MenuEnabled(kOpenReportFiles)) {
        files.Choose({NPlatform::Utf8ToUtf16(reportFile)});
        ASSERT_TRUE(Menu(kOpenReportFiles));
    } else {
        ASSERT_NE(GetReportServices(), nullptr);
        ASSERT_TRUE(GetReportServices()->OpenReportFile(CFileSpec(CStr(NPlatform::Utf8ToUtf16(reportFile)))));
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }
    frames = ReportFrames();
    ASSERT_EQ(frames.size(), 2u);
    CReportFrame& reopened = *frames.back();
    ASSERT_NE(reopened.GetModel(), nullptr);
    EXPECT_EQ(TypeNames(*reopened.GetModel()), types);
    EXPECT_EQ(reopened.GetWindowText(), report.GetWindowText());
    EXPECT_EQ(CFileSpec(reopened.GetReportPath()).GetFileName(), CStr(u"walk.REP"));
    ASSERT_NE(reopened.GetView(), nullptr);
    EXPECT_EQ(reopened.GetView()->GetTabCtrl().GetItemCount(), static_cast<int>(types.size()));
    ClickBar(reopened, CTBRptSel::kPreview);
    ASSERT_NE(reopened.GetView()->GetPrintPreview(), nullptr);
    EXPECT_EQ(reopened.GetView()->GetPrintPreview()->PageCount(), previewPages);
    reopened.GetView()->GetPrintPreview()->Close();

    // Close: both report frames leave the main frame's list.
    ClickBar(reopened, CTBRptSel::kClose);
    ClickBar(report, CTBRptSel::kClose);
    EXPECT_TRUE(ReportFrames().empty());
}

} // namespace
