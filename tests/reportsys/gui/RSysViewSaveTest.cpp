/*
 * Saves a two-type report through the view, by direct calls to SaveAs and ExportReportTypesToText
 * and by the save command with a scripted file dialog, then checks the bytes on disk, the dialog's
 * contents and the messages recorded. The fixture's frame holds the pointer to the model that gets
 * written, so a test can put another model in its place. Recorded messages pile up until cleared,
 * which is why tests that loop over cases clear them in each round. Expected text comes from
 * report-type windows that the test makes itself, so the text tests compare two routes to the same
 * output.
 */
#include "core/storage/FileSpec.h"
#include "forms/files/FileSelector.h"
#include "reportsys/gui/PdfOutput.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "tests/forms/AnsweringFileDialog.h"

#include "OutputFixture.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

namespace {

using namespace NOutputFixture;

bool HasXmllint() {
    return std::system("command -v xmllint >/dev/null 2>&1") == 0;
}

// Writes the low byte, then the high byte, of each character: 0x03A9 becomes A9 03. Only the low
// 16 bits are kept and no surrogate pairs are made, so the expected text must stay within U+FFFF.
std::string Utf16Le(const std::wstring& text) {
    std::string bytes;
    for (wchar_t ch : text) {
        bytes.push_back(static_cast<char>(ch & 0xFF));
        bytes.push_back(static_cast<char>((ch >> 8) & 0xFF));
    }
    return bytes;
}

// What the report-type windows write for the named types, one after the other, written by a window
// of the test's own.
std::wstring TypeTexts(CWnd& parent, CReportModel& model, std::initializer_list<const char16_t*> names) {
    std::wostringstream os;
    // The order of the names is the order of the text. Each name must be that of a type in the
    // model, as the result of the lookup goes to Attach unchecked.
    for (const char16_t* name : names) {
        CReportTypeWin window(CReportTypeWin::kModeAll);
        window.Attach(model.FindReportType(CStr(name)));
        EXPECT_TRUE(window.Create(u"", CRect(0, 0, 0, 0), &parent));
        window.WriteText(os);
    }
    return os.str();
}

class RSysViewSaveTest : public ReportOutputTest {
protected:
    void SetUp() override {
        ReportOutputTest::SetUp();
        BuildTwoTypes(model);
        CreateView();
    }
};

TEST_F(RSysViewSaveTest, TheExtensionChoosesTheOutput) {
    struct SCase {
        const char* name;
        bool written;
        const char* starts;
    };
    // The expected starts are compared up to their first zero byte, because std::string(c.starts)
    // ends there; a signature with a zero inside would be checked only in part. The upper-case
    // names check that the case of the extension makes no difference.
    const SCase cases[] = {
        {"report.rep", true, "\x0F\x07\x06\x03"},
        {"R.REP", true, "\x0F\x07\x06\x03"},
        {"r.xml", true, "\xEF\xBB\xBF"},
        {"R.XLS", true, "\xD0\xCF\x11\xE0"},
        {"r.pdf", true, "%PDF"},
        {"r.txt", true, "\xFF\xFE"},
        {"r.ecd", true, "1.5\t"},
        {"r.doc", false, ""},
        {"r", false, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        const std::string path = PathOf(c.name);
        EXPECT_EQ(view->SaveAs(Spec(path)), c.written);
        EXPECT_EQ(std::filesystem::exists(path), c.written);
        if (c.written) {
            EXPECT_EQ(ReadWholeFile(path).substr(0, std::string(c.starts).size()), c.starts);
            // Nothing shown; the PDF writer logs its success.
            for (const auto& message : messages.messages)
                EXPECT_EQ(message.kind, UMK_LOG) << message.text.GetNarrow();
        } else {
            // A refused extension gives exactly one message, which names the path, and no file, as
            // checked above.
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_NE(messages.messages[0].text.Find(Spec(path).GetDisplayPath()), -1)
                << messages.messages[0].text.GetNarrow();
        }
    }
}

TEST_F(RSysViewSaveTest, TheReportFileReadsBackEqual) {
    const std::string path = PathOf("report.rep");
    ASSERT_TRUE(view->SaveAs(Spec(path)));
    std::ostringstream original(std::ios::binary);
    // The model writes itself to memory as the reference. The file must equal it byte for byte, so
    // SaveAs adds nothing around the model's own format, and the model read back must write the
    // same bytes again.
    ASSERT_TRUE(model.Write(original));
    CReportModel read;
    ASSERT_TRUE(read.LoadFile(path));
    std::ostringstream again(std::ios::binary);
    ASSERT_TRUE(read.Write(again));
    EXPECT_EQ(again.str(), original.str());
    EXPECT_EQ(ReadWholeFile(path), original.str());
    EXPECT_EQ(read.GetTitle(), CStr(u"Two types"));
    EXPECT_EQ(read.GetReportTypes().size(), 2u);
}

// The export follows the order of the names asked for, not that of the model, and passes over a
// name it does not find while still returning true.
TEST_F(RSysViewSaveTest, TheTextIsUtf16WithAByteOrderMarkAndEveryTypeInOrder) {
    const std::string path = PathOf("r.txt");
    ASSERT_TRUE(
        view->ExportReportTypesToText(Spec(path), {CStr(u"Second"), CStr(u"Missing"), CStr(u"First")}));
    const std::wstring expected = TypeTexts(top, model, {u"Second", u"First"});
    EXPECT_EQ(ReadWholeFile(path), std::string("\xFF\xFE", 2) + Utf16Le(expected));
    // The texts are the windows' own: headers and tables with the µ of the first, the Ω of the second.
    EXPECT_NE(expected.find(L"Extrusion summary"), std::wstring::npos);
    // The Ω belongs to Second, which was asked for first, so it stands before the µ of First.
    EXPECT_LT(expected.find(L"5 Ω"), expected.find(L"µm"));
    EXPECT_EQ(expected.substr(expected.size() - 2), L"\r\n");
    // Through SaveAs every type is written, in model order.
    ASSERT_TRUE(view->SaveAs(Spec(path)));
    EXPECT_EQ(ReadWholeFile(path),
              std::string("\xFF\xFE", 2) + Utf16Le(TypeTexts(top, model, {u"First", u"Second"})));
}

TEST_F(RSysViewSaveTest, TheEcdHoldsDataRowsOneBytePerCharacter) {
    const std::string path = PathOf("r.ecd");
    ASSERT_TRUE(view->SaveAs(Spec(path)));
    // The µ fits in one byte, 0xB5, while the Ω does not and comes out as '?'. The escape \xB5
    // ends before the m because m is no hex digit; a following letter from a to f would be taken
    // into it.
    EXPECT_EQ(ReadWholeFile(path), std::string("1.5\t\xB5m\r\n20\tnm\r\nR\t5 ?\r\n"));
}

TEST_F(RSysViewSaveTest, AnEcdOfAReportWithoutTablesIsEmpty) {
    CReportModel plain;
    AddTypeWithHeader(plain, u"Only", u"Nothing but a header");
    frame.model = &plain;
    const std::string path = PathOf("empty.ecd");
    ASSERT_TRUE(view->SaveAs(Spec(path)));
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    // The local model goes away at the end of this test, before the fixture does, so the frame
    // must point to the fixture's model again.
    frame.model = &model;
}

TEST_F(RSysViewSaveTest, TheXmlHasAByteOrderMarkCrLfLinesAndReadsInXmllint) {
    const std::string path = PathOf("r.xml");
    ASSERT_TRUE(view->SaveAs(Spec(path)));
    const std::string xml = ReadWholeFile(path);
    ASSERT_EQ(xml.substr(0, 3), "\xEF\xBB\xBF");
    ASSERT_GT(xml.size(), 3u);
    EXPECT_EQ(xml.substr(xml.size() - 2), "\r\n");
    int lines = 0;
    // Looks at both sides of each line feed: a carriage return must stand before it and no
    // indentation after it. The check after it is left out at the last byte, where no line
    // follows.
    for (std::size_t i = 0; i < xml.size(); ++i) {
        if (xml[i] != '\n')
            continue;
        ++lines;
        EXPECT_TRUE(i > 0 && xml[i - 1] == '\r') << "line " << lines;
        // Unindented: no line starts with a tab or blank.
        if (i + 1 < xml.size()) {
            EXPECT_TRUE(xml[i + 1] != '\t' && xml[i + 1] != ' ') << "line " << lines + 1;
        }
    }
    // Guards against a file with hardly any line ends, for which the loop above would have checked
    // next to nothing.
    EXPECT_GT(lines, 5);
    EXPECT_NE(xml.find("Extrusion summary"), std::string::npos);
    // The checks above have run by now, so without the tool only the parse is skipped, and an
    // earlier failure still counts.
    if (!HasXmllint())
        GTEST_SKIP() << "xmllint is not installed (libxml2-utils)";
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
}

TEST_F(RSysViewSaveTest, TheSaveCommandOffersTheTypesAndWritesTheChosenFile) {
    CAnsweringFileDialog dialog;
    frame.reportPath = Spec(PathOf("Sample 1.REP")).GetPath();
    dialog.Answer(Spec(PathOf("chosen.txt")).GetPath());
    bool savingWhileAsked = false;
    // Runs while the dialog is asking. The nested OnSaveAs must return without asking again, so
    // the count of questions stays at 1 below.
    dialog.onAsk = [&] {
        savingWhileAsked = view->IsSaving();
        // A second command while the first asks is ignored.
        view->OnSaveAs();
    };
    view->SendMessage(WM_COMMAND, CRSysView::kFileSaveAs, 0);
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_TRUE(savingWhileAsked);
    EXPECT_FALSE(view->IsSaving());
    EXPECT_EQ(dialog.initial, Spec(PathOf("Sample 1.REP")).GetPath());
    std::vector<CStr> offered;
    for (const CStr& mask : dialog.masks)
        offered.push_back(CStr(mask).MakeUpper());
    for (const char16_t* mask : {u"*.REP", u"*.XLS", u"*.XML", u"*.TXT"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), CStr(mask)), offered.end())
            << CStr(mask).GetNarrow();
    // ECD is not among the types offered, although SaveAs writes it when the path has that
    // extension.
    EXPECT_EQ(std::find(offered.begin(), offered.end(), CStr(u"*.ECD")), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), CStr(u"*.PDF")), offered.end());
    EXPECT_EQ(ReadWholeFile(PathOf("chosen.txt")).substr(0, 2), "\xFF\xFE");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(RSysViewSaveTest, WithoutThePdfWriterThePdfTypeIsNotOffered) {
    CAnsweringFileDialog dialog;
    SetPdfAvailable(false);
    view->OnSaveAs();
    // Put back before the first ASSERT, which would leave the test on failure and keep the PDF
    // writer switched off for the tests that follow.
    SetPdfAvailable(true);
    ASSERT_EQ(dialog.asked, 1);
    std::vector<CStr> offered;
    for (const CStr& mask : dialog.masks)
        offered.push_back(CStr(mask).MakeUpper());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), CStr(u"*.PDF")), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), CStr(u"*.TXT")), offered.end());
}

TEST_F(RSysViewSaveTest, TheSaveCommandStartsInTheDefaultFolderWhenTheReportPathsFolderIsGone) {
    CAnsweringFileDialog dialog;
    // Only the folder is given up: the file name Run 7.REP is still proposed. The dialog gets no
    // answer here, which counts as a cancel.
    frame.reportPath = CStr(u"\\no\\such\\folder\\Run 7.REP");
    view->OnSaveAs();
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_EQ(CFileSpec(dialog.initial).GetFileName(), CStr(u"Run 7.REP"));
    EXPECT_EQ(dialog.initial.Find(u"no\\such"), -1);
    // Cancelled: nothing written, nothing said.
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(RSysViewSaveTest, AnUnwritableChoiceShowsMessage1398WithThePath) {
    CAnsweringFileDialog dialog;
    WriteWholeFile(PathOf("plain"), "x");
    // Two ways for the folder to be unusable: it does not exist, or its name belongs to a plain
    // file. In both cases one message with the full text of 1398 is expected, so the writer and
    // the command must not both report the failure.
    for (const std::string& bad : {PathOf("missing/r.txt"), PathOf("plain/r.txt")}) {
        SCOPED_TRACE(bad);
        messages.messages.clear();
        dialog.Answer(Spec(bad).GetPath());
        view->OnSaveAs();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, CStr(FormatFromResource(1398) % Spec(bad).GetDisplayPath()));
        EXPECT_FALSE(std::filesystem::exists(bad));
    }
}

} // namespace
