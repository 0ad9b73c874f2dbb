#pragma once
// Pens, brushes, fonts and bitmaps that a device context draws with. Each is a plain value
// until selected; a handle (HBRUSH, HFONT) is the object's address and stays valid while the
// object lives.
#include "platform/window/Geometry.h"
#include "platform/window/WinConst.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

class CBitmap;
class CBrush;
class CFont;
class CDC;
using HBRUSH = const CBrush*;
using HFONT = const CFont*;
using HBITMAP = const CBitmap*;
using HDC = CDC*;

constexpr int LF_FACESIZE = 32;

// A font description. lfHeight < 0 is the character height in pixels, > 0 the cell height.
struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    WCHAR lfFaceName[LF_FACESIZE] = {};
};

// Every field equal, the whole face-name array included.
inline bool SameFont(const LOGFONT& a, const LOGFONT& b) {
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::equal(std::begin(a.lfFaceName), std::end(a.lfFaceName), std::begin(b.lfFaceName));
}

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
};

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Whether the object has been created (and not deleted since).
    bool IsCreated() const { return m_created; }
    virtual BOOL DeleteObject() {
        m_created = false;
        return TRUE;
    }

protected:
    bool m_created = false;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour);

    int Style() const { return m_style; }
    int Width() const { return m_width; }
    COLORREF Colour() const { return m_colour; }

private:
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_colour = 0;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour);
    // A brush that paints nothing (NULL_BRUSH).
    BOOL CreateHollowBrush();
    // Lines of the colour in the pattern (HS_HORIZONTAL, ..., HS_DIAGCROSS); between them the
    // context's background colour in the opaque mode, else what is there.
    BOOL CreateHatchBrush(int hatch, COLORREF colour);

    operator HBRUSH() const { return this; }
    HBRUSH GetSafeHandle() const { return m_created ? this : nullptr; }
    static CBrush* FromHandle(HBRUSH brush) { return const_cast<CBrush*>(brush); }

    bool IsHollow() const { return m_hollow; }
    COLORREF Colour() const { return m_colour; }
    // -1 for a solid brush.
    int Hatch() const { return m_hatch; }

private:
    COLORREF m_colour = RGB(255, 255, 255);
    bool m_hollow = false;
    int m_hatch = -1;
};

// A clipping region in device pixels: rectangles, ellipses and polygons, combined.
class CRgn : public CGdiObject {
public:
    CRgn();
    ~CRgn() override;
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(const RECT* rect);
    // The ellipse inside the rectangle.
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    // This region becomes the combination of the two (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF,
    // RGN_COPY); answers NULLREGION, SIMPLEREGION, COMPLEXREGION or ERROR_REGION.
    int CombineRgn(const CRgn* first, const CRgn* second, int mode);
    BOOL PtInRegion(int x, int y) const;
    int GetRgnBox(RECT* rect) const;
    BOOL OffsetRgn(int dx, int dy);
    BOOL DeleteObject() override;

    struct SImpl;
    SImpl* Impl() const { return m_impl.get(); }

private:
    std::unique_ptr<SImpl> m_impl;
};

class CFont : public CGdiObject {
public:
    CFont() = default;
    BOOL CreateFontIndirect(const LOGFONT* font);
    // The height given in tenths of a point; converted to pixels at 96 pixels per inch, as
    // every device context of the layer measures.
    BOOL CreatePointFont(int pointSize10, const WCHAR* faceName, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* font, CDC* dc = nullptr);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const WCHAR* faceName);
    int GetLogFont(LOGFONT* font) const;
    const LOGFONT& LogFont() const { return m_logFont; }

    operator HFONT() const { return this; }
    HFONT GetSafeHandle() const { return m_created ? this : nullptr; }
    static CFont* FromHandle(HFONT font) { return const_cast<CFont*>(font); }

private:
    LOGFONT m_logFont;
};

// A bitmap in memory (32-bit colour) that a memory device context draws into. Either may go
// first: a bitmap destroyed or deleted while selected leaves its context drawing into nothing
// (the stock bitmap), and one created again while selected is drawn into afresh.
class CBitmap : public CGdiObject {
public:
    CBitmap();
    ~CBitmap() override;
    // A width x height bitmap, filled white.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL DeleteObject() override;
    CSize GetSize() const;
    // The pixel, or CLR_INVALID outside the bitmap.
    COLORREF GetPixel(int x, int y) const;
    // Writes the bitmap as a PNG file (UTF-8 path).
    bool SavePng(const std::string& path) const;
    // The BITMAP resource of the resource module (a PNG file in res/); FALSE when there is none.
    BOOL LoadBitmap(UINT id);
    operator HBITMAP() const { return this; }

    struct SImpl;
    SImpl* Impl() const { return m_impl.get(); }

private:
    friend class CDC;
    std::unique_ptr<SImpl> m_impl;
    CDC* m_selectedInto = nullptr; // the memory context drawing into it
};

// The system colours: COLOR_3DFACE (240, 240, 240), COLOR_WINDOW white, COLOR_WINDOWTEXT
// black, COLOR_GRAYTEXT (109, 109, 109), ...
COLORREF GetSysColor(int index);
// A solid brush of that colour, shared for the whole run.
HBRUSH GetSysColorBrush(int index);

// Windows face names the resource script and the program use, mapped to faces Debian ships
// (fonts-dejavu-core): the dialog faces to "DejaVu Sans", fixed-pitch ones to "DejaVu Sans
// Mono", serif ones to "DejaVu Serif". Other names pass unchanged.
std::u16string MapFontFace(std::u16string_view face);

// Pixels of a point size given in tenths of a point, at 96 pixels per inch, rounded.
int PointsToPixels(int pointSize10);
