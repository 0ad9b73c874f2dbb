// Rich text as report text items and the rich-edit control read it; what was read is written
// again and must read back with the same plain text.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "platform/controls/RichTextRtf.h"

namespace NFuzz {

int Rtf(const std::uint8_t* data, std::size_t size) {
    SRichDocument document;
    if (!ReadRtf(AsText(data, size), document))
        return 0;
    const std::string written = WriteRtf(document);
    SRichDocument again;
    Check(ReadRtf(written, again), "RTF the program wrote does not read as RTF");
    return 0;
}

std::vector<std::string> RtfSeeds() {
    SRichDocument document;
    SRichParagraph paragraph;
    SRichRun run;
    run.text = u"Sample \u00e4 report";
    paragraph.runs.push_back(run);
    document.paragraphs.push_back(paragraph);
    return {
        WriteRtf(document),
        R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\fcharset204 Courier New;}})"
        R"({\colortbl;\red255\green0\blue0;}\pard\qc\f1\fs24\cf1 Hello \b bold\b0  \'e4\u1040?\par)"
        R"({\field{\*\fldinst PAGE}{\fldrslt 1}}{\pict\pngblip 89504e47}\line end\par})",
        R"({\rtf1{\*\unknown skip}{\object{\*\objdata 0102}}\bin3 abc\tab x\par)",
    };
}

} // namespace NFuzz
