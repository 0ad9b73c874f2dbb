/*
 * Stores, loads and edits one text item and works out its height from a line count. Write and Read
 * must take the body in the same order: layout flags, plain-text flag, text, font. The setters for
 * text, font and layout store the new value first and then call Raise; Read stores without it.
 */
#include "reportsys/model/ReportTextData.h"

#include "core/data/ByteStream.h"

#include <istream>
#include <ostream>

CReportTextData::CReportTextData()
    : CReportDataItemBase(REPORT_ITEM_TEXT), CReportVersionCtrl(kRecordMark, kRecordVersion) {
    m_font.useDefault = 1;
    m_font.styleIndex = 1;
}

bool CReportTextData::Write(std::ostream& os) const {
    WriteCommonPart(os);
    NStream::Write(os, GetRecordMark());
    NStream::Write(os, GetRecordVersion());
    NStream::Write(os, m_layoutFlags);
    NStream::Write(os, m_plainText);
    m_text.Write(os);
    m_font.Write(os);
    return static_cast<bool>(os);
}

bool CReportTextData::Read(std::istream& is) {
    WORD version = 0;
    // Every known version has this layout.
    if (!ReadCommonPartAndKnownVersion(is, version, kRecordVersion))
        return false;
    // The body goes into locals and the members are set after the stream check, so a body cut
    // short leaves flags, text and font as they were.
    BYTE flags = 0;
    DWORD plain = 0;
    CStr text;
    ReportFontStyle font;
    NStream::Read(is, flags);
    NStream::Read(is, plain);
    text.Read(is);
    font.Read(is);
    if (!is)
        return false;
    SetReadVersion(version);
    m_layoutFlags = flags;
    m_plainText = plain;
    m_text = std::move(text);
    m_font = font;
    return true;
}

SXlsExtent CReportTextData::WriteXls(IXlsCellSink& sink, int row, int column) const {
    if (!m_text.IsEmpty())
        sink.WriteText(row, column, m_text);
    return {1, 1};
}

void CReportTextData::SetText(const CStr& text) {
    m_plainText = 1;
    m_text = text;
    Raise(REPORT_CHANGE_CONTENT);
}

void CReportTextData::SetRichText(const CStr& rtf) {
    m_plainText = 0;
    m_text = rtf;
    Raise(REPORT_CHANGE_CONTENT);
}

void CReportTextData::SetFont(const ReportFontStyle& font) {
    m_font = font;
    Raise(REPORT_CHANGE_REREAD);
}

void CReportTextData::SetAlignment(BYTE alignment) {
    // Replaces just the two alignment bits: the initial flags 0x0C with alignment 2 become 0x0E.
    m_layoutFlags = static_cast<BYTE>((m_layoutFlags & ~kAlignMask) | (alignment & kAlignMask));
    Raise(REPORT_CHANGE_STRUCTURE);
}

void CReportTextData::SetOption(BYTE flag, bool on) {
    m_layoutFlags = static_cast<BYTE>(on ? (m_layoutFlags | flag) : (m_layoutFlags & ~flag));
    Raise(REPORT_CHANGE_COLUMN);
}

int CReportTextData::HeightForLines(std::int32_t size, WORD lines) {
    const double s = size;
    // Line spacing of small report fonts, fitted to how they are drawn; large ones take 1.25.
    const double k = s > 15 ? 1.25 : 0.0313 * s * s - 0.0008 * s * s * s - 0.42 * s + 3.3289;
    // Size 10 gives k = 1.4589, so two lines need (14.589 + 8) * 2 = 45.178, which becomes 45; the
    // 0.5 makes the cast round.
    return static_cast<int>((k * s + 8) * lines + 0.5);
}

void CReportTextData::SetHeightForLines(WORD lines) {
    // The right edge belongs to the item, hence the + 1: left 0 and right 99 make a width of 100.
    const RECT& rect = GetRect();
    SetSize(rect.right - rect.left + 1, HeightForLines(m_font.Resolved().size, lines), true);
}
