#pragma once
// The font of every report text: a face, a size in 1/100 inch, an angle, a colour and effects,
// or a reference to one of the ten program-wide default styles. Faces keep their stored names
// ("Microsoft Sans Serif"); the window layer's one substitution table picks the face that is
// installed when a font is made.
#include "core/text/Str.h"
#include "platform/controls/CharFormatFields.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

// The face given to new fonts and to the built-in default styles.
inline constexpr const char16_t* kReportDefaultFace = u"Microsoft Sans Serif";

enum EReportFontEffect : BYTE {
    REPORT_FONT_BOLD = 0x01,
    REPORT_FONT_ITALIC = 0x02,
    REPORT_FONT_UNDERLINE = 0x04,
    REPORT_FONT_STRIKEOUT = 0x08,
    REPORT_FONT_PROTECTED = 0x10,
    // The colour bytes are not used by the rich-text format.
    REPORT_FONT_AUTOCOLOR = 0x20,
};

// The part a default style holds. Its record is 48 bytes: the face as 32 bytes of 8-bit text,
// size, reserved and angle as i32, then red, green, blue and the effects.
struct SReportStyle {
    static constexpr std::size_t kRecordSize = 48;
    static constexpr std::size_t kFaceBytes = 32;

    CStr face;
    std::int32_t size = 0;
    std::int32_t reserved = 0;
    // Tenths of a degree.
    std::int32_t angle = 0;
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    BYTE effects = 0;

    COLORREF GetColor() const { return RGB(red, green, blue); }
    bool WriteRecord(std::ostream& os) const;
    bool ReadRecord(std::istream& is);
};

// The rich-text character format a report font gives (the fields of the rich-edit control's).
struct SRichCharFormat : SCharFormatFields {
    static constexpr DWORD kMaskBold = 0x00000001;
    static constexpr DWORD kMaskItalic = 0x00000002;
    static constexpr DWORD kMaskUnderline = 0x00000004;
    static constexpr DWORD kMaskStrikeOut = 0x00000008;
    static constexpr DWORD kMaskProtected = 0x00000010;
    static constexpr DWORD kMaskFace = 0x20000000;
    static constexpr DWORD kMaskColor = 0x40000000;
    static constexpr DWORD kMaskSize = 0x80000000;
    static constexpr DWORD kEffectAutoColor = 0x40000000;
};

class ReportFontStyle {
public:
    // The stream form inside report files: the style record, a use-default byte, a u16 index.
    static constexpr std::size_t kStreamSize = SReportStyle::kRecordSize + 3;
    static constexpr WORD kStyleCount = 10;

    ReportFontStyle() { InitDefault(); }
    // Copies the font, not a device selection in progress.
    ReportFontStyle(const ReportFontStyle& other);
    ReportFontStyle& operator=(const ReportFontStyle& other);
    ~ReportFontStyle();

    // "Microsoft Sans Serif", 13, automatic colour, default style 0.
    void InitDefault();
    // Face, size and reserved, and the automatic-colour effect; the rest stays.
    void SetFace(const CStr& face, std::int32_t size, std::int32_t reserved);

    SReportStyle style;
    WORD useDefault = 1;
    WORD styleIndex = 0;

    // The default style of the index while use default is set, else the font's own part. An index
    // outside the table (a damaged file) falls back on the own part.
    const SReportStyle& Resolved() const;
    // The resolved colour, whatever the automatic-colour effect says.
    COLORREF GetColor() const;
    void ToCharFormat(SRichCharFormat& format) const;
    // The font for a device of the given vertical pixels per inch. The angle is the font's own.
    void ToLogFont(int pixelsPerInchY, LOGFONT& font) const;
    void ToLogFont(CDC* dc, LOGFONT& font) const;

    // Each SelectInto is paired with a RestoreFrom on the same device.
    void SelectInto(CDC* dc);
    void RestoreFrom(CDC* dc);

    bool Write(std::ostream& os) const;
    bool Read(std::istream& is);

private:
    std::unique_ptr<CFont> m_selectedFont;
    CFont* m_previousFont = nullptr;
    COLORREF m_previousColour = 0;
};

// The report size (1/100 inch) of a font height a font dialog returned, for a device of d pixels
// per inch; it survives the way back through ToLogFont.
std::int32_t ReportSizeFromHeight(int pixelsPerInch, LONG height);
