#pragma once
// Rich text as paragraphs of formatted runs, and the RTF that rich-edit controls stream in and
// out: a reader for the subset report texts use (groups, font and colour tables, paragraph
// alignment, bold, italic, underline, strike-out, font, size, colour, \uN with \ucN, \'hh in
// the code page of the font's character set or of \ansicpg) that treats its input as data, and
// a writer of 7-bit RTF.
#include "platform/window/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

struct SRichRun {
    std::u16string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // Empty for the document's default face.
    std::u16string face;
    // Half points (\fs); 24 is 12 points.
    int halfPoints = 24;
    bool autoColour = true;
    COLORREF colour = 0;

    bool SameFormat(const SRichRun& other) const;
};

enum ERichAlign { RICH_ALIGN_LEFT = 0, RICH_ALIGN_CENTRE = 1, RICH_ALIGN_RIGHT = 2, RICH_ALIGN_JUSTIFY = 3 };

struct SRichParagraph {
    int align = RICH_ALIGN_LEFT;
    std::vector<SRichRun> runs;
};

struct SRichDocument {
    std::vector<SRichParagraph> paragraphs;
    // The face of the document's default font (\\deff), by its own name; empty when not known.
    std::u16string defaultFace;
    // Paragraphs joined by "\n"; a line break inside a paragraph is U+2028.
    std::u16string PlainText() const;
};

// Reads RTF, one byte per character. Embedded objects, pictures and binary data are skipped by
// their extent, field instructions are not run (the field's shown result is kept), and group
// nesting and parameters are bounded; a malformed or cut-off text gives what was read up to
// there. A code page the toolkit's codecs do not offer is read as Windows-1252, with a note in the
// log. A last paragraph is kept when a paragraph mark ends it, even without text. False when the
// text does not start as RTF.
bool ReadRtf(std::string_view rtf, SRichDocument& out);
// 7-bit RTF: characters outside ASCII as \uN with a "?" fallback; font 0 is the default face.
// A last paragraph without text is ended by a paragraph mark so that it reads back.
std::string WriteRtf(const SRichDocument& document);
