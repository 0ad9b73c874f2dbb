#pragma once
// The rich-edit control: formatted text with character formats (face, size in twips, colour,
// bold, italic, underline, strike-out) for the selection, the word at the caret, the whole text
// or the default, paragraph alignment, selection, the lines as the control breaks them, undo,
// the clipboard, read-only, the automatic-scroll options, EN_CHANGE to the parent, rendering
// into a rectangle of another device context (for printing), and RTF or plain text streamed in
// and out.
#include "platform/controls/CharFormatFields.h"
#include "platform/controls/RichTextRtf.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/Wnd.h"

#include <string>

constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFM_EFFECTS = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR;
constexpr DWORD CFE_BOLD = 0x00000001;
constexpr DWORD CFE_ITALIC = 0x00000002;
constexpr DWORD CFE_UNDERLINE = 0x00000004;
constexpr DWORD CFE_STRIKEOUT = 0x00000008;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

constexpr UINT SCF_DEFAULT = 0x0000;
constexpr UINT SCF_SELECTION = 0x0001;
constexpr UINT SCF_WORD = 0x0002;
constexpr UINT SCF_ALL = 0x0004;

constexpr DWORD PFM_ALIGNMENT = 0x00000008;
constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;
constexpr WORD PFA_JUSTIFY = 4;

constexpr DWORD ECO_AUTOVSCROLL = 0x00000040;
constexpr DWORD ECO_AUTOHSCROLL = 0x00000080;
constexpr DWORD ECO_READONLY = 0x00000800;
constexpr UINT ECOOP_SET = 1;
constexpr UINT ECOOP_OR = 2;
constexpr UINT ECOOP_AND = 3;
constexpr UINT ECOOP_XOR = 4;

constexpr UINT SF_TEXT = 0x0001;
constexpr UINT SF_RTF = 0x0002;

struct CHARFORMAT2W : SCharFormatFields {
    CHARFORMAT2W() { cbSize = sizeof(CHARFORMAT2W); }
    WORD wWeight = 0;
};
using CHARFORMAT = CHARFORMAT2W;

struct PARAFORMAT {
    UINT cbSize = sizeof(PARAFORMAT);
    DWORD dwMask = 0;
    WORD wNumbering = 0;
    WORD wEffects = 0;
    LONG dxStartIndent = 0;
    LONG dxRightIndent = 0;
    LONG dxOffset = 0;
    WORD wAlignment = 0;
};

class CDC;

class CRichEditCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Format of the selection (or the insertion format without one), the word at the caret, the
    // whole text, or the default for new text.
    BOOL SetSelectionCharFormat(const CHARFORMAT2W& format);
    BOOL SetWordCharFormat(const CHARFORMAT2W& format);
    BOOL SetCharFormatAll(const CHARFORMAT2W& format);
    BOOL SetDefaultCharFormat(const CHARFORMAT2W& format);
    // The format at the selection's start; the mask tells which parts hold for all of it.
    DWORD GetSelectionCharFormat(CHARFORMAT2W& format) const;
    DWORD GetDefaultCharFormat(CHARFORMAT2W& format) const;
    // The paragraphs of the selection.
    BOOL SetParaFormat(const PARAFORMAT& format);
    DWORD GetParaFormat(PARAFORMAT& format) const;

    // Character positions; end -1 is the end of the text.
    void SetSel(long start, long end);
    void GetSel(long& start, long& end) const;
    std::u16string GetSelText() const;
    void ReplaceSel(std::u16string_view text);

    // The lines as the control breaks them at its present width.
    int GetLineCount() const;
    int LineIndex(int line) const;
    int LineLength(int charIndex) const;
    std::u16string GetLine(int line) const;
    // The height of the laid-out content in pixels.
    int GetContentHeight() const;

    BOOL CanUndo() const;
    BOOL Undo();
    void Cut();
    void Copy();
    void Paste();
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    DWORD GetOptions() const;
    void SetOptions(UINT operation, DWORD flags);

    // Draws the text from the character `first` into the rectangle of the target context
    // (device pixels at the target's resolution); answers the first character that did not fit.
    long FormatRange(CDC* target, const RECT& rect, long first);

    // The whole content as RTF (7-bit, one byte per character) or plain text; streaming in
    // replaces the content. Streaming in RTF that does not read fails and keeps the content.
    std::string StreamOut(UINT format) const;
    BOOL StreamIn(UINT format, std::string_view data);
    // The document form of the content, for callers that work on runs.
    SRichDocument GetDocument() const;
    void SetDocument(const SRichDocument& document);
};
