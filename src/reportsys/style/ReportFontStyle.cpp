/*
 * Turns a report font, either its own style or a reference into the shared default table, into a
 * rich-text format, a logical font or a device selection, and stores it in reports. Each
 * conversion first makes sure the table was loaded, then takes face, size and effects from
 * Resolved. SelectInto builds on ToLogFont and keeps the made font and the device's old font and
 * colour until RestoreFrom puts them back.
 */
#include "reportsys/style/ReportFontStyle.h"

#include "core/data/ByteStream.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/WinConst.h"
#include "reportsys/style/FontStyleTable.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <string>

namespace {

constexpr int kFallbackPixelsPerInch = 96;
constexpr std::int32_t kDefaultSize = 13;
constexpr int kTwipsPerInch = 1440;
constexpr LONG kBoldWeight = 700;

// At most 31 characters, so that the terminator fits.
void CopyFace(const CStr& face, WCHAR (&target)[LF_FACESIZE]) {
    std::fill(std::begin(target), std::end(target), WCHAR{0});
    const std::size_t n = std::min<std::size_t>(face.Value().size(), LF_FACESIZE - 1);
    std::copy_n(face.Value().begin(), n, target);
}

} // namespace

bool SReportStyle::WriteRecord(std::ostream& os) const {
    std::string narrow = NPlatform::Utf16ToCp1252(face.Value());
    // Pads a short face with zeros and cuts a long one, so the field is exactly 32 bytes; a face
    // that fills it has no terminator.
    narrow.resize(kFaceBytes, '\0');
    os.write(narrow.data(), static_cast<std::streamsize>(kFaceBytes));
    NStream::Write(os, size);
    NStream::Write(os, reserved);
    NStream::Write(os, angle);
    NStream::Write(os, red);
    NStream::Write(os, green);
    NStream::Write(os, blue);
    NStream::Write(os, effects);
    return static_cast<bool>(os);
}

bool SReportStyle::ReadRecord(std::istream& is) {
    SReportStyle read;
    read.face.ReadNarrow(is, static_cast<int>(kFaceBytes));
    NStream::Read(is, read.size);
    NStream::Read(is, read.reserved);
    NStream::Read(is, read.angle);
    NStream::Read(is, read.red);
    NStream::Read(is, read.green);
    NStream::Read(is, read.blue);
    NStream::Read(is, read.effects);
    if (!is)
        return false;
    *this = std::move(read);
    return true;
}

ReportFontStyle::ReportFontStyle(const ReportFontStyle& other)
    : style(other.style), useDefault(other.useDefault), styleIndex(other.styleIndex) {}

// The target's own open selection is left alone, so its RestoreFrom still works after the
// assignment.
ReportFontStyle& ReportFontStyle::operator=(const ReportFontStyle& other) {
    style = other.style;
    useDefault = other.useDefault;
    styleIndex = other.styleIndex;
    return *this;
}

ReportFontStyle::~ReportFontStyle() = default;

void ReportFontStyle::InitDefault() {
    style = SReportStyle{};
    style.face = CStr(std::u16string(kReportDefaultFace));
    style.size = kDefaultSize;
    style.effects = REPORT_FONT_AUTOCOLOR;
    // A new font therefore shows table entry 0; the face and size set above count only once
    // useDefault is 0.
    useDefault = 1;
    styleIndex = 0;
}

// Leaves useDefault as it is: while the font refers to a valid default style, the new face and
// size are stored but not shown.
void ReportFontStyle::SetFace(const CStr& face, std::int32_t size, std::int32_t reserved) {
    style.face = face;
    style.size = size;
    style.reserved = reserved;
    style.effects |= REPORT_FONT_AUTOCOLOR;
}

const SReportStyle& ReportFontStyle::Resolved() const {
    if (useDefault == 0 || styleIndex >= kStyleCount)
        return style;
    return FontStyleTable()[styleIndex];
}

COLORREF ReportFontStyle::GetColor() const {
    return Resolved().GetColor();
}

void ReportFontStyle::ToCharFormat(SRichCharFormat& format) const {
    EnsureFontStyleTable();
    const SReportStyle& s = Resolved();
    format = SRichCharFormat{};
    format.cbSize = sizeof(SRichCharFormat);
    // The mask names the effects whether they are on or off, so that applying the format also
    // clears those the font lacks.
    format.dwMask = SRichCharFormat::kMaskSize | SRichCharFormat::kMaskFace | SRichCharFormat::kMaskBold |
                    SRichCharFormat::kMaskItalic | SRichCharFormat::kMaskUnderline |
                    SRichCharFormat::kMaskStrikeOut | SRichCharFormat::kMaskProtected;
    if (s.effects & REPORT_FONT_AUTOCOLOR) {
        format.dwEffects |= SRichCharFormat::kEffectAutoColor;
    } else {
        format.dwMask |= SRichCharFormat::kMaskColor;
        format.crTextColor = s.GetColor();
    }
    // The five effect bits have the rich-text format's own values.
    format.dwEffects |= s.effects & (REPORT_FONT_BOLD | REPORT_FONT_ITALIC | REPORT_FONT_UNDERLINE |
                                     REPORT_FONT_STRIKEOUT | REPORT_FONT_PROTECTED);
    CopyFace(s.face, format.szFaceName);
    // Hundredths of an inch to twips, rounded down: size 13 gives 13 * 1440 / 100 = 187.
    format.yHeight = s.size * kTwipsPerInch / 100;
}

void ReportFontStyle::ToLogFont(int pixelsPerInchY, LOGFONT& font) const {
    EnsureFontStyleTable();
    const SReportStyle& s = Resolved();
    font = LOGFONT{};
    // A negative height asks GDI for the character height without internal leading. Size 13 at 96
    // pixels per inch gives 1248 / 100, so -12.
    font.lfHeight = -(pixelsPerInchY * s.size / 100);
    font.lfWidth = 0;
    font.lfEscapement = style.angle;
    font.lfOrientation = style.angle;
    font.lfWeight = (s.effects & REPORT_FONT_BOLD) ? kBoldWeight : 0;
    font.lfItalic = (s.effects & REPORT_FONT_ITALIC) ? 1 : 0;
    font.lfUnderline = (s.effects & REPORT_FONT_UNDERLINE) ? 1 : 0;
    font.lfStrikeOut = (s.effects & REPORT_FONT_STRIKEOUT) ? 1 : 0;
    CopyFace(s.face, font.lfFaceName);
}

void ReportFontStyle::ToLogFont(CDC* dc, LOGFONT& font) const {
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : kFallbackPixelsPerInch;
    ToLogFont(dpi > 0 ? dpi : kFallbackPixelsPerInch, font);
}

void ReportFontStyle::SelectInto(CDC* dc) {
    if (!dc)
        return;
    // A selection left open would otherwise leak its font; give the device its old one back first.
    if (m_selectedFont)
        RestoreFrom(dc);
    LOGFONT logFont;
    ToLogFont(dc, logFont);
    // The font has to outlive its selection, so the object keeps it rather than this call.
    m_selectedFont = std::make_unique<CFont>();
    m_selectedFont->CreateFontIndirect(&logFont);
    m_previousFont = dc->SelectObject(m_selectedFont.get());
    // Comes after ToLogFont, which has loaded the table that GetColor reads.
    m_previousColour = dc->SetTextColor(GetColor());
}

void ReportFontStyle::RestoreFrom(CDC* dc) {
    if (!dc || !m_selectedFont)
        return;
    dc->SetTextColor(m_previousColour);
    // The old font goes back before the made one is destroyed, because GDI cannot delete a font
    // while a device context has it selected.
    if (m_previousFont)
        dc->SelectObject(m_previousFont);
    m_selectedFont.reset();
    m_previousFont = nullptr;
}

bool ReportFontStyle::Write(std::ostream& os) const {
    style.WriteRecord(os);
    NStream::Write(os, static_cast<BYTE>(useDefault & 0xFF));
    NStream::Write(os, styleIndex);
    return static_cast<bool>(os);
}

bool ReportFontStyle::Read(std::istream& is) {
    SReportStyle read;
    BYTE flag = 0;
    WORD index = 0;
    if (!read.ReadRecord(is) || !NStream::Read(is, flag) || !NStream::Read(is, index))
        return false;
    style = std::move(read);
    // Only the low byte is in the stream; the upper one keeps its value in memory.
    useDefault = static_cast<WORD>((useDefault & 0xFF00) | flag);
    styleIndex = index;
    return true;
}

std::int32_t ReportSizeFromHeight(int pixelsPerInch, LONG height) {
    const int d = pixelsPerInch > 0 ? pixelsPerInch : kFallbackPixelsPerInch;
    const auto h = static_cast<std::int64_t>(height);
    // Both divisions truncate towards zero, so this first guess can be too small in magnitude; the
    // loops step it until ToLogFont's formula meets the height. For -12 at 96: -1200 / 96 gives
    // -12, which leads back to -11, so r moves to -13, which gives -12, and the size is 13.
    std::int64_t r = h * 100 / d;
    while (d * r / 100 > h)
        --r;
    while (d * r / 100 < h)
        ++r;
    return static_cast<std::int32_t>(-r);
}
