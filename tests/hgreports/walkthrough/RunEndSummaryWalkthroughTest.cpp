// The summary a finished run sends to its second destination: the sample, opened as the run holds
// it, sends it to the screen, where a report frame shows its measured data; the frame's text
// export holds one line per point, each with the point's pressure as the sample stores it.
#include "ReportWalkthroughFixture.h"
#include "support/ReportPointTable.h"

#include "reportsys/gui/RSysView.h"
#include "sample/measured/CollectedDataBase.h"

#include <regex>
#include <sstream>

namespace {

// A UTF-16LE file behind its byte-order mark, as UTF-8 lines.
std::vector<std::string> Utf16Lines(const std::string& bytes) {
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
    std::istringstream text(NPlatform::Utf16ToUtf8(units));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

using RunEndSummaryWalkthroughTest = CReportWalkthroughFixture;

TEST_F(RunEndSummaryWalkthroughTest, TheSummaryShowsEveryPointOnTheScreenAndInItsTextExport) {
    const CFileSpec spec = MakeAnalysedSample("Run end.SMP");
    std::unique_ptr<CT2Sample> sample = CreateT2Sample(spec, kRunWriteStatus);
    ASSERT_TRUE(sample && sample->IsBound() && sample->IsComplete());
    const WORD points = sample->GetT2CollectedData()->GetIntrusionData().GetPointCount();
    ASSERT_GT(points, 100);

    CReportFrame* shown = ShowSummary(std::move(sample));
    ASSERT_NE(shown, nullptr) << "one report frame";
    CReportFrame& report = *shown;
    EXPECT_NE(report.GetWindowText().find(u"Run end.SMP"), std::u16string::npos)
        << NPlatform::Utf16ToUtf8(report.GetWindowText());
    CReportModel* model = report.GetModel();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetReportTypes().size(), 1u);
    const std::vector<std::string> pressures = PointTablePressureTexts(*model->GetReportTypes().front());
    ASSERT_EQ(pressures.size(), points);
    report.MoveWindow(0, 0, 1000, 760);
    Snapshot(report, "run_end_summary.png");

    // The text export: one line per point, in the order measured, each beginning with its pressure.
    const std::string path = DataFolder() + "/run end summary.TXT";
    ASSERT_NE(report.GetView(), nullptr);
    ASSERT_TRUE(report.GetView()->SaveAs(CFileSpec(CStr(NPlatform::Utf8ToUtf16(path)))));
    const std::vector<std::string> lines = Utf16Lines(ReadBytes(path));
    const std::regex pointRow(R"(^\s*(-?[0-9,]+\.[0-9]{8})\s+-?[0-9,]+\.[0-9]{8}\s.*)");
    std::vector<std::string> rows;
    for (const std::string& line : lines) {
        std::smatch match;
        if (std::regex_match(line, match, pointRow))
            rows.push_back(match[1]);
    }
    EXPECT_EQ(rows, pressures);
    EXPECT_EQ(rows.size(), points);
}

} // namespace
