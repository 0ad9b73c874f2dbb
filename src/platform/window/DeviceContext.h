#pragma once
// A device context: the pen, brush, font, colours and clipping a drawing uses, over the
// toolkit's painter. It draws into a window while that window paints (CPaintDC, and the CDC*
// of WM_ERASEBKGND), or into a bitmap selected into a memory context (CreateCompatibleDC). A
// context with neither (CClientDC, CDC before a bitmap is selected) still measures text, and
// its drawing calls do nothing.
#include "platform/window/GdiObjects.h"

#include <memory>
#include <string_view>

class CWnd;
class CDC;

// One shape drawn around a centre, for CDC::DrawStamped.
class CStampShape {
public:
    virtual ~CStampShape() = default;
    virtual void Draw(CDC& dc, int x, int y) const = 0;
};

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    static CDC* FromHandle(HDC dc) { return dc; }
    HDC GetSafeHdc() { return this; }

    // A memory context; select a bitmap into it to draw into that bitmap.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    // Saved states are a stack: RestoreDC(-1) takes back the last save, RestoreDC(n) the state
    // of the save that returned n (and drops the later ones).
    int SaveDC();
    BOOL RestoreDC(int savedDC);

    // Each answers the object it replaces (for stock objects, a shared one of the layer).
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // A stock pen, brush or font (BLACK_PEN, NULL_BRUSH, DEFAULT_GUI_FONT, ...).
    CGdiObject* SelectStockObject(int index);
    CFont* GetCurrentFont() const;

    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    // How lines and filled shapes combine with the target: R2_COPYPEN paints their colours,
    // R2_NOT inverts the pixels they cover, so drawing the same thing twice takes it away again.
    // Inverting needs pixels to read: on a recording (a metafile) R2_NOT draws nothing. Fills of
    // rectangles, text and bit-block transfers do not use it. Answers the former mode, 0 for a
    // mode the layer lacks (which leaves the mode as it was).
    int SetROP2(int mode);
    int GetROP2() const;

    // Clipping. Rectangles are in logical units; regions are in device pixels, as the region's
    // own coordinates are. Selecting a region clips to a copy of it; a null region removes the
    // clipping.
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT* rect);
    int SelectClipRgn(std::nullptr_t);
    int SelectClipRgn(const CRgn* region);
    // The clipping's bounding box in logical units.
    int GetClipBox(RECT* rect) const;

    // Mapping from logical units to device pixels: MM_TEXT (one to one), the fixed metric and
    // English modes (y upwards), and MM_ISOTROPIC / MM_ANISOTROPIC through the window and viewport
    // extents. A point moves by (logical - window origin) * viewport extent / window extent +
    // viewport origin. Each setter answers the former value.
    int SetMapMode(int mode);
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint GetWindowOrg() const;
    CSize SetWindowExt(int cx, int cy);
    CSize GetWindowExt() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const;
    CSize SetViewportExt(int cx, int cy);
    CSize GetViewportExt() const;
    BOOL LPtoDP(POINT* points, int count = 1) const;
    BOOL DPtoLP(POINT* points, int count = 1) const;
    void LPtoDP(RECT* rect) const;
    void DPtoLP(RECT* rect) const;

    void FillSolidRect(const RECT* rect, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    void FillRect(const RECT* rect, CBrush* brush);
    // A one-pixel border inside the rectangle with the brush.
    void FrameRect(const RECT* rect, CBrush* brush);
    // Outline with the current pen, inside filled with the current brush; the right and
    // bottom edges are drawn one pixel inside, as the outline of {l, t, r, b} ends at r - 1.
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect);
    CPoint MoveTo(int x, int y);
    // A line from the current position up to, not including, (x, y) with the current pen.
    BOOL LineTo(int x, int y);
    // Connected lines through the points with the current pen.
    BOOL Polyline(const POINT* points, int count);
    // A closed outline with the current pen, filled with the current brush by the fill mode.
    BOOL Polygon(const POINT* points, int count);
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    // The shape, in the current pen, brush and modes, around each centre; reach is how far it
    // goes from its centre. On a bitmap it is drawn once into a transparent picture that is then
    // copied around every centre, which gives the pixels of drawing it at each far faster; a
    // graph draws thousands of equal markers. Elsewhere it is drawn at each centre.
    void DrawStamped(const POINT* centres, int count, int reach, const CStampShape& shape);
    // The ellipse inside the rectangle (right and bottom edges excluded, as for Rectangle).
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(const RECT* rect);
    // A rectangle with rounded corners, each an ellipse of width x height, outlined with the
    // current pen and filled with the current brush (right and bottom edges as for Rectangle).
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
    // Part of the ellipse inside the rectangle, counter-clockwise from the ray towards the start
    // point to the ray towards the end point: the curve (Arc), closed to the centre and filled
    // (Pie), or closed by its chord and filled (Chord).
    BOOL Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY);
    BOOL Pie(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY);
    BOOL Chord(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY);

    // Text in the current font and text colour; an opaque background mode fills the text's
    // cell with the background colour first. "&" marks a mnemonic unless DT_NOPREFIX: it is
    // not drawn ("&&" draws one "&"). DT_CALCRECT only measures: the rectangle's right and
    // bottom are set to fit the text. Answers the height of the text.
    int DrawText(const WCHAR* text, int count, RECT* rect, UINT format);
    int DrawText(std::u16string_view text, RECT* rect, UINT format);
    // Text from (x, y) as its top left; a font with an escapement (tenths of a degree,
    // counter-clockwise) turns the text about that point.
    BOOL TextOut(int x, int y, std::u16string_view text);

    // Measures in the current font; the height is the font's line height.
    CSize GetTextExtent(std::u16string_view text) const;
    BOOL GetTextExtentPoint32(const WCHAR* text, int count, SIZE* size) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
    int GetDeviceCaps(int index) const;

    // Combines a rectangle of another context (drawn into a bitmap) with this one by the raster
    // operation: SRCCOPY, SRCPAINT (or), SRCAND (and), SRCINVERT (xor), NOTSRCCOPY; DSTINVERT,
    // BLACKNESS and WHITENESS need no source. FALSE for another operation or a missing source.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop);
    // The pixel of the selected bitmap at the logical point; CLR_INVALID without one or outside
    // it. SetPixel sets the one device pixel the point maps to.
    COLORREF GetPixel(int x, int y) const;
    COLORREF SetPixel(int x, int y, COLORREF colour);

    struct SImpl;
    SImpl* Impl() const { return m_impl.get(); }

protected:
    std::unique_ptr<SImpl> m_impl;

private:
    friend class CBitmap;
    // The bitmap goes away or changes: drawing into it ends and the stock bitmap is selected.
    void ReleaseBitmap(const CBitmap* bitmap);
};

// The context of a window's WM_PAINT: draws into the window while it paints. Outside its
// painting, a measuring context.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
};

// A measuring context for a window: its font metrics, but no drawing (the toolkit paints
// only from WM_PAINT; call Invalidate to have a window drawn again).
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
};
