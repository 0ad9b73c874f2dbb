// The batch export over real sample files written by the sample documents: one output per source,
// named after it, read back by a reader that does not share the writer's code; numbered names
// when two sources share a name; the missing source named at the end; Cancel writes nothing.
#include "reportsys/gui/export/BatchExport.h"
#include "../SampleFixture.h"
#include "app/MainFrameBase.h"
#include "core/data/ExportOptions.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/PdfOutput.h"
#include "reportsys/gui/export/ExportOptionsEditor.h"
#include "reportsys/gui/export/ExportOptionsStore.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/output/ReportDest.h"
#include "sample/log/SampleLog.h"
#include "tests/support/PdfReader.h"
#include "tests/support/XlsReaders.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

using NPlatform::CScriptedDialogRunner;

// Returns bare file names, without folders. A folder that doesn't exist gives an empty set instead
// of an exception, and the set makes comparisons independent of the order in which the directory
// is listed.
std::set<std::string> FilesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    if (!std::filesystem::exists(folder))
        return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Binary mode keeps every byte, which the zero-dropping reader below and the byte comparisons of
// whole outputs need. A file that can't be opened gives an empty string, so callers expecting text
// to be absent must check for that first.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A UTF-16 text file's ASCII letters: its zero bytes dropped.
std::string ReadUtf16Ascii(const std::filesystem::path& path) {
    // The bytes 'S' 0 'a' 0 become "Sa", so a plain search finds ASCII words. Other characters
    // leave meaningless bytes behind, which makes the result fit for searching only.
    std::string text = ReadText(path);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

// Gives each test two source samples, an output folder, a main window and scripted dialogs. The
// tests run the batch through Export or call the export functions directly, then inspect what lies
// in the output folder or the report model.
class BatchExportTest : public CHgSampleFixture {
protected:
    void SetUp() override {
        SetPdfAvailable(true);
        // Outputs get a folder of their own, so tests can compare its contents with an exact set
        // of names.
        out = std::filesystem::path(home.Path()) / "out";
        std::filesystem::create_directories(out);
        host = std::make_unique<CMainFrameBase>(128, nullptr);
        ASSERT_TRUE(host->LoadFrame(WS_OVERLAPPEDWINDOW, CStr(u"Main")));
        SetMainWnd(host.get());
        SBundle bundle;
        MakeBundleSample("Alpha.SMP", bundle);
        // The changed volume makes Beta's report differ from Alpha's; the test with the fixed
        // output name depends on that to tell whose report a file holds.
        bundle.totalVolume = 0.3;
        MakeBundleSample("Beta.SMP", bundle);
    }
    void TearDown() override {
        // Pending events and messages are handled while the main window still exists. Only then is
        // it destroyed and unregistered, and a last pump takes up whatever its destruction left in
        // the queue.
        for (int i = 0; i < 3; ++i) {
            NPlatform::ProcessUiEvents();
            NPlatform::PumpMessages();
        }
        host.reset();
        SetMainWnd(nullptr);
        NPlatform::PumpMessages();
    }

    // The name "*" stands for the source's own name: with the REP type, Alpha.SMP is written as
    // Alpha.REP. A test that wants a fixed name replaces it in the file spec.
    CReportDest FileDest(WORD type) const {
        CFileSpec spec;
        spec.SetFolder(CStr(NPlatform::Utf8ToUtf16(out.string())));
        spec.SetName(CStr(u"*"));
        return CReportDest(kDestFile, spec, 1, 1, type, 1);
    }
    // Runs the batch with the options dialog answered.
    bool Export(const std::vector<CFileSpec>& files, CReportDest& dest, bool ok = true) {
        // The answer is queued first, since the options dialog opens inside BatchExportFiles. The
        // result is false when the dialog is cancelled.
        runner.AnswerDialog(ok ? IDOK : IDCANCEL);
        // Built anew for each run, so no run inherits another's choices. As the section tests
        // below show, the second flag is the log, the third the sample information and the fourth
        // the point table; here the log is off and the other two are on.
        CExportOptions options(1, 0, 1, 1, 0, 1, 0);
        return BatchExportFiles(IDD_EXPORT_OPTIONS, CStr(), files, dest, options);
    }

    std::filesystem::path out;
    std::unique_ptr<CMainFrameBase> host;
    CScriptedDialogRunner runner;
    // Declared after runner because members are destroyed in reverse order: the scope, which
    // refers to the runner, goes first.
    NPlatform::CScopedDialogRunner scope{runner};
};

TEST_F(BatchExportTest, EveryFileTypeWritesOneOutputPerSourceNamedAfterIt) {
    struct SCase {
        WORD type;
        const char* extension;
    };
    const SCase cases[] = {{kExportRep, "REP"},
                           {kExportXls, "XLS"},
                           {kExportXml, "XML"},
                           {kExportPdf, "PDF"},
                           {kExportTxt, "TXT"}};
    for (const SCase& c : cases) {
        // Each type starts with an empty folder. Otherwise the XLS round would still see Alpha.REP
        // and Beta.REP, and the exact comparison of names would fail.
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        CReportDest dest = FileDest(c.type);
        ASSERT_TRUE(Export({Spec("Alpha.SMP"), Spec("Beta.SMP")}, dest));
        const std::string alpha = "Alpha." + std::string(c.extension);
        const std::string beta = "Beta." + std::string(c.extension);
        EXPECT_EQ(FilesIn(out), (std::set<std::string>{alpha, beta})) << c.extension;
        for (const std::string& name : {alpha, beta}) {
            const std::filesystem::path path = out / name;
            // Cuts at the first dot, so "Alpha.REP" gives "Alpha", from which the expected title
            // "Summary of Alpha.SMP" is built.
            const std::string stem = name.substr(0, name.find('.'));
            // A right name proves little about the contents, so each type is opened by a reader
            // suited to it and searched for something the report must hold.
            switch (c.type) {
            case kExportRep: {
                CReportModel model;
                ASSERT_TRUE(model.LoadFile(path.string())) << name;
                EXPECT_EQ(model.GetTitle().GetNarrow(), "Summary of " + stem + ".SMP");
                ASSERT_EQ(model.GetReportTypes().size(), 1u);
                // Captions, the settings and the point table.
                EXPECT_GT(model.GetReportTypes().front()->GetItemCount(), 4);
                break;
            }
            case kExportXml: {
                pugi::xml_document document;
                // Parsing shows that the file is well formed; the search after it then works on
                // the raw bytes.
                ASSERT_TRUE(document.load_file(path.c_str())) << name;
                EXPECT_NE(ReadText(path).find("Sample information"), std::string::npos) << name;
                break;
            }
            case kExportTxt:
                EXPECT_NE(ReadUtf16Ascii(path).find("Sample information"), std::string::npos) << name;
                EXPECT_NE(ReadUtf16Ascii(path).find("Analysis conditions"), std::string::npos) << name;
                break;
            case kExportPdf:
                // A missing reader counts as a failure, not a skip, so the gap is noticed. The
                // break leaves only the switch, and the remaining outputs are still checked.
                if (!NPdfReader::Available()) {
                    ADD_FAILURE() << "no PDF reader installed";
                    break;
                }
                EXPECT_GE(NPdfReader::Pages(path.string()), 1) << name;
                EXPECT_NE(NPdfReader::PageText(path.string(), 1).find("Sample information"),
                          std::string::npos)
                    << name;
                break;
            case kExportXls: {
                if (!NXlsReaders::HaveXlrd()) {
                    ADD_FAILURE() << "xlrd is not installed";
                    break;
                }
                const NXlsReaders::SWorkbook book = NXlsReaders::ReadWithXlrd(path.string());
                ASSERT_TRUE(book.ok) << book.error;
                EXPECT_GT(book.rows, 10) << name;
                break;
            }
            default:
                break;
            }
        }
    }
}

TEST_F(BatchExportTest, AMissingSourceIsNamedAtTheEndAndTheOthersAreWritten) {
    CReportDest dest = FileDest(kExportRep);
    // The missing source stands between two good ones, which shows that the batch carries on after
    // a failure. The export still returns true.
    ASSERT_TRUE(Export({Spec("Alpha.SMP"), Spec("Gone.SMP"), Spec("Beta.SMP")}, dest));
    EXPECT_EQ(FilesIn(out), (std::set<std::string>{"Alpha.REP", "Beta.REP"}));
    // One message, naming the missing file with its reason.
    int batchMessages = 0;
    // Other messages may have been shown as well; only those containing string 3440 are counted.
    // Find gives a negative result when the text is absent.
    for (const auto& [kind, text] : messages.shown) {
        if (text.Find(CStr(3440u)) < 0)
            continue;
        ++batchMessages;
        EXPECT_GE(text.Find(CStr(u"Gone.SMP")), 0) << text.GetNarrow();
        EXPECT_GE(text.Find(CStr(u"could not be opened")), 0) << text.GetNarrow();
        // Sources that were written must not be listed among the failures.
        EXPECT_LT(text.Find(CStr(u"Alpha.SMP")), 0) << text.GetNarrow();
    }
    EXPECT_EQ(batchMessages, 1);
}

TEST_F(BatchExportTest, SourcesNamedAlikeGetNumberedOutputs) {
    std::filesystem::create_directories(std::filesystem::path(Folder()) / "other");
    // Same file name in a different folder: the two sources clash only once their outputs land in
    // one folder.
    std::filesystem::copy_file(PathOf("Alpha.SMP"), PathOf("other/Alpha.SMP"));
    CReportDest dest = FileDest(kExportRep);
    ASSERT_TRUE(Export({Spec("Alpha.SMP"), Spec("other/Alpha.SMP"), Spec("Beta.SMP")}, dest));
    // The number goes before the extension and starts at 2, in source order. Beta clashes with
    // nothing and keeps its plain name.
    EXPECT_EQ(FilesIn(out), (std::set<std::string>{"Alpha.REP", "Alpha_2.REP", "Beta.REP"}));

    // A fixed name: every source after the first gets the next number.
    std::filesystem::remove_all(out);
    // Emptied again so that the outputs of the first half don't show up in the next comparison.
    std::filesystem::create_directories(out);
    CReportDest fixed = FileDest(kExportTxt);
    // The spec is changed in a local variable, so it has to be set back into the destination to
    // take effect.
    CFileSpec spec = fixed.GetFileSpec();
    spec.SetName(CStr(u"All"));
    fixed.SetFileSpec(spec);
    ASSERT_TRUE(Export({Spec("Alpha.SMP"), Spec("Beta.SMP"), Spec("other/Alpha.SMP")}, fixed));
    EXPECT_EQ(FilesIn(out), (std::set<std::string>{"All.TXT", "All_2.TXT", "All_3.TXT"}));
    // Each output holds its own source's report: Beta's point table differs from Alpha's.
    EXPECT_NE(ReadText(out / "All.TXT"), ReadText(out / "All_2.TXT"));
    // The third source is a byte copy of the first, so equal outputs show both that All_3 belongs
    // to the third source and that the text doesn't depend on the source's folder.
    EXPECT_EQ(ReadText(out / "All.TXT"), ReadText(out / "All_3.TXT")) << "the copy of Alpha";
}

TEST_F(BatchExportTest, CancelWritesNothing) {
    CReportDest dest = FileDest(kExportRep);
    EXPECT_FALSE(Export({Spec("Alpha.SMP"), Spec("Beta.SMP")}, dest, false));
    EXPECT_TRUE(FilesIn(out).empty());
    // Two sources but a single dialog: the options are asked once for the batch, and Cancel there
    // ends it.
    EXPECT_EQ(runner.Dialogs(), std::vector<UINT>{IDD_EXPORT_OPTIONS});
}

TEST_F(BatchExportTest, TheOptionsChooseTheSections) {
    struct SCase {
        CExportOptions options;
        bool information;
        bool points;
    };
    // The two cases differ only in the third and fourth flags, so each section must appear with
    // its own flag and stay away without it.
    const SCase cases[] = {
        {CExportOptions(1, 0, 1, 0, 0, 0, 0), true, false},
        {CExportOptions(1, 0, 0, 1, 0, 0, 0), false, true},
    };
    for (const SCase& c : cases) {
        std::unique_ptr<CT2Sample> sample = OpenSample("Alpha.SMP");
        ASSERT_TRUE(sample);
        CReportModel model;
        CReportTypeData* type = model.AddReportType(CStr(u"t"));
        // Builds the report straight into a model, with no dialog and no output file, so only the
        // effect of the options is tested.
        AppendExportReportText(*sample, type, &model, c.options, nullptr);
        bool information = false;
        bool points = false;
        // Sections are recognised by item name, compared with string 1821 for the information and
        // 1917 for the points. One match anywhere in the list is enough.
        for (const auto& entry : type->GetItems()) {
            const CStr name = entry.GetItem()->GetName();
            information = information || name == CStr(1821u);
            points = points || name == CStr(1917u);
        }
        EXPECT_EQ(information, c.information);
        EXPECT_EQ(points, c.points);
    }
}

TEST_F(BatchExportTest, TheLogSectionWritesTheSampleLogsEntries) {
    SBundle bundle;
    // The callback adds the entries while the sample is being made, so the exports below must find
    // them in the stored file. The times lie 3600 seconds apart, which gives the entries a
    // definite order.
    MakeBundleSample("Logged.SMP", bundle, 1, [](CT2Sample& sample) {
        ASSERT_TRUE(sample.GetSampleLog());
        sample.GetSampleLog()->AddEntry(CDateTime(static_cast<std::time_t>(1700000000)),
                                        CStr(u"Low pressure run started"));
        sample.GetSampleLog()->AddEntry(CDateTime(static_cast<std::time_t>(1700003600)),
                                        CStr(u"Operator note: pellets crushed"));
    });
    struct SCase {
        CExportOptions options;
        bool log;
    };
    // The log is asked for with captions, then without them, and finally left out, so its entries
    // must follow the log flag whatever the captions do.
    const SCase cases[] = {
        {CExportOptions(1, 1, 0, 0, 0, 0, 0), true},
        {CExportOptions(0, 1, 1, 0, 0, 0, 0), true},
        {CExportOptions(1, 0, 1, 0, 0, 0, 0), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "log " << int(c.options.log) << " captions " << int(c.options.captions));
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        CReportDest dest = FileDest(kExportTxt);
        // Calls the batch directly because Export would put its own fixed options in place of the
        // case's.
        runner.AnswerDialog(IDOK);
        CExportOptions options = c.options;
        // A sample among the sources: the dialog starts from the stored options.
        SaveExportOptions(options, dest);
        ASSERT_TRUE(BatchExportFiles(IDD_EXPORT_OPTIONS, CStr(), {Spec("Logged.SMP")}, dest, options));
        const std::string text = ReadUtf16Ascii(out / "Logged.TXT");
        // Needed for the case without a log: an output that was never written reads as empty and
        // would pass the checks for absent text.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find("Low pressure run started") != std::string::npos, c.log) << text;
        EXPECT_EQ(text.find("Operator note: pellets crushed") != std::string::npos, c.log) << text;
    }

    // In the report model: the log table after its caption, holding both entries in order.
    std::unique_ptr<CT2Sample> sample = OpenSample("Logged.SMP");
    ASSERT_TRUE(sample);
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"t"));
    // The returned item is the last one appended. With just the log and captions asked for, that
    // is the log table, and the caption named by string 2158 stands before it.
    CReportDataItemBase* last =
        AppendExportReportText(*sample, type, &model, CExportOptions(1, 1, 0, 0, 0, 0, 0), nullptr);
    ASSERT_EQ(type->GetItems().size(), 2u);
    EXPECT_EQ(type->GetItems().front().GetItem()->GetName(), CStr(2158u));
    // The cast gives null for any other kind of item, so the check after it also confirms that the
    // section ends with a table.
    auto* table = dynamic_cast<CReportTableData*>(last);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumnCount(), 3);
    EXPECT_EQ(table->GetColumn(2)->GetCellText(0), CStr(u"Low pressure run started"));
    EXPECT_EQ(table->GetColumn(2)->GetCellText(1), CStr(u"Operator note: pellets crushed"));
    // One row past the two entries reads as empty, which shows that nothing was added to the log
    // on the way.
    EXPECT_TRUE(table->GetColumn(2)->GetCellText(2).IsEmpty());
}

} // namespace

namespace {

// The pressure table of the settings in the workbook, as an independent reader finds it: every
// header stands over its own values, the row numbers under the first (empty) header, the
// pressures under "Pressure (psia)".
TEST_F(BatchExportTest, ThePressureTableHeadersStandOverTheirValuesInXls) {
    // Everything in this test depends on the reader, so it is skipped without xlrd, unlike the
    // test of all file types, which reports a failure.
    if (!NXlsReaders::HaveXlrd())
        GTEST_SKIP() << "xlrd is not installed";
    CReportDest dest = FileDest(kExportXls);
    ASSERT_TRUE(Export({Spec("Alpha.SMP")}, dest));
    const NXlsReaders::SWorkbook book = NXlsReaders::ReadWithXlrd((out / "Alpha.XLS").string());
    ASSERT_TRUE(book.ok) << book.error;
    // Only text cells are returned; a missing or numeric cell reads as empty. Columns left of the
    // sheet are therefore harmless to ask for, and the row numbers and pressures checked below
    // must be stored as text. Narrowing character by character suits the ASCII captions.
    const auto text = [&book](int row, int column) {
        const auto cell = book.cells.find({row, column});
        if (cell == book.cells.end() || !std::holds_alternative<std::u16string>(cell->second))
            return std::string();
        const std::u16string& value = std::get<std::u16string>(cell->second);
        return std::string(value.begin(), value.end());
    };
    int header = -1;
    int pressureColumn = -1;
    for (int row = 0; row < book.rows && header < 0; ++row) {
        for (int column = 0; column < book.columns; ++column) {
            // "Pressure (psia)" alone might head another table, so the caption two columns to the
            // left must begin with "Increment" as well. The outer loop stops after the first row
            // that matches.
            if (text(row, column) == "Pressure (psia)" && text(row, column - 2).rfind("Increment", 0) == 0) {
                header = row;
                pressureColumn = column;
            }
        }
    }
    ASSERT_GE(header, 0) << "no pressure table header";
    // The expected layout is an empty header in column 0, then Increment, Points/decade, the
    // pressure in column 3 and Max. intrusion in column 4.
    EXPECT_EQ(pressureColumn, 3);
    EXPECT_EQ(text(header, 0), "") << "the row numbers have no header";
    // rfind with position 0 tests for a prefix, so whatever follows the word in the caption is
    // left open.
    EXPECT_EQ(text(header, 1).rfind("Increment", 0), 0u);
    EXPECT_EQ(text(header, 2), "Points/decade");
    EXPECT_EQ(text(header, 4).rfind("Max. intrusion", 0), 0u);
    // The first rows of values: their numbers under the first header, their pressures under theirs.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(text(header + n, 0), std::to_string(n)) << "row " << n;
        const std::string pressure = text(header + n, pressureColumn);
        // strtod gives 0 for empty or non-numeric text, so a caption or a blank cell under this
        // header fails as surely as a zero pressure.
        EXPECT_GT(std::strtod(pressure.c_str(), nullptr), 0) << "row " << n << ": '" << pressure << "'";
        // With the pressure in column 3 this looks at column 7. Values shifted to the right
        // against their headers would spill into it.
        EXPECT_EQ(text(header + n, pressureColumn + 1 + 3), "") << "a value beyond the last header";
    }
}

} // namespace
