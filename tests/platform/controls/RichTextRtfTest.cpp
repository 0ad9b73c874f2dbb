#include "platform/controls/RichTextRtf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// As a word processor writes it: tables, a generator, nested groups, \u with its fallback, a
// code-page character, a picture and a field.
const char* const kWordProcessorRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033"
    "{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\sa200\\sl276\\slmult1\\qc\\f0\\fs22 Caf\\'e9 {\\b bold {\\i both}} plain\\par\r\n"
    "\\pard\\qr\\cf1\\f1\\fs28 red \\u8364?uro\\cf0\\par\r\n"
    "{\\pict\\wmetafile8\\picw100\\pich100 0102030405060708}"
    "{\\field{\\*\\fldinst{HYPERLINK \"http://example\"}}{\\fldrslt{\\ul link}}}\\par\r\n"
    "\\pard\\ql\\ul under\\ulnone  \\strike gone\\strike0\\line next\\tab x\\par\r\n"
    "}\r\n";

TEST(RichTextRtfTest, ReadsWhatWordProcessorsWrite) {
    SRichDocument doc;
    ASSERT_TRUE(ReadRtf(kWordProcessorRtf, doc));
    ASSERT_EQ(doc.paragraphs.size(), 4u);
    EXPECT_EQ(doc.PlainText(), u"Caf\u00e9 bold both plain\nred \u20acuro\nlink\nunder gone\u2028next\tx");

    const SRichParagraph& first = doc.paragraphs[0];
    EXPECT_EQ(first.align, RICH_ALIGN_CENTRE);
    ASSERT_GE(first.runs.size(), 4u);
    EXPECT_EQ(first.runs[0].text, u"Caf\u00e9 ");
    EXPECT_FALSE(first.runs[0].bold);
    EXPECT_EQ(first.runs[0].face, u"Calibri");
    EXPECT_EQ(first.runs[0].halfPoints, 22);
    EXPECT_EQ(first.runs[1].text, u"bold ");
    EXPECT_TRUE(first.runs[1].bold);
    EXPECT_EQ(first.runs[2].text, u"both");
    EXPECT_TRUE(first.runs[2].bold && first.runs[2].italic);
    EXPECT_FALSE(first.runs[3].bold);

    const SRichParagraph& second = doc.paragraphs[1];
    EXPECT_EQ(second.align, RICH_ALIGN_RIGHT);
    ASSERT_FALSE(second.runs.empty());
    EXPECT_FALSE(second.runs[0].autoColour);
    EXPECT_EQ(second.runs[0].colour, RGB(255, 0, 0));
    EXPECT_EQ(second.runs[0].face, u"Times New Roman");
    EXPECT_EQ(second.runs[0].halfPoints, 28);

    const SRichParagraph& third = doc.paragraphs[2];
    ASSERT_EQ(third.runs.size(), 1u);
    EXPECT_TRUE(third.runs[0].underline);

    const SRichParagraph& fourth = doc.paragraphs[3];
    EXPECT_EQ(fourth.align, RICH_ALIGN_LEFT);
    ASSERT_GE(fourth.runs.size(), 3u);
    EXPECT_TRUE(fourth.runs[0].underline);
    EXPECT_FALSE(fourth.runs[1].underline);
    EXPECT_TRUE(fourth.runs[2].strike);
}

TEST(RichTextRtfTest, UnicodeSkipCountsAndBinaryData) {
    struct SCase {
        const char* rtf;
        const char16_t* text;
    };
    const SCase cases[] = {
        {"{\\rtf1 \\uc2\\u8212\\'97\\'97 end}", u"\u2014 end"},
        {"{\\rtf1 \\uc0\\u-3913  x}", u"\uf0b7 x"},
        {"{\\rtf1 a{\\*\\unknown hidden}b}", u"ab"},
        {"{\\rtf1 a{\\object\\objdata 0102}b}", u"ab"},
        {"{\\rtf1 a\\bin4 }}}}b}", u"ab"},
        {"{\\rtf1 a\\bin999999 xyz}", u"a"},
        {"{\\rtf1 \\{braces\\} and \\\\ slash}", u"{braces} and \\ slash"},
        {"{\\rtf1 \\'80\\'9f\\'a9}", u"\u20ac\u0178\u00a9"},
        {"{\\rtf1 \\fs99999999999999999 big}", u"big"},
    };
    for (const SCase& c : cases) {
        SRichDocument doc;
        ASSERT_TRUE(ReadRtf(c.rtf, doc)) << c.rtf;
        EXPECT_EQ(doc.PlainText(), std::u16string(c.text)) << c.rtf;
    }
    SRichDocument doc;
    EXPECT_FALSE(ReadRtf("plain text", doc));
}

TEST(RichTextRtfTest, DeepNestingIsBounded) {
    std::string deep = "{\\rtf1 start";
    for (int i = 0; i < 100000; ++i)
        deep += "{";
    deep += "x";
    SRichDocument doc;
    ASSERT_TRUE(ReadRtf(deep, doc));
    EXPECT_EQ(doc.PlainText().substr(0, 5), u"start");
}

TEST(RichTextRtfTest, TruncatedAtEveryOffsetNeverCrashes) {
    const std::string full = kWordProcessorRtf;
    for (std::size_t length = 0; length <= full.size(); ++length) {
        SRichDocument doc;
        ReadRtf(std::string_view(full).substr(0, length), doc);
        if (length > 5) {
            EXPECT_FALSE(doc.paragraphs.empty());
        }
    }
}

TEST(RichTextRtfTest, WrittenRtfReadsBackTheSame) {
    SRichDocument doc;
    ASSERT_TRUE(ReadRtf(kWordProcessorRtf, doc));
    const std::string written = WriteRtf(doc);
    for (char ch : written)
        ASSERT_LT(static_cast<unsigned char>(ch), 0x80u) << "written RTF is 7-bit";
    SRichDocument again;
    ASSERT_TRUE(ReadRtf(written, again));
    ASSERT_EQ(again.paragraphs.size(), doc.paragraphs.size());
    EXPECT_EQ(again.PlainText(), doc.PlainText());
    for (std::size_t p = 0; p < doc.paragraphs.size(); ++p) {
        EXPECT_EQ(again.paragraphs[p].align, doc.paragraphs[p].align);
        ASSERT_EQ(again.paragraphs[p].runs.size(), doc.paragraphs[p].runs.size()) << p;
        for (std::size_t r = 0; r < doc.paragraphs[p].runs.size(); ++r)
            EXPECT_TRUE(again.paragraphs[p].runs[r].SameFormat(doc.paragraphs[p].runs[r])) << p << " " << r;
    }
}

TEST(RichTextRtfTest, AnIndependentReaderFindsOurText) {
    if (std::system("command -v unrtf >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unrtf is not installed";
    SRichDocument doc;
    SRichParagraph paragraph;
    SRichRun run;
    run.text = u"Mercury intrusion \u00e9t\u00e9 report";
    run.bold = true;
    paragraph.runs.push_back(run);
    doc.paragraphs.push_back(paragraph);
    SRichParagraph second;
    SRichRun plain;
    plain.text = u"Second line";
    second.runs.push_back(plain);
    doc.paragraphs.push_back(second);
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "rtf_unrtf";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / ("written_" + std::to_string(std::random_device{}()) + ".rtf");
    {
        std::ofstream out(file, std::ios::binary);
        out << WriteRtf(doc);
    }
    const std::string command = "unrtf --text '" + file.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    ::pclose(pipe);
    std::filesystem::remove(file);
    EXPECT_NE(output.find("Mercury intrusion"), std::string::npos) << output;
    EXPECT_NE(output.find("Second line"), std::string::npos) << output;
}

} // namespace
