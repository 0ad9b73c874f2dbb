// A header note longer than a line (an averaged sample's, naming its sources and their
// corrections) goes on paper whole: wrapped at the header's width, every word of it on the page.
#include "core/storage/FileSpec.h"
#include "reportsys/gui/PdfOutput.h"
#include "tests/reportsys/PrintFixture.h"
#include "tests/support/PdfReader.h"

#include <cctype>
#include <string>

namespace {

// The words of a text, one space between each.
std::string Words(const std::string& text) {
    std::string words;
    bool space = false;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = !words.empty();
            continue;
        }
        if (space)
            words += ' ';
        space = false;
        words += c;
    }
    return words;
}

class HeaderNotePdfTest : public PrintFixture {};

TEST_F(HeaderNotePdfTest, ALongNoteIsPrintedWhole) {
    if (!NPdfReader::Available())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdffonts, pdftoppm) are not installed";
    const std::string note =
        "Averaged from ALU-2.SMP, ALU-3.SMP, ALU-4.SMP, ALU-5.SMP. The volumes are the means of the "
        "sources' corrected volumes (ALU-2.SMP: Calculated, compressibility corrected; ALU-3.SMP: "
        "None; ALU-4.SMP: Blank run; ALU-5.SMP: None) and are not corrected again. Final words.";
    CReportTypeData* type = AddType(u"Summary", 1);
    CReportHeaderData* header = type->GetHeader();
    ASSERT_NE(header, nullptr);
    header->SetNoteText(CStr(std::u16string(note.begin(), note.end())));
    CreateView();
    const std::string path = home.Path() + "/note.pdf";
    ASSERT_TRUE(
        view->ExportReportTypesToPdf(CFileSpec(CStr(std::u16string(path.begin(), path.end()))), AllNames()));
    const std::string page = Words(NPdfReader::PageText(path, 1));
    EXPECT_NE(page.find(Words(note)), std::string::npos) << page;
    // The table below the header is still there, below the note.
    EXPECT_GT(page.find("Table of Summary"), page.find("Final words.")) << page;
    NPdfReader::PageToPng(path, 1, ::testing::TempDir() + "header_note_page");
}

} // namespace
