#include "core/storage/FileSpec.h"
#include "platform/runtime/AtomicOutputFile.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/output/XlsTableWriter.h"
#include "tests/reportsys/FrameStandIn.h"

#include "ReportTestSupport.h"
#include "XlsRecorder.h"
#include "app/MessageRecorder.h"
#include "support/PrintedNumbers.h"
#include "support/SelfChild.h"
#include "support/XlsReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <limits>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kXlsChildVariable = "HGPORO_XLS_EXPORT_CHILD";

std::string Narrow(const std::u16string& text) {
    CStr str(text);
    return str.GetNarrow();
}

std::string TextAt(const NXlsReaders::SWorkbook& book, int row, int column) {
    const auto it = book.cells.find({row, column});
    if (it == book.cells.end() || !std::holds_alternative<std::u16string>(it->second))
        return "<none>";
    return Narrow(std::get<std::u16string>(it->second));
}

double NumberAt(const NXlsReaders::SWorkbook& book, int row, int column) {
    const auto it = book.cells.find({row, column});
    if (it == book.cells.end() || !std::holds_alternative<double>(it->second))
        return -12345.0;
    return std::get<double>(it->second);
}

// A report type holding one table without title or header: a table of n value rows uses n + 2
// rows of the sheet (the gap after it) and one column per value column.
void AddTableType(CReportModel& model, const char16_t* name, int valueRows, int columns, double base) {
    CReportTypeData* type = model.AddReportType(CStr(name));
    CReportTableData* table = type->AddTable();
    table->SetShowTitle(false);
    table->SetShowHeader(false);
    for (int c = 0; c < columns; ++c) {
        CDataSetColumn* column = model.NewColumn();
        std::vector<double> values;
        for (int r = 0; r < valueRows; ++r)
            values.push_back(base + 10 * r + c);
        column->SetNumbers(values.data(), static_cast<int>(values.size()));
        table->AddColumn(c, CStr(u"c"), column);
    }
}

std::list<CStr> Names(const CReportModel& model) {
    std::list<CStr> names;
    for (const auto& type : model.GetReportTypes())
        names.push_back(type->GetName());
    return names;
}

class XlsExportTest : public testing::Test {
protected:
    void SetUp() override {
        frame.model = &model;
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 610, 510), nullptr, 0));
        view = std::make_unique<CRSysView>(frame);
        ASSERT_TRUE(view->Create(CRect(0, 0, 600, 500), &top, 1));
    }
    void TearDown() override {
        view.reset();
        top.DestroyWindow();
    }
    std::string Local(const std::string& name) const { return home.Path() + "/" + name; }
    static bool HaveXlrd() { return NXlsReaders::HaveXlrd(); }
    // Names in the folder that the test did not make: only temporary files could be left there.
    std::vector<std::string> Leftovers(std::initializer_list<std::string> expected) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(home.Path())) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end())
                names.push_back(name);
        }
        return names;
    }
    bool Export(const std::string& path) {
        return view->ExportReportTypesToXls(CFileSpec(CStr(Utf16(path))), Names(model));
    }
    // The texts shown to the user, and those that went to the log only.
    std::vector<std::string> Shown(bool logOnly = false) const {
        std::vector<std::string> texts;
        for (const auto& message : messages.messages)
            if ((message.kind == UMK_LOG) == logOnly)
                texts.emplace_back(message.text.GetNarrow());
        return texts;
    }
    static std::string Displayed(const std::string& path) {
        return CFileSpec(CStr(Utf16(path))).GetDisplayPath().GetNarrow();
    }
    static std::u16string Utf16(const std::string& text) {
        CStr str;
        str = text;
        return str.Value();
    }

    CReportHome home;
    CReportModel model;
    CFrameStandIn frame;
    CWnd top;
    std::unique_ptr<CRSysView> view;
    CMessageRecorder messages;
};

} // namespace

// A report type writes its items by their order on the page, each below the rows of the one
// before, and leaves the list order that the screen follows as it was.
TEST(ReportTypeXls, ItemsStackByTheirTopsWithoutReorderingTheList) {
    CReportModel model;
    AddTableType(model, u"T", 1, 2, 1); // 3 rows, 2 columns
    CReportTypeData* type = model.FindReportType(CStr(u"T"));
    CReportDataItemBase* lower = type->GetItems().front().GetItem();
    lower->SetRect(CRect(75, 300, 775, 400), false);
    CReportTableData* upper = type->AddTable();
    upper->SetRect(CRect(75, 100, 775, 200), false);
    upper->SetShowTitle(false);
    upper->SetShowHeader(false);
    CDataSetColumn* column = model.NewColumn();
    const double values[] = {7, 8};
    column->SetNumbers(values, 2);
    upper->AddColumn(0, CStr(u"c"), column);

    CXlsRecorder sink;
    const SXlsExtent extent = type->WriteXls(sink);
    EXPECT_EQ(sink.Number(0, 0), 7);
    EXPECT_EQ(sink.Number(1, 0), 8);
    EXPECT_EQ(sink.Number(4, 0), 1); // after the upper table's 2 + 2 rows
    EXPECT_EQ(sink.Number(4, 1), 2);
    EXPECT_EQ(extent.rows, 4 + 3);
    EXPECT_EQ(extent.columns, 2);
    EXPECT_EQ(type->GetItems().front().GetItem(), lower);
}

// A text item is one cell; a header writes its parts one under another: the title, the
// identification table, the label and value rows, the note, each below the rows of the one before.
TEST(ReportTypeXls, TextIsOneCellAndTheHeaderStacksItsParts) {
    CReportTextData text;
    text.SetText(CStr(u"Sample measured twice"));
    CXlsRecorder sink;
    SXlsExtent used = text.WriteXls(sink, 3, 1);
    EXPECT_EQ(sink.Text(3, 1), "Sample measured twice");
    EXPECT_EQ(sink.cells.size(), 1u);
    EXPECT_EQ(used.rows, 1);
    EXPECT_EQ(used.columns, 1);
    // An empty text takes its row but writes no cell.
    sink.cells.clear();
    used = CReportTextData().WriteXls(sink, 0, 0);
    EXPECT_TRUE(sink.cells.empty());
    EXPECT_EQ(used.rows, 1);

    CReportHeaderData header;
    header.SetTitle(CStr(u"Pore structure"));
    header.SetTable1Column1(CStr(u"Quartz 12"));
    header.AddTable2Row(CStr(u"Operator:"), CStr(u"Ann"));
    header.AddTable2Row(CStr(u"Submitter:"), CStr(u"Lab 4"));
    header.SetNoteText(CStr(u"dried at 110 C"));
    sink.cells.clear();
    used = header.WriteXls(sink, 5, 2);
    // Title: one row. Table 1: its two rows and the gap below. Table 2: two rows and the gap.
    EXPECT_EQ(sink.Text(5, 2), "Pore structure");
    EXPECT_EQ(sink.Text(6, 2), "Quartz 12");
    EXPECT_EQ(sink.Text(10, 2), "Operator:");
    EXPECT_EQ(sink.Text(10, 3), "Ann");
    EXPECT_EQ(sink.Text(11, 2), "Submitter:");
    EXPECT_EQ(sink.Text(11, 3), "Lab 4");
    // The empty table 3 keeps its gap; then the note.
    const std::string note = sink.Text(16, 2);
    EXPECT_NE(note.find("dried at 110 C"), std::string::npos) << note;
    // After the note: table 4 and the prepared columns, empty, with their gaps.
    EXPECT_EQ(used.rows, 1 + 4 + 4 + 2 + 1 + 2 + 2);
    EXPECT_EQ(used.columns, 4);
    for (const auto& [cell, value] : sink.cells) {
        EXPECT_GE(cell.first, 5);
        EXPECT_LT(cell.first, 5 + used.rows);
        EXPECT_GE(cell.second, 2);
    }
}

// Numbers the report holds in single precision read back as the decimal the report shows;
// numbers computed in double precision keep every digit.
TEST(XlsCellNumber, ShortestDecimalInTheValuesOwnPrecision) {
    const struct {
        double value;
        double written;
    } cases[] = {
        {static_cast<float>(0.1), 0.1},
        {0.1, 0.1},
        {-static_cast<double>(0.2f), -0.2},
        {static_cast<float>(1808635.4), 1808635.4},
        {static_cast<float>(3.14159265), 3.1415927},
        {static_cast<float>(56234.13), 56234.13},
        {static_cast<float>(3.0e-7), 3.0e-7},
        // Doubles: statistics, limits, fit coefficients, elapsed times.
        {46000.123456789, 46000.123456789},
        {1808635.4000000001, 1808635.4000000001},
        {0.123456789012, 0.123456789012},
        {1.0e-7 * 3, 1.0e-7 * 3},
        {-2.718281828459045, -2.718281828459045},
        // Whole numbers stay whole, even beyond a single's 24 bits.
        {16777217.0, 16777217.0},
        {-40.0, -40.0},
        {0.0, 0.0},
        // Values a single cannot hold are written as they are.
        {1.0e300, 1.0e300},
        {1.0e-300, 1.0e-300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CXlsTableWriter::CellNumber(c.value), c.written) << std::hexfloat << c.value;
    EXPECT_TRUE(std::isnan(CXlsTableWriter::CellNumber(std::numeric_limits<double>::quiet_NaN())));
}

// A column of singles, each stored in its own unit and shown in the column's, printed to the
// column's decimals.
struct SSingleColumn {
    const char16_t* caption;
    double factor; // stored unit to the unit shown
    int decimals;
    std::vector<float> stored;
};

// Singles spread over decades (log-uniform from low to high), drawn from a fixed seed.
std::vector<float> Spread(std::mt19937& random, double low, double high, int count) {
    std::uniform_real_distribution<double> exponent(std::log10(low), std::log10(high));
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(static_cast<float>(std::pow(10.0, exponent(random))));
    return values;
}

// Tables of singles as the porosimetry report holds them (pore diameters stored in angstroms and
// shown in nm to two decimals, pressures stored in psia and shown in MPa, volumes shown in the unit
// they are stored in), saved as text and as a workbook: every cell that an independent reader finds
// in the workbook prints, to the decimals of the text export, what the text export prints. The
// cells keep a single's precision, without the noise of the conversion.
TEST_F(XlsExportTest, SinglesReadBackAsTheTextExportPrintsThem) {
    if (!HaveXlrd())
        GTEST_SKIP() << "python3-xlrd is needed to read the workbook back";
    std::mt19937 random(113);
    std::vector<SSingleColumn> columns{
        {u"Diameter nm", 0.1, 2, Spread(random, 30.0, 4.0e7, 1500)},
        {u"Pressure MPa", 0.006894757293168361, 4, Spread(random, 0.1, 61000.0, 1500)},
        {u"Volume mL/g", 1.0, 4, Spread(random, 1.0e-4, 2.0, 1500)},
        {u"Percent", 1.0, 5, Spread(random, 1.0e-3, 100.0, 1500)},
    };
    // Where the spreadsheet and the report differed: 361727.075 nm printed as 361727.08 (a single
    // in nm holds 361727.06); 0.12345 printed as 0.1235 (its shortest decimal rounds to 0.1234).
    const float known[][2] = {
        {3617270.75f, 6637.082f}, {56234.13f, 14.7f}, {0.12345f, 0.5f}, {9.0421052f, 50.0f}};
    for (std::size_t c = 0; c < columns.size(); ++c)
        columns[c].stored.insert(columns[c].stored.end(), std::begin(known[c]), std::end(known[c]));
    CReportTypeData* type = model.AddReportType(CStr(u"Singles"));
    CReportTableData* table = type->AddTable();
    table->SetRect(CRect(75, 100, 775, 200), false);
    table->SetShowTitle(false);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::vector<double> shown;
        for (const float value : columns[c].stored)
            shown.push_back(static_cast<double>(value) * columns[c].factor);
        CDataSetColumn* values = model.NewColumn();
        values->SetNumbers(shown.data(), static_cast<int>(shown.size()));
        values->SetSinglePrecision(true);
        STableColumnInfo* info = table->AddColumn(static_cast<int>(c), CStr(columns[c].caption), values);
        CReportTableData::ApplyColumnFormat(info, SNumberFormat{0, columns[c].decimals, NUMBER_FIXED});
    }
    ASSERT_TRUE(view->ExportReportTypesToText(CFileSpec(CStr(Utf16(Local("singles.txt")))), Names(model)));
    ASSERT_TRUE(Export(Local("singles.xls")));

    const std::vector<std::string> printed =
        NPrintedNumbers::DecimalNumbers(NPrintedNumbers::Utf16Ascii(ReadWholeFile(Local("singles.txt"))));
    const auto book = NXlsReaders::ReadWithXlrd(Local("singles.xls"));
    ASSERT_TRUE(book.ok) << book.error;
    std::vector<std::pair<std::pair<int, int>, double>> cells;
    for (const auto& [cell, value] : book.cells) {
        if (const auto* number = std::get_if<double>(&value))
            cells.emplace_back(cell, *number);
    }
    const std::size_t rows = columns[0].stored.size();
    ASSERT_EQ(cells.size(), rows * columns.size());
    ASSERT_EQ(printed.size(), cells.size());
    int differing = 0;
    int denoised = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto [row, column] = cells[i].first;
        const double cell = cells[i].second;
        const SSingleColumn& source = columns[static_cast<std::size_t>(column)];
        const float stored = source.stored[static_cast<std::size_t>(row - cells.front().first.first)];
        if (NPrintedNumbers::PrintedLike(cell, printed[i]) != printed[i] && ++differing <= 10)
            ADD_FAILURE() << "row " << row << ", column " << column << ": the text prints " << printed[i]
                          << ", the workbook holds " << std::setprecision(17) << cell;
        // Within a single's precision of the value shown: no digit the single carries is lost.
        const double shown = static_cast<double>(stored) * source.factor;
        const float near = static_cast<float>(shown);
        const double spacing = std::nextafter(near, std::numeric_limits<float>::infinity()) - near;
        EXPECT_LE(std::fabs(cell - shown), spacing) << std::setprecision(17) << cell << " for " << shown;
        denoised += cell != shown ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(denoised, 0) << "the conversion's noise is not written";
}

// A report type with its header, a text block and a table of single- and double-precision
// values, through the export and read back by an independent reader.
TEST_F(XlsExportTest, HeaderTextAndNumbersOfBothPrecisionsReadBackAsShown) {
    if (!HaveXlrd())
        GTEST_SKIP() << "python3-xlrd is needed to read the workbook back";
    CReportTypeData* type = model.AddReportType(CStr(u"Summary"));
    CReportHeaderData* header = type->AddHeader();
    header->SetTitle(CStr(u"Summary report"));
    header->SetTable1Column1(CStr(u"Quartz 12"));
    CReportTextData* text = type->AddText();
    text->SetText(CStr(u"Intrusion data summary"));
    text->SetRect(CRect(75, 100, 775, 120), false);
    CReportTableData* table = type->AddTable();
    table->SetRect(CRect(75, 200, 775, 300), false);
    table->SetShowTitle(false);
    table->SetShowHeader(false);
    CDataSetColumn* column = model.NewColumn();
    const double values[] = {static_cast<float>(0.1), 1808635.4000000001, 7.0, 46000.123456789,
                             0.123456789012};
    column->SetNumbers(values, 5);
    table->AddColumn(0, CStr(u"c"), column);

    ASSERT_TRUE(Export(Local("summary.xls")));
    const auto book = NXlsReaders::ReadWithXlrd(Local("summary.xls"));
    ASSERT_TRUE(book.ok) << book.error;
    std::map<std::string, std::pair<int, int>> texts;
    std::vector<std::pair<int, double>> numbers;
    for (const auto& [cell, value] : book.cells) {
        if (const auto* t = std::get_if<std::u16string>(&value))
            texts[Narrow(*t)] = cell;
        else
            numbers.emplace_back(cell.first, std::get<double>(value));
    }
    ASSERT_TRUE(texts.count("Summary report"));
    ASSERT_TRUE(texts.count("Quartz 12"));
    ASSERT_TRUE(texts.count("Intrusion data summary"));
    // The header first, its title above its identification; then the text, then the table.
    EXPECT_EQ(texts["Summary report"], std::make_pair(0, 0));
    EXPECT_EQ(texts["Quartz 12"], std::make_pair(1, 0));
    const int textRow = texts["Intrusion data summary"].first;
    ASSERT_EQ(numbers.size(), 5u);
    EXPECT_EQ(numbers[0].first, textRow + 1);
    EXPECT_EQ(numbers[0].second, 0.1);
    EXPECT_EQ(numbers[1].second, 1808635.4000000001);
    EXPECT_EQ(numbers[2].second, 7.0);
    EXPECT_EQ(numbers[3].second, 46000.123456789);
    EXPECT_EQ(numbers[4].second, 0.123456789012);
}

// Report types of 3 and 5 rows and 2 and 4 columns: the second starts at column 3, and column 2
// holds "|" in rows 0 to 4.
TEST_F(XlsExportTest, ReportTypesStandSideBySideSeparatedByAColumnOfBars) {
    if (!HaveXlrd())
        GTEST_SKIP() << "python3-xlrd is needed to read the workbook back";
    AddTableType(model, u"First", 1, 2, 1);
    AddTableType(model, u"Second", 3, 4, 100);
    ASSERT_TRUE(Export(Local("report.xls")));
    EXPECT_TRUE(messages.messages.empty());
    const auto book = NXlsReaders::ReadWithXlrd(Local("report.xls"));
    ASSERT_TRUE(book.ok) << book.error;
    std::map<std::pair<int, int>, std::string> expected;
    for (int c = 0; c < 2; ++c)
        expected[{0, c}] = std::to_string(1 + c);
    for (int r = 0; r < 5; ++r)
        expected[{r, 2}] = "|";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            expected[{r, 3 + c}] = std::to_string(100 + 10 * r + c);
    ASSERT_EQ(book.cells.size(), expected.size());
    for (const auto& [cell, text] : expected) {
        SCOPED_TRACE(testing::Message() << cell.first << "," << cell.second);
        if (text == "|")
            EXPECT_EQ(TextAt(book, cell.first, cell.second), "|");
        else
            EXPECT_EQ(NumberAt(book, cell.first, cell.second), std::stod(text));
    }
}

// LibreOffice converts the export and a workbook of awkward cells, both in one call.
TEST_F(XlsExportTest, LibreOfficeConvertsTheWorkbooksToCsv) {
    if (!NXlsReaders::HaveSoffice())
        GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is needed to convert the workbooks";
    AddTableType(model, u"First", 1, 2, 1);
    AddTableType(model, u"Second", 3, 4, 100);
    ASSERT_TRUE(Export(Local("report.xls")));
    CXlsTableWriter writer(CFileSpec(CStr(Utf16(Local("cells.xls")))));
    writer.SetText(0, 0, CStr(u"µm³/g Å °C"));
    writer.SetNumber(0, 1, -1.5);
    writer.SetNumber(0, 2, std::numeric_limits<double>::quiet_NaN());
    writer.SetText(0, 3, CStr(u"Ω"));
    // A single-precision value: the cell holds the decimal the single reads as; a double keeps
    // every digit.
    writer.SetNumber(1, 0, static_cast<float>(12345.678901234567));
    writer.SetNumber(2, 0, 12345.678901234567);
    ASSERT_TRUE(writer.Close());

    std::filesystem::create_directory(Local("csv"));
    int status = 0;
    const std::string output =
        NXlsReaders::ConvertToCsv({Local("report.xls"), Local("cells.xls")}, Local("csv"), status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(ReadWholeFile(Local("csv/report.csv")), "1,2,\"|\",100,101,102,103\n,,\"|\",110,111,112,113\n,,"
                                                      "\"|\",120,121,122,123\n,,\"|\",,,,\n,,\"|\",,,,\n");
    EXPECT_EQ(ReadWholeFile(Local("csv/cells.csv")),
              "\"µm³/g Å °C\",-1.5,,\"Ω\"\n12345.679,,,\n12345.6789012346,,,\n");
}

TEST_F(XlsExportTest, CellsPastTheSheetAreReportedAndNeverWrapped) {
    struct SCase {
        const char* what;
        std::int64_t rowOffset, columnOffset, row, column;
        bool written;
        std::int64_t lastRow, lastColumn;
        bool textInSheet; // message 3329 also written two rows below the last row
    };
    const SCase cases[] = {
        {"last row", 0, 0, 65535, 0, true, 65535, 0, false},
        {"last column", 0, 0, 0, 255, true, 0, 255, false},
        {"one row more", 0, 0, 65536, 0, false, 65536, 0, false},
        {"one column more", 0, 0, 3, 256, false, 3, 256, true},
        {"column by the offset", 0, 250, 4, 10, false, 4, 260, true},
        {"row by the offset", 65530, 0, 10, 1, false, 65540, 1, false},
        {"both", 0, 0, 70000, 300, false, 70000, 300, false},
        {"past 16 bits", 0, 0, 65536 + 2, 256 + 1, false, 65538, 257, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Local(std::string(c.what) + ".xls");
        messages.messages.clear();
        CXlsTableWriter writer(CFileSpec(CStr(Utf16(path))));
        writer.SetNumber(0, 0, 1.0);
        writer.SetOffsets(c.rowOffset, c.columnOffset);
        writer.SetNumber(c.row, c.column, 2.0);
        EXPECT_EQ(writer.GetLastRow(), c.lastRow);
        EXPECT_EQ(writer.GetLastColumn(), c.lastColumn);
        const auto& sheet = writer.GetWorkbook().Sheet();
        // Nothing lands anywhere else: the first cell, the written one, nothing wrapped.
        EXPECT_EQ(sheet.Cells().size(), c.written ? 2u : 1u);
        ASSERT_TRUE(writer.Close());
        const bool overflow = !c.written;
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), overflow ? 1u : 0u);
        if (!overflow)
            continue;
        const std::string text = shown[0];
        EXPECT_NE(text.find(std::to_string(c.lastRow)), std::string::npos) << text;
        EXPECT_NE(text.find(std::to_string(c.lastColumn)), std::string::npos) << text;
        EXPECT_NE(text.find("65535"), std::string::npos);
        const auto* note = sheet.Cell(static_cast<std::uint32_t>(c.lastRow + 2), 0);
        EXPECT_EQ(note != nullptr, c.textInSheet);
        if (note) {
            EXPECT_EQ(Narrow(std::get<std::u16string>(*note)), text);
        }
        if (HaveXlrd() && c.textInSheet) {
            const auto book = NXlsReaders::ReadWithXlrd(path);
            ASSERT_TRUE(book.ok) << book.error;
            EXPECT_EQ(TextAt(book, static_cast<int>(c.lastRow + 2), 0), text);
            EXPECT_EQ(NumberAt(book, 0, 0), 1.0);
        }
    }
}

TEST_F(XlsExportTest, NonFiniteNumbersLeaveTheirCellsEmpty) {
    CXlsTableWriter writer(CFileSpec(CStr(Utf16(Local("nan.xls")))));
    writer.SetNumber(0, 0, std::numeric_limits<double>::quiet_NaN());
    writer.SetNumber(0, 1, std::numeric_limits<double>::infinity());
    writer.SetNumber(0, 2, -std::numeric_limits<double>::infinity());
    writer.SetNumber(0, 3, 4.0);
    EXPECT_EQ(writer.GetWorkbook().Sheet().Cells().size(), 1u);
    ASSERT_TRUE(writer.Close());
}

TEST_F(XlsExportTest, AnExportOfNoReportTypesWritesAnEmptyWorkbook) {
    if (!HaveXlrd())
        GTEST_SKIP() << "python3-xlrd is needed to read the workbook back";
    ASSERT_TRUE(Export(Local("empty.xls")));
    const auto book = NXlsReaders::ReadWithXlrd(Local("empty.xls"));
    ASSERT_TRUE(book.ok) << book.error;
    EXPECT_TRUE(book.cells.empty());
}

// Targets that cannot be written: the message names the path, the earlier file stays byte for
// byte and no temporary file is left. A write failing part-way runs in a child under a file-size
// limit (CI runs as root, so folder permissions would prove nothing).
TEST_F(XlsExportTest, AFailedExportNamesThePathAndKeepsTheEarlierFile) {
    AddTableType(model, u"Big", 3000, 20, 1); // about a megabyte
    WriteWholeFile(Local("plain"), "plain file");
    WriteWholeFile(Local("earlier.xls"), "earlier workbook");
    std::filesystem::create_directory(Local("folder.xls"));
    const std::string cases[] = {Local("missing/r.xls"), Local("folder.xls"), Local("plain/r.xls")};
    for (const auto& path : cases) {
        SCOPED_TRACE(path);
        messages.messages.clear();
        EXPECT_FALSE(Export(path));
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(Displayed(path)), std::string::npos) << shown[0];
        // The log holds the reason with the path, and nothing that reads as a success.
        const auto logged = Shown(true);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(path), std::string::npos) << logged[0];
    }
    EXPECT_TRUE(std::filesystem::is_directory(Local("folder.xls")));
    EXPECT_EQ(ReadWholeFile(Local("plain")), "plain file");

    const std::string target = Local("earlier.xls");
    // The limit binds the whole process: the export runs in a new process on this program folder.
    EXPECT_EQ(RunSelfOnTest("XlsExportTest.DISABLED_ExportsUnderASizeLimit", kXlsChildVariable, target,
                            std::chrono::minutes(5), true),
              0);
    EXPECT_EQ(ReadWholeFile(target), "earlier workbook");
    EXPECT_TRUE(Leftovers({"plain", "earlier.xls", "folder.xls"}).empty());
}

// A writer killed at spread-out moments while it writes one workbook again and again: the target
// is absent (before the first rename) or a whole workbook of one of the versions, and only files
// carrying the temporary name can be left beside it. The child (a new process) adds a byte to a
// file beside the folder when a save is done, so that most kills fall at seeded points within a
// later save.
TEST_F(XlsExportTest, AnExportKilledAtAnyMomentLeavesNoDamagedWorkbook) {
    if (!HaveXlrd())
        GTEST_SKIP() << "python3-xlrd is needed to read the workbooks back";
    const std::string target = Local("killed.xls");
    std::mt19937 random(4242);
    long saveMicroseconds = 0;
    int whole = 0;
    // Beside the program folder, so that the folder holds only what the writer leaves.
    const std::string saves = home.Path() + "-saves";
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(saves);
        const pid_t child = StartSelfOnTest("XlsExportTest.DISABLED_WritesAgainAndAgain", kXlsChildVariable,
                                            target + "\n" + saves, true, true);
        ASSERT_GT(child, 0);
        // Waits until the child has done `count` saves in all.
        const auto savesDone = [&saves, child](std::uintmax_t count) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
            std::error_code error;
            while (std::filesystem::file_size(saves, error) < count || error) {
                if (std::chrono::steady_clock::now() > end || ::waitpid(child, nullptr, WNOHANG) != 0)
                    return false;
                ::usleep(100);
            }
            return true;
        };
        if (round == 0) {
            // Measures one save to spread the later kills over its length.
            ASSERT_TRUE(savesDone(1));
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(savesDone(2));
            saveMicroseconds = std::max<long>(1000, std::chrono::duration_cast<std::chrono::microseconds>(
                                                        std::chrono::steady_clock::now() - start)
                                                        .count());
        } else if (round % 4 != 1) {
            ASSERT_TRUE(savesDone(1));
        }
        std::uniform_int_distribution<long> delay(0, saveMicroseconds);
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        for (const auto& name : Leftovers({"killed.xls"}))
            EXPECT_EQ(name.rfind(std::string(NPlatform::CAtomicOutputFile::kTempPrefix), 0), 0u) << name;
        if (!std::filesystem::exists(target))
            continue;
        const auto book = NXlsReaders::ReadWithXlrd(target);
        ASSERT_TRUE(book.ok) << book.error;
        EXPECT_GE(NumberAt(book, 0, 0), 1.0);
        EXPECT_EQ(NumberAt(book, 1999, 4), 19994.0);
        EXPECT_EQ(TextAt(book, 2000, 0), "end");
        ++whole;
    }
    EXPECT_GT(whole, 0);
    std::filesystem::remove(saves);
}

// Started by the tests above in new processes.
TEST_F(XlsExportTest, DISABLED_ExportsUnderASizeLimit) {
    const std::optional<std::string> target = SelfChildOrder(kXlsChildVariable);
    if (!target)
        GTEST_SKIP() << "started by AFailedExportNamesThePathAndKeepsTheEarlierFile";
    AddTableType(model, u"Big", 3000, 20, 1);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{200000, 200000};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_FALSE(Export(*target));
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(Displayed(*target)), std::string::npos) << shown[0];
    EndSelfChild();
}

TEST_F(XlsExportTest, DISABLED_WritesAgainAndAgain) {
    const std::optional<std::string> order = SelfChildOrder(kXlsChildVariable);
    if (!order)
        GTEST_SKIP() << "started by AnExportKilledAtAnyMomentLeavesNoDamagedWorkbook";
    const std::size_t split = order->find('\n');
    ASSERT_NE(split, std::string::npos);
    const std::string target = order->substr(0, split);
    std::ofstream saves(order->substr(split + 1), std::ios::binary);
    for (int version = 1;; ++version) {
        CXlsTableWriter writer(CFileSpec(CStr(Utf16(target))));
        writer.SetNumber(0, 0, version);
        for (int r = 1; r < 2000; ++r)
            for (int c = 0; c < 5; ++c)
                writer.SetNumber(r, c, r * 10.0 + c);
        writer.SetText(2000, 0, CStr(u"end"));
        writer.Close();
        saves << 's' << std::flush;
    }
}
