/*
 * Checks RTF reading and writing through ReadRtf, WriteRtf and the SRichDocument that passes
 * between them. Literal RTF goes through ReadRtf, and the paragraphs, runs and plain text are
 * compared with known values. Built documents go through WriteRtf and back, so that loss on either
 * side shows as a difference. Damaged input, code pages, font names and trailing empty paragraphs
 * get cases of their own, and one test hands written RTF to the external program unrtf. CLogNotes,
 * ReadBack and Paragraph serve the later tests.
 */
#include "platform/controls/RichTextRtf.h"
#include "platform/runtime/LogNote.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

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
    // The sample has four \par marks, and the last one, just before the closing brace, ends the
    // fourth paragraph without opening a fifth.
    ASSERT_EQ(doc.paragraphs.size(), 4u);
    EXPECT_EQ(doc.PlainText(), u"Caf\u00e9 bold both plain\nred \u20acuro\nlink\nunder gone\u2028next\tx");

    const SRichParagraph& first = doc.paragraphs[0];
    EXPECT_EQ(first.align, RICH_ALIGN_CENTRE);
    ASSERT_GE(first.runs.size(), 4u);
    EXPECT_EQ(first.runs[0].text, u"Caf\u00e9 ");
    EXPECT_FALSE(first.runs[0].bold);
    EXPECT_EQ(first.runs[0].face, u"Calibri");
    // \fs counts half points, so \fs22 is 11 point type.
    EXPECT_EQ(first.runs[0].halfPoints, 22);
    EXPECT_EQ(first.runs[1].text, u"bold ");
    EXPECT_TRUE(first.runs[1].bold);
    EXPECT_EQ(first.runs[2].text, u"both");
    EXPECT_TRUE(first.runs[2].bold && first.runs[2].italic);
    // Closing the \b group must bring back the formatting from before it: " plain" follows the
    // group and is not bold.
    EXPECT_FALSE(first.runs[3].bold);

    const SRichParagraph& second = doc.paragraphs[1];
    EXPECT_EQ(second.align, RICH_ALIGN_RIGHT);
    ASSERT_FALSE(second.runs.empty());
    EXPECT_FALSE(second.runs[0].autoColour);
    // The colour table starts with an empty entry, the automatic colour at index 0, so \cf1 means
    // the first real entry, red.
    EXPECT_EQ(second.runs[0].colour, RGB(255, 0, 0));
    EXPECT_EQ(second.runs[0].face, u"Times New Roman");
    EXPECT_EQ(second.runs[0].halfPoints, 28);

    const SRichParagraph& third = doc.paragraphs[2];
    // Exactly one run: neither the picture's hex digits nor the field's HYPERLINK instruction may
    // leave text, only the field's result "link".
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
    // Input that does not open with an RTF header is refused, not taken as plain text.
    EXPECT_FALSE(ReadRtf("plain text", doc));
}

// A hundred thousand groups are opened and never closed, which would exhaust the stack of a reader
// that recursed once per group without a limit. Only "start" is compared, so the fate of the "x"
// at the bottom is left open.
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
        // The result is ignored because the shortest prefixes are not RTF yet. From six characters
        // on, the prefix holds the whole "{\rtf1", and the document must then have at least one
        // paragraph.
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
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
    // pass the comparison.
    for (char ch : written)
        ASSERT_LT(static_cast<unsigned char>(ch), 0x80u) << "written RTF is 7-bit";
    SRichDocument again;
    ASSERT_TRUE(ReadRtf(written, again));
    ASSERT_EQ(again.paragraphs.size(), doc.paragraphs.size());
    EXPECT_EQ(again.PlainText(), doc.PlainText());
    for (std::size_t p = 0; p < doc.paragraphs.size(); ++p) {
        EXPECT_EQ(again.paragraphs[p].align, doc.paragraphs[p].align);
        // Asserted, not just expected, because the loop below indexes both run lists with the same
        // r.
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
    // The random number keeps test runs that share the temporary directory from overwriting each
    // other's file.
    const std::filesystem::path file = dir / ("written_" + std::to_string(std::random_device{}()) + ".rtf");
    {
        // The stream lives in its own block so that it is flushed and closed before unrtf opens
        // the file.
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
    // Only ASCII parts of the text are searched for, so the result does not hang on how unrtf
    // prints the accented letters.
    EXPECT_NE(output.find("Mercury intrusion"), std::string::npos) << output;
    EXPECT_NE(output.find("Second line"), std::string::npos) << output;
}

} // namespace

namespace {

// Notes the platform layer logs while it is alive.
class CLogNotes {
public:
    CLogNotes() {
        // The sink captures this, so it must be gone before notes is destroyed. The destructor's
        // body sees to that, since it runs before the members are destroyed. Nested instances have
        // to end in reverse order, as scopes do.
        m_previous =
            NPlatform::InstallLogNoteSink([this](std::u16string_view text) { notes.emplace_back(text); });
    }
    ~CLogNotes() { NPlatform::InstallLogNoteSink(std::move(m_previous)); }
    // A copy would hand the earlier sink back a second time, while the installed sink still wrote
    // to the first object.
    CLogNotes(const CLogNotes&) = delete;
    CLogNotes& operator=(const CLogNotes&) = delete;

    std::vector<std::u16string> notes;

private:
    NPlatform::TLogNoteSink m_previous;
};

SRichDocument ReadBack(const SRichDocument& doc) {
    SRichDocument again;
    // EXPECT_TRUE because ASSERT_TRUE returns without a value and cannot be used in a function
    // that returns one. After a failed read the caller still gets whatever was read.
    EXPECT_TRUE(ReadRtf(WriteRtf(doc), again));
    return again;
}

// Empty text gives a paragraph with no runs at all, not one with an empty run. The pointer is
// dereferenced, so it must not be null.
SRichParagraph Paragraph(const char16_t* text) {
    SRichParagraph paragraph;
    if (*text) {
        SRichRun run;
        run.text = text;
        paragraph.runs.push_back(run);
    }
    return paragraph;
}

} // namespace

TEST(RichTextRtfTest, EscapedBytesAreReadInTheirCodePage) {
    struct SCase {
        const char* rtf;
        const char16_t* text;
    };
    // The font case reads one byte, C0, three ways: as U+00C0 under character set 0, as U+0410
    // under 204, and as U+0154 under 1, which falls back to the document's code page 1250. In the
    // last case the group closes between the lead byte and "x", so "x" must not be taken as the
    // trail byte.
    const SCase cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'c1}", u"\u0410\u0411"},
        {"{\\rtf1\\ansi\\ansicpg1253 \\'c1}", u"\u0391"},
        {"{\\rtf1\\ansi\\ansicpg1252 \\'c0\\'80}", u"\u00c0\u20ac"},
        // Each font's character set picks its own code page; character set 1 is the document's.
        {"{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset204 Arial "
         "Cyr;}"
         "{\\f2\\fnil\\fcharset1 Any;}}\\f0\\'c0\\f1\\'c0\\f2\\'c0}",
         u"\u00c0\u0410\u0154"},
        // Two bytes for one character.
        {"{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0x}", u"\u3042x"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset128 Mincho;}}\\f0 \\'82\\'a0}", u"\u3042"},
        // A lead byte without its trail byte is no character.
        {"{\\rtf1\\ansi\\ansicpg932 \\'82}{x}", u"x"},
    };
    for (const SCase& c : cases) {
        SRichDocument doc;
        ASSERT_TRUE(ReadRtf(c.rtf, doc)) << c.rtf;
        EXPECT_EQ(doc.PlainText(), std::u16string(c.text)) << c.rtf;
    }
    SRichDocument named;
    // Escaped bytes in a font's name are decoded with that font's own character set, here 204,
    // though the document names no code page.
    ASSERT_TRUE(ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 \\'c0\\'c1;}}\\f0 x}", named));
    ASSERT_EQ(named.paragraphs[0].runs.size(), 1u);
    EXPECT_EQ(named.paragraphs[0].runs[0].face, u"\u0410\u0411");
}

TEST(RichTextRtfTest, UnknownCodePageReadsAsWindows1252WithANote) {
    CLogNotes log;
    SRichDocument doc;
    ASSERT_TRUE(ReadRtf("{\\rtf1\\ansi\\ansicpg12345 \\'c0\\'e9}", doc));
    EXPECT_EQ(doc.PlainText(), u"\u00c0\u00e9");
    // Two bytes are decoded with the unknown code page but only one note is logged, so the note is
    // not repeated for each byte.
    ASSERT_EQ(log.notes.size(), 1u);
    EXPECT_NE(log.notes[0].find(u"12345"), std::u16string::npos);
}

TEST(RichTextRtfTest, DefaultFaceRoundTripsByItsName) {
    SRichDocument doc;
    doc.defaultFace = u"Verdana";
    SRichParagraph paragraph = Paragraph(u"default ");
    SRichRun other;
    other.text = u"other";
    other.face = u"Courier New";
    paragraph.runs.push_back(other);
    doc.paragraphs.push_back(paragraph);
    const std::string written = WriteRtf(doc);
    EXPECT_EQ(written.find("Arial"), std::string::npos) << written;
    const SRichDocument again = ReadBack(doc);
    EXPECT_EQ(again.defaultFace, u"Verdana");
    ASSERT_EQ(again.paragraphs.size(), 1u);
    ASSERT_EQ(again.paragraphs[0].runs.size(), 2u);
    // The first run was written without a face of its own; on reading it carries the default
    // face's name explicitly.
    EXPECT_EQ(again.paragraphs[0].runs[0].face, u"Verdana");
    EXPECT_EQ(again.paragraphs[0].runs[1].face, u"Courier New");

    // A document that names no default face gets none back, and no stand-in name.
    SRichDocument unnamed;
    unnamed.paragraphs.push_back(Paragraph(u"text"));
    EXPECT_EQ(WriteRtf(unnamed).find("Arial"), std::string::npos);
    const SRichDocument unnamedAgain = ReadBack(unnamed);
    EXPECT_EQ(unnamedAgain.defaultFace, u"");
    ASSERT_EQ(unnamedAgain.paragraphs[0].runs.size(), 1u);
    EXPECT_EQ(unnamedAgain.paragraphs[0].runs[0].face, u"");
}

// Face names outside the code page are written as \uN with a stand-in and read back whole.
TEST(RichTextRtfTest, NonAsciiFaceNamesRoundTrip) {
    SRichDocument doc;
    doc.defaultFace = u"\u5B8B\u4F53";
    SRichParagraph paragraph = Paragraph(u"default ");
    SRichRun other;
    other.text = u"other";
    other.face = u"Caf\u00E9 \u0416";
    paragraph.runs.push_back(other);
    doc.paragraphs.push_back(paragraph);
    const SRichDocument again = ReadBack(doc);
    EXPECT_EQ(again.defaultFace, u"\u5B8B\u4F53") << WriteRtf(doc);
    ASSERT_EQ(again.paragraphs.size(), 1u);
    ASSERT_EQ(again.paragraphs[0].runs.size(), 2u);
    EXPECT_EQ(again.paragraphs[0].runs[1].face, u"Caf\u00E9 \u0416");
    // Another writer's table with two stand-ins after each character.
    SRichDocument read;
    ASSERT_TRUE(ReadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\uc2 \\u23435??\\u20307??;}}x}", read));
    EXPECT_EQ(read.defaultFace, u"\u5B8B\u4F53");
}

TEST(RichTextRtfTest, EmptyParagraphsRoundTripAtTheEndToo) {
    // Trailing empty paragraphs are the hard part, because a final \par can end the last paragraph
    // or stand for one more. {"a"} and {"a", ""} must therefore be written differently.
    const std::vector<std::vector<const char16_t*>> cases = {{u"a", u""}, {u"a", u"", u"b", u""}, {u""},
                                                             {u"", u""},  {u"a", u"", u""},       {u"a"}};
    for (const auto& texts : cases) {
        SRichDocument doc;
        for (const char16_t* text : texts)
            doc.paragraphs.push_back(Paragraph(text));
        const SRichDocument again = ReadBack(doc);
        EXPECT_EQ(again.paragraphs.size(), doc.paragraphs.size()) << WriteRtf(doc);
        EXPECT_EQ(again.PlainText(), doc.PlainText()) << WriteRtf(doc);
    }
    // A word processor's paragraph marks: the last empty paragraph is one of the text's.
    SRichDocument read;
    // The first \par ends "a" and the second ends an empty paragraph, which makes two. The line
    // breaks in the source are not text.
    ASSERT_TRUE(ReadRtf("{\\rtf1\\ansi a\\par\r\n\\par\r\n}", read));
    EXPECT_EQ(read.paragraphs.size(), 2u);
    // The same document is read into again while it still holds two paragraphs. A count of one
    // shows that ReadRtf replaces the old content and does not append to it.
    ASSERT_TRUE(ReadRtf("{\\rtf1\\ansi a\\par\r\n}", read));
    EXPECT_EQ(read.paragraphs.size(), 1u);
}
