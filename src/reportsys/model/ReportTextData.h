#pragma once
// A text item of a report type: a title, a caption, a note or a block of plain or rich text, in
// the item's font with its alignment and layout options.
#include "reportsys/model/ReportDataItemBase.h"
#include "reportsys/model/ReportVersionCtrl.h"
#include "reportsys/style/ReportFontStyle.h"

class CReportTextData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    static constexpr WORD kRecordMark = 0x1D03;
    static constexpr WORD kRecordVersion = 16;

    enum ELayoutFlag : BYTE {
        kAlignMask = 0x03,
        kAutoVScroll = 0x04,
        kAutoHScroll = 0x08,
        kAutoHeight = 0x10,
        kReadOnly = 0x20,
        kWholeTextFormat = 0x40,
    };
    enum EAlignment : BYTE { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2, kAlignKeep = 3 };

    CReportTextData();
    ~CReportTextData() override = default;

    // The common part, then the text body. A body newer than this reader fails without changing
    // the item.
    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;
    void WriteXml(CXmlTextWriter& xml) const override;
    // The text (the RTF itself for rich text) in one cell.
    SXlsExtent WriteXls(IXlsCellSink& sink, int row, int column) const override;
    WORD GetReadVersion() const { return CReportVersionCtrl::GetReadVersion(); }

    // Stores a plain text (the plain-text flag becomes 1).
    void SetText(const CStr& text);
    const CStr& GetText() const { return m_text; }
    bool IsPlainText() const { return m_plainText != 0; }
    // Rich text in RTF, shown with its own formatting.
    void SetRichText(const CStr& rtf);

    void SetFont(const ReportFontStyle& font);
    const ReportFontStyle& GetFont() const { return m_font; }

    void SetAlignLeft() { SetAlignment(kAlignLeft); }
    // Centred.
    void SetLayoutFlags() { SetAlignment(kAlignCentre); }
    void SetAlignRight() { SetAlignment(kAlignRight); }
    BYTE GetAlignment() const { return static_cast<BYTE>(m_layoutFlags & kAlignMask); }
    void SetAutoHeight(bool on) { SetOption(kAutoHeight, on); }
    void SetWholeTextFormat(bool on) { SetOption(kWholeTextFormat, on); }
    BYTE GetLayoutFlags() const { return m_layoutFlags; }

    // Keeps the width and makes the item high enough for that many lines of its font.
    void SetHeightForLines(WORD lines);
    // The height in 1/100 inch of that many lines of a font of the given size.
    static int HeightForLines(std::int32_t size, WORD lines);

private:
    void SetAlignment(BYTE alignment);
    void SetOption(BYTE flag, bool on);

    BYTE m_layoutFlags = kAutoVScroll | kAutoHScroll;
    DWORD m_plainText = 1;
    CStr m_text;
    ReportFontStyle m_font;
};
