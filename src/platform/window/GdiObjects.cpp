/*
 * Implements the drawing objects and their translation to Qt. Create calls record values or build
 * a Qt region or image, and most can be repeated on the same object to replace its contents. Fonts
 * stay LOGFONT records until ToQFont turns them into a QFont, mapping the face name on the way. A
 * bitmap also knows the context it is selected into, and has that context let go before its image
 * is replaced or dropped.
 */
#include "platform/window/GdiObjects.h"

#include "platform/runtime/TextCodec.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/IconsNative.h"
#include "platform/window/WndNative.h"

#include <QFontMetrics>
#include <QImage>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

constexpr int kScreenDpi = 96;
constexpr int kDefaultPointSize10 = 80;
constexpr const char16_t* kSansFace = u"DejaVu Sans";
constexpr const char16_t* kMonoFace = u"DejaVu Sans Mono";
constexpr const char16_t* kSerifFace = u"DejaVu Serif";

// Clears the whole array first, since SameFont compares every element, including those after the
// terminator. A null face gives an empty name, and at most 31 characters are copied.
void CopyFace(WCHAR (&target)[LF_FACESIZE], const WCHAR* face) {
    std::fill(std::begin(target), std::end(target), u'\0');
    if (!face)
        return;
    for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i)
        target[i] = face[i];
}

// Pixel size of a font whose cell (ascent + descent) is cellHeight pixels.
int PixelSizeForCell(const QString& family, int cellHeight) {
    QFont probe(family);
    // Measures the family at 100 pixels and scales in proportion. If the probe is 116 pixels high,
    // a cell of 16 gives 1600 / 116, rounded to 14.
    probe.setPixelSize(100);
    const int probeHeight = QFontMetrics(probe).height();
    if (probeHeight <= 0)
        return cellHeight;
    return std::max(1, static_cast<int>(std::lround(cellHeight * 100.0 / probeHeight)));
}

} // namespace

BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
    m_style = style;
    m_width = width;
    m_colour = colour;
    m_created = true;
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) {
    // Every field is set anew, because the brush may have been hollow or hatched before.
    m_colour = colour;
    m_hollow = false;
    m_hatch = -1;
    m_created = true;
    return TRUE;
}

BOOL CBrush::CreateHollowBrush() {
    m_hollow = true;
    m_hatch = -1;
    m_created = true;
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF colour) {
    // An unknown pattern is refused before anything changes, so the brush keeps its former state.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return FALSE;
    m_colour = colour;
    m_hollow = false;
    m_hatch = hatch;
    m_created = true;
    return TRUE;
}

// ---- regions ----

CRgn::CRgn() : m_impl(std::make_unique<SImpl>()) {}

CRgn::~CRgn() = default;

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    // The two-corner QRect includes both corners, while right and bottom are exclusive here, hence
    // the minus one: left 0 and right 10 cover columns 0 to 9. Corners given in reverse order are
    // swapped.
    m_impl->region = QRegion(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized());
    m_created = true;
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
    // This QRect form takes a width and height, so the exclusive edges need no adjustment.
    m_impl->region = QRegion(QRect(left, top, right - left, bottom - top), QRegion::Ellipse);
    m_created = true;
    return TRUE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // Fewer than three points enclose no area; the region then stays as it was.
    if (!points || count < 3)
        return FALSE;
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    // Any mode other than WINDING fills by the odd-even rule.
    m_impl->region = QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    m_created = true;
    return TRUE;
}

// RGN_COPY ignores the second region, so it may be null. This region may itself be an operand,
// because each Qt operation builds its result before the assignment. On ERROR_REGION the old
// region remains.
int CRgn::CombineRgn(const CRgn* first, const CRgn* second, int mode) {
    if (!first || (mode != RGN_COPY && !second))
        return ERROR_REGION;
    const QRegion& a = first->m_impl->region;
    switch (mode) {
    case RGN_AND:
        m_impl->region = a.intersected(second->m_impl->region);
        break;
    case RGN_OR:
        m_impl->region = a.united(second->m_impl->region);
        break;
    case RGN_XOR:
        m_impl->region = a.xored(second->m_impl->region);
        break;
    case RGN_DIFF:
        m_impl->region = a.subtracted(second->m_impl->region);
        break;
    case RGN_COPY:
        m_impl->region = a;
        break;
    default:
        return ERROR_REGION;
    }
    m_created = true;
    const QRegion& result = m_impl->region;
    // The kind follows from the number of rectangles Qt needs: none is NULLREGION, one is
    // SIMPLEREGION, and two separate rectangles make COMPLEXREGION.
    return result.isEmpty() ? NULLREGION : result.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL CRgn::PtInRegion(int x, int y) const {
    return m_impl->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

int CRgn::GetRgnBox(RECT* rect) const {
    if (!rect)
        return ERROR_REGION;
    // QRect::right() names the last column inside, so the exclusive edges are computed as left
    // plus width and top plus height. An empty region gives all zeros.
    const QRect box = m_impl->region.boundingRect();
    *rect = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    const QRegion& region = m_impl->region;
    return region.isEmpty() ? NULLREGION : region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL CRgn::OffsetRgn(int dx, int dy) {
    m_impl->region.translate(dx, dy);
    return TRUE;
}

BOOL CRgn::DeleteObject() {
    // Emptied rather than freed, so that the object can be created again.
    m_impl->region = QRegion();
    return CGdiObject::DeleteObject();
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font) {
    if (!font)
        return FALSE;
    m_logFont = *font;
    // Forces a terminator, as ToQFont reads the name up to the first zero.
    m_logFont.lfFaceName[LF_FACESIZE - 1] = u'\0';
    m_created = true;
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointSize10, const WCHAR* faceName, CDC*) {
    LOGFONT font;
    // Holds tenths of a point for the moment; CreatePointFontIndirect turns it into pixels.
    font.lfHeight = pointSize10;
    CopyFace(font.lfFaceName, faceName);
    return CreatePointFontIndirect(&font);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC*) {
    if (!font)
        return FALSE;
    LOGFONT pixels = *font;
    // The minus marks a character height rather than a cell height: 80 tenths become 11 pixels,
    // stored as -11.
    pixels.lfHeight = -PointsToPixels(font->lfHeight);
    return CreateFontIndirect(&pixels);
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const WCHAR* faceName) {
    LOGFONT font;
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfUnderline = underline;
    font.lfStrikeOut = strikeOut;
    font.lfCharSet = charSet;
    font.lfOutPrecision = outPrecision;
    font.lfClipPrecision = clipPrecision;
    font.lfQuality = quality;
    font.lfPitchAndFamily = pitchAndFamily;
    CopyFace(font.lfFaceName, faceName);
    return CreateFontIndirect(&font);
}

int CFont::GetLogFont(LOGFONT* font) const {
    // A font never created, or deleted since, answers 0 and leaves the caller's record untouched;
    // otherwise the size of the record is returned.
    if (!font || !m_created)
        return 0;
    *font = m_logFont;
    return static_cast<int>(sizeof(LOGFONT));
}

CBitmap::CBitmap() : m_impl(std::make_unique<SImpl>()) {}

CBitmap::~CBitmap() {
    // The context must let go now, or it would go on pointing at a destroyed bitmap.
    if (m_selectedInto)
        m_selectedInto->ReleaseBitmap(this);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    // Checked before the release, so a refused size leaves the old image and its selection in
    // place.
    if (width <= 0 || height <= 0)
        return FALSE;
    // The context drawing into the old image lets go of it and takes the new one.
    CDC* selectedInto = m_selectedInto;
    // Released before the image is replaced, so the context is not drawing into the old one
    // meanwhile. The local pointer remembers which context to select into again afterwards.
    if (selectedInto)
        selectedInto->ReleaseBitmap(this);
    m_impl->image = QImage(width, height, QImage::Format_RGB32);
    m_impl->image.fill(Qt::white);
    m_impl->monochrome = false;
    m_created = true;
    if (selectedInto)
        selectedInto->SelectObject(this);
    return TRUE;
}

BOOL CBitmap::LoadBitmap(UINT id) {
    QImage image = NPlatform::LoadResourceImage(id, u"BITMAP");
    if (image.isNull())
        return FALSE;
    // Only reached once the resource has loaded; a missing one leaves the bitmap and its context
    // alone.
    CDC* selectedInto = m_selectedInto;
    if (selectedInto)
        selectedInto->ReleaseBitmap(this);
    // Taken from the loaded picture, since the stored copy has 32 bits per pixel and no longer
    // shows it.
    m_impl->monochrome = image.depth() == 1;
    m_impl->image = image.convertToFormat(QImage::Format_RGB32);
    m_created = true;
    if (selectedInto)
        selectedInto->SelectObject(this);
    return TRUE;
}

BOOL CBitmap::DeleteObject() {
    // The context lets go while the image still exists.
    if (m_selectedInto)
        m_selectedInto->ReleaseBitmap(this);
    m_impl->image = QImage();
    m_impl->monochrome = false;
    return CGdiObject::DeleteObject();
}

CSize CBitmap::GetSize() const {
    return {m_impl->image.width(), m_impl->image.height()};
}

COLORREF CBitmap::GetPixel(int x, int y) const {
    // Also covers a bitmap without an image, where no coordinate is valid.
    if (!m_impl->image.valid(x, y))
        return CLR_INVALID;
    return NPlatform::FromQColor(QColor(m_impl->image.pixel(x, y)));
}

bool CBitmap::SavePng(const std::string& path) const {
    return !m_impl->image.isNull() && m_impl->image.save(QString::fromStdString(path), "PNG");
}

COLORREF GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT:
        return RGB(0, 120, 215);
    case COLOR_3DFACE:
        return RGB(240, 240, 240);
    case COLOR_3DSHADOW:
        return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
        return RGB(109, 109, 109);
    // The desktop's dark shadow (index 21) is a neutral grey, not black: the empty MDI area is
    // painted with it.
    case 21:
        return RGB(105, 105, 105);
    // Black is the answer for every index not listed, including COLOR_WINDOWTEXT.
    default:
        return RGB(0, 0, 0);
    }
}

HBRUSH GetSysColorBrush(int index) {
    // The system's brushes live for the whole run, like the system's own.
    static auto* brushes = new std::map<int, CBrush>;
    auto it = brushes->find(index);
    if (it == brushes->end()) {
        // try_emplace builds the brush inside the map, as brushes cannot be copied. Map nodes stay
        // put when others are added, so handles given out earlier remain valid.
        it = brushes->try_emplace(index).first;
        it->second.CreateSolidBrush(GetSysColor(index));
    }
    return &it->second;
}

std::u16string MapFontFace(std::u16string_view face) {
    static const std::array<std::u16string_view, 11> sans = {
        u"",       u"ms shell dlg", u"ms shell dlg 2", u"ms sans serif", u"microsoft sans serif",
        u"tahoma", u"segoe ui",     u"arial",          u"system",        u"helvetica",
        u"verdana"};
    static const std::array<std::u16string_view, 5> mono = {u"courier", u"courier new", u"consolas",
                                                            u"lucida console", u"fixedsys"};
    static const std::array<std::u16string_view, 3> serif = {u"times new roman", u"times", u"georgia"};
    // Only the input is lowered, so new table entries must be written in lower case to match.
    const std::u16string lower = NPlatform::LowerAscii(face);
    if (std::find(sans.begin(), sans.end(), lower) != sans.end())
        return kSansFace;
    if (std::find(mono.begin(), mono.end(), lower) != mono.end())
        return kMonoFace;
    if (std::find(serif.begin(), serif.end(), lower) != serif.end())
        return kSerifFace;
    // An unlisted name keeps its original capitals.
    return std::u16string(face);
}

int PointsToPixels(int pointSize10) {
    // Rounds the magnitude and restores the sign afterwards, so both directions round alike: 80
    // gives (7680 + 360) / 720 = 11, and -80 gives -11.
    const int magnitude = (std::abs(pointSize10) * kScreenDpi + 360) / 720;
    return pointSize10 < 0 ? -magnitude : magnitude;
}

namespace NPlatform {

QString ToQString(std::u16string_view text) {
    // QString copies the characters, so the view need not outlive the call.
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

QColor ToQColor(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF FromQColor(const QColor& colour) {
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()),
               static_cast<BYTE>(colour.blue()));
}

// Carries over the face, height, weight, italic, underline and strike-out; the remaining LOGFONT
// fields have no effect here.
QFont ToQFont(const LOGFONT& logFont) {
    std::u16string_view face(logFont.lfFaceName);
    const QString family = ToQString(MapFontFace(face));
    QFont font(family);
    // A negative height is already the pixel size, a positive one must be scaled from the cell,
    // and zero takes the default of 8 points, which is 11 pixels.
    if (logFont.lfHeight < 0)
        font.setPixelSize(static_cast<int>(-logFont.lfHeight));
    else if (logFont.lfHeight > 0)
        font.setPixelSize(PixelSizeForCell(family, static_cast<int>(logFont.lfHeight)));
    else
        font.setPixelSize(PointsToPixels(kDefaultPointSize10));
    // Zero or less means normal weight; other values are held within 1 to 1000, the range of
    // QFont::Weight.
    const int weight = logFont.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(logFont.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    return font;
}

const CFont& DefaultWindowFont() {
    // Built on the first call and never freed, so the reference holds for the whole run.
    static auto* font = [] {
        auto* f = new CFont;
        f->CreatePointFont(kDefaultPointSize10, u"MS Shell Dlg");
        return f;
    }();
    return *font;
}

QString StripMnemonic(std::u16string_view text) {
    std::u16string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skips the marker and keeps the character after it: "&File" gives "File" and "A && B"
        // gives "A & B". A single ampersand at the very end is dropped.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        shown.push_back(text[i]);
    }
    return ToQString(shown);
}

} // namespace NPlatform
