// The collected-data table of a sample's summary holds the intruded volumes in millilitres, and
// says so wherever it is written: in the "Summary of" window and in its text, spreadsheet, XML and
// PDF files, each read back by a reader of its own. The last intrusion point's volume is the
// report's total intrusion per gram times the sample's mass.
#include "ReportWalkthroughFixture.h"
#include "support/ReportPointTable.h"
#include "support/XlsReaders.h"
#include "tests/support/PdfReader.h"

#include "reduction/prepared/T2PreparedData.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "reportsys/gui/RSysView.h"
#include "sample/measured/MeasuredStrings.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <sstream>

namespace {

// A UTF-16LE file behind its byte-order mark, as UTF-8.
std::string Utf16File(const std::string& bytes) {
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
    return NPlatform::Utf16ToUtf8(units);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The cell texts of the point table's column whose caption begins with the heading.
std::vector<std::string> ColumnTexts(const CReportTypeData& page, UINT heading, std::string& caption) {
    const CStr start(heading);
    for (const CReportItemEntry& entry : page.GetItems()) {
        const auto* table = dynamic_cast<const CReportTableData*>(entry.GetItem());
        for (int c = 0; table && c < table->GetColumnCount(); ++c) {
            STableColumnInfo* column = table->GetColumn(c);
            if (!column || !column->column || column->caption.Find(start) != 0)
                continue;
            caption = column->caption.GetNarrow();
            std::vector<std::string> texts;
            for (int row = 0; row < column->column->GetValueCount(); ++row)
                texts.push_back(column->GetCellText(row).GetNarrow());
            return texts;
        }
    }
    return {};
}

using CollectedVolumeUnitWalkthroughTest = CReportWalkthroughFixture;

TEST_F(CollectedVolumeUnitWalkthroughTest, TheSummaryHeadsTheVolumesWithTheUnitTheyAreIn) {
    const bool readers = NPdfReader::Available() && NXlsReaders::HaveXlrd();
    if (!readers)
        GTEST_SKIP() << "the readers (poppler-utils, python3-xlrd) are not installed";
    const CFileSpec spec = MakeAnalysedSample("Volumes.SMP");
    const SBundle bundle;
    // The report's figure: the total intrusion per gram.
    std::unique_ptr<CT2PreparedData> prepared = MakePreparedDataFromFile(spec);
    ASSERT_TRUE(prepared);
    prepared->Prepare();
    const double perGram = prepared->GetTotalIntrusionVolume();
    ASSERT_GT(perGram, 0.1);
    ASSERT_DOUBLE_EQ(prepared->GetSampleMass().GetValue(), bundle.sampleMass);
    prepared.reset();

    // The "Summary of" window.
    std::unique_ptr<CT2Sample> sample = CreateT2Sample(spec, HUB_READ);
    ASSERT_TRUE(sample && sample->IsComplete());
    const std::size_t intrusionPoints =
        bundle.Points(sample->GetAnalysisCond()->GetWashburnFactor(true)).size();
    CReportFrame* shown = ShowSummary(std::move(sample));
    ASSERT_NE(shown, nullptr) << "one report frame";
    CReportFrame& report = *shown;
    ASSERT_NE(report.GetModel(), nullptr);
    const CReportTypeData& page = *report.GetModel()->GetReportTypes().front();
    std::string caption;
    const std::vector<std::string> volumes = ColumnTexts(page, kIdsVolumeHead, caption);
    const std::vector<std::string> pressures = PointTablePressureTexts(page);
    ASSERT_GT(volumes.size(), intrusionPoints);
    ASSERT_EQ(volumes.size(), pressures.size());
    const std::string heading = std::string(CStr(kIdsVolumeHead).GetNarrow()) + " mL";
    EXPECT_EQ(caption, heading);
    // The last intrusion point, at the highest pressure, holds the whole intruded volume.
    const std::string volume = volumes[intrusionPoints - 1];
    const std::string pressure = pressures[intrusionPoints - 1];
    EXPECT_NEAR(std::stod(volume), perGram * bundle.sampleMass, 1e-5 * perGram * bundle.sampleMass) << volume;

    const std::string folder = DataFolder();
    for (const char* type : {"TXT", "XLS", "XML", "PDF"}) {
        const std::string path = folder + "/Volumes summary." + type;
        ASSERT_TRUE(report.GetView()->SaveAs(CFileSpec(CStr(NPlatform::Utf8ToUtf16(path))))) << type;
    }

    // Text: the heading, and the point's row with its pressure and volume.
    const std::string text = Utf16File(ReadBytes(folder + "/Volumes summary.TXT"));
    EXPECT_TRUE(Contains(text, heading));
    EXPECT_FALSE(Contains(text, heading + "/g"));
    bool rowFound = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream cells(line);
        std::string first, second;
        if (cells >> first >> second && first == pressure) {
            rowFound = true;
            EXPECT_EQ(second, volume) << line;
        }
    }
    EXPECT_TRUE(rowFound) << pressure;

    // Spreadsheet (xlrd): the heading above the volumes, the point's volume beside its pressure.
    const NXlsReaders::SWorkbook book = NXlsReaders::ReadWithXlrd(folder + "/Volumes summary.XLS");
    ASSERT_TRUE(book.ok) << book.error;
    const auto textOf = [&book](int row, int column) {
        const auto found = book.cells.find({row, column});
        const auto* cell = found == book.cells.end() ? nullptr : std::get_if<std::u16string>(&found->second);
        return cell ? NPlatform::Utf16ToUtf8(*cell) : std::string();
    };
    int headingColumn = -1;
    for (const auto& [cell, value] : book.cells) {
        const std::string cellText = textOf(cell.first, cell.second);
        if (cellText == heading)
            headingColumn = cell.second;
        EXPECT_NE(cellText, heading + "/g");
    }
    ASSERT_GE(headingColumn, 1);
    int pointRow = -1;
    for (int row = 0; row < book.rows && pointRow < 0; ++row)
        pointRow = textOf(row, headingColumn - 1) == pressure ? row : -1;
    ASSERT_GE(pointRow, 0) << pressure;
    EXPECT_EQ(textOf(pointRow, headingColumn), volume);

    // XML: the table's column heading and the volume among its cells.
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_file((folder + "/Volumes summary.XML").c_str()));
    const std::string xmlText = ReadBytes(folder + "/Volumes summary.XML");
    EXPECT_TRUE(Contains(xmlText, heading));
    EXPECT_FALSE(Contains(xmlText, heading + "/g"));
    EXPECT_TRUE(Contains(xmlText, volume));

    // PDF (pdftotext): the heading on the pages of the table, the volume on one of them.
    const std::string pdfPath = folder + "/Volumes summary.PDF";
    const int pages = NPdfReader::Pages(pdfPath);
    ASSERT_GE(pages, 1);
    std::string pdfText;
    for (int p = 1; p <= pages; ++p)
        pdfText += NPdfReader::PageText(pdfPath, p);
    EXPECT_TRUE(Contains(pdfText, heading));
    EXPECT_FALSE(Contains(pdfText, heading + "/g"));
    EXPECT_TRUE(Contains(pdfText, volume));
}

// The points hold psia whatever pressure unit the user shows: the columns say psia over them even
// while MPa is the active unit, and the highest pressure reads as psia does.
TEST_F(CollectedVolumeUnitWalkthroughTest, ThePointPressuresAreHeadedPsiaWhateverUnitIsActive) {
    constexpr short kMegapascals = 13;
    CBaseUnits& units = CBaseUnits::Instance();
    const short before = units.GetActiveUnit(Pressure_T::Instance());
    struct SRestore {
        CBaseUnits& units;
        short code;
        ~SRestore() { units.SetActiveUnit(Pressure_T::Instance(), code); }
    } restore{units, before};
    units.SetActiveUnit(Pressure_T::Instance(), kMegapascals);

    const CFileSpec spec = MakeAnalysedSample("Pressures.SMP");
    std::unique_ptr<CT2Sample> sample = CreateT2Sample(spec, HUB_READ);
    ASSERT_TRUE(sample && sample->IsComplete());
    CReportFrame* report = ShowSummary(std::move(sample));
    ASSERT_NE(report, nullptr) << "one report frame";
    ASSERT_NE(report->GetModel(), nullptr);
    const CReportTypeData& page = *report->GetModel()->GetReportTypes().front();
    for (UINT heading : {kIdsPressureHead, kIdsRawPressureHead}) {
        std::string caption;
        const std::vector<std::string> pressures = ColumnTexts(page, heading, caption);
        if (heading == kIdsRawPressureHead && pressures.empty())
            continue;
        ASSERT_FALSE(pressures.empty()) << heading;
        EXPECT_EQ(caption, std::string(CStr(heading).GetNarrow()) + " psia");
        double highest = 0;
        for (const std::string& text : pressures)
            highest = std::max(highest, std::atof(text.c_str()));
        // The simulated run goes past 30,000 psia, about 207 MPa.
        EXPECT_GT(highest, 30000.0) << caption;
    }
}

} // namespace
