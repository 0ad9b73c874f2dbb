/*
 * Carries out GDI-style drawing calls with a QPainter. Setters change the SDcState inside
 * CDC::SImpl; a drawing call then asks SImpl for the painter, and Applied brings it up to date,
 * setting what differs from its record of the last time. Shapes are drawn under the logical
 * mapping, while text, bitmaps and single pixels are mapped first and drawn in device pixels. The
 * painter is borrowed from a window or made for a selected bitmap; without one, drawing does
 * nothing but measuring still works. Code that changes the painter directly must put it back or
 * drop the record.
 */
#include "platform/window/DeviceContext.h"

#include "platform/window/PageDC.h"
#include "platform/window/PictureBits.h"

#include "platform/window/Wnd.h"
#include "platform/window/WndNative.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QTransform>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The drawn extent of a shape's box (right and bottom excluded), or false when the box is empty
// or its sides do not fit a coordinate: a picture file can give any corners.
bool ShapeExtent(int left, int top, int right, int bottom, int& width, int& height) {
    // The subtraction is done in 64 bits because two int corners can lie further apart than an int
    // can hold. The extra 1 is there because Qt's outline of width w touches w + 1 pixels: a box
    // from 0 to 10 gives 9, and a one-pixel pen then covers pixels 0 to 9. A box one unit wide
    // gives 0 and is still drawn; one of no width gives -1 and is refused.
    const long long w = static_cast<long long>(right) - left - 1;
    const long long h = static_cast<long long>(bottom) - top - 1;
    if (w < 0 || h < 0 || w > std::numeric_limits<int>::max() || h > std::numeric_limits<int>::max())
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The region kinds that the clipping methods below answer: this one for an empty clip,
// kSimpleRegion for one that leaves something to draw on.
constexpr int kNullRegion = 1;
// Shapes larger than this are drawn where they stand rather than through a picture.
constexpr int kMaxStampReach = 256;
constexpr int kSimpleRegion = 2;

// The pens and brushes that SelectStockObject hands out and that a new context starts with.
struct SStockObjects {
    SStockObjects() {
        whiteBrush.CreateSolidBrush(RGB(255, 255, 255));
        lightGrayBrush.CreateSolidBrush(RGB(192, 192, 192));
        grayBrush.CreateSolidBrush(RGB(128, 128, 128));
        darkGrayBrush.CreateSolidBrush(RGB(64, 64, 64));
        blackBrush.CreateSolidBrush(RGB(0, 0, 0));
        nullBrush.CreateHollowBrush();
        whitePen.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        blackPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        nullPen.CreatePen(PS_NULL, 1, RGB(0, 0, 0));
    }
    CBrush whiteBrush, lightGrayBrush, grayBrush, darkGrayBrush, blackBrush, nullBrush;
    CPen whitePen, blackPen, nullPen;
};

// Shared by every context for the whole run, as the system's stock objects are.
SStockObjects& Stock() {
    // Made on first use and never deleted, so a context that is destroyed late, during static
    // destruction, still points at living pens and brushes.
    static auto* stock = new SStockObjects;
    return *stock;
}

QPen ToQPen(const CPen& pen) {
    // Tested before the width is looked at: a null pen draws no outline, while a width of 0
    // becomes a one-pixel line below. A style not named here is drawn solid.
    if (pen.Style() == PS_NULL)
        return QPen(Qt::NoPen);
    Qt::PenStyle style = Qt::SolidLine;
    if (pen.Style() == PS_DASH)
        style = Qt::DashLine;
    else if (pen.Style() == PS_DOT)
        style = Qt::DotLine;
    else if (pen.Style() == PS_DASHDOT)
        style = Qt::DashDotLine;
    else if (pen.Style() == PS_DASHDOTDOT)
        style = Qt::DashDotDotLine;
    QPen result(NPlatform::ToQColor(pen.Colour()), std::max(1, pen.Width()), style, Qt::SquareCap,
                Qt::MiterJoin);
    // A pen of width 0 or 1 is one device pixel whatever the mapping; wider ones are logical units.
    result.setCosmetic(pen.Width() <= 1);
    return result;
}

Qt::BrushStyle HatchPattern(int hatch) {
    // Takes a value that is already known to be a hatch, as ToQBrush checks for a negative one
    // first; a value not listed gives the diagonal cross.
    switch (hatch) {
    case HS_HORIZONTAL:
        return Qt::HorPattern;
    case HS_VERTICAL:
        return Qt::VerPattern;
    case HS_FDIAGONAL:
        return Qt::FDiagPattern;
    case HS_BDIAGONAL:
        return Qt::BDiagPattern;
    case HS_CROSS:
        return Qt::CrossPattern;
    default:
        return Qt::DiagCrossPattern;
    }
}

QBrush ToQBrush(const CBrush& brush) {
    // Hollow comes first, since such a brush paints nothing whatever its colour; after that a
    // negative hatch stands for a solid brush.
    if (brush.IsHollow())
        return QBrush(Qt::NoBrush);
    if (brush.Hatch() >= 0)
        return QBrush(NPlatform::ToQColor(brush.Colour()), HatchPattern(brush.Hatch()));
    return QBrush(NPlatform::ToQColor(brush.Colour()));
}

// Pixels per logical unit of the fixed mapping modes at 96 pixels per inch.
double FixedScale(int mode) {
    // Each divisor is the number of logical units in an inch, so in MM_TWIPS 1440 units make 96
    // pixels, or 15 units one pixel. The result is positive; SDcState::Transform turns the y axis
    // round for these modes.
    switch (mode) {
    case MM_LOMETRIC:
        return 96.0 / 254.0;
    case MM_HIMETRIC:
        return 96.0 / 2540.0;
    case MM_LOENGLISH:
        return 96.0 / 100.0;
    case MM_HIENGLISH:
        return 96.0 / 1000.0;
    case MM_TWIPS:
        return 96.0 / 1440.0;
    default:
        return 1.0;
    }
}

// The angle of the ray from the centre to the point, counter-clockwise from three o'clock as the
// eye sees it (device y grows downwards).
double RayAngle(const QPointF& centre, const QPointF& point) {
    // The y difference is negated because device y grows downwards: a point straight above the
    // centre gives 90 degrees, one straight below gives -90. Results run from -180 to 180.
    return std::atan2(-(point.y() - centre.y()), point.x() - centre.x()) * 180.0 / M_PI;
}

QRect ToQRect(const RECT& r) {
    // Built from a corner and a size because a QRect made from two corners would include the
    // second one. A RECT from 0 to 10 becomes 10 wide, and its right() is 9, the last pixel
    // inside.
    return QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
}

int QtTextFlags(UINT format) {
    // DT_CENTER wins over DT_RIGHT when both are given, and left is the fallback.
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // Vertical centring and bottom alignment count for single-line text alone; with several lines
    // the text starts at the top whatever the format says.
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    if (format & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    return flags;
}

} // namespace

// The settings SaveDC copies and RestoreDC puts back in one assignment. The pen, brush and font
// are plain pointers to objects owned elsewhere, so a saved level needs them alive until it is
// restored or dropped.
struct SDcState {
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    CFont* font = nullptr;
    COLORREF text = RGB(0, 0, 0);
    COLORREF background = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int polyFillMode = ALTERNATE;
    int rop2 = R2_COPYPEN;
    // In device pixels.
    std::optional<QRegion> clip;
    int mapMode = MM_TEXT;
    QPoint windowOrg{0, 0};
    QSize windowExt{1, 1};
    QPoint viewportOrg{0, 0};
    QSize viewportExt{1, 1};

    // Logical units to device pixels.
    QTransform Transform() const {
        double sx = 1.0;
        double sy = 1.0;
        // The scale is viewport extent over window extent: a window 200 wide shown in a viewport
        // 100 wide gives 0.5. A zero window extent would divide by zero, so it falls back to 1.
        if (mapMode == MM_ISOTROPIC || mapMode == MM_ANISOTROPIC) {
            sx = windowExt.width() ? static_cast<double>(viewportExt.width()) / windowExt.width() : 1.0;
            sy = windowExt.height() ? static_cast<double>(viewportExt.height()) / windowExt.height() : 1.0;
            // With sx = 2 and sy = -3 the unit is 2 and the scales become 2 and -2, so a circle
            // stays a circle and y still points up.
            if (mapMode == MM_ISOTROPIC) {
                // Equal units on both axes: the smaller scale holds, each axis keeps its direction.
                const double unit = std::min(std::abs(sx), std::abs(sy));
                sx = sx < 0 ? -unit : unit;
                sy = sy < 0 ? -unit : unit;
            }
        } else if (mapMode != MM_TEXT) {
            // The fixed modes have y growing upwards, hence the opposite sign for sy. The extents
            // play no part here.
            sx = FixedScale(mapMode);
            sy = -sx;
        }
        // The offset makes the window origin land on the viewport origin. With scale 2, window
        // origin 10 and viewport origin 5 it is 5 - 20 = -15, and logical 10 maps to 20 - 15 = 5.
        // The origins count in MM_TEXT too, where the scale is 1.
        return QTransform(sx, 0, 0, sy, viewportOrg.x() - windowOrg.x() * sx,
                          viewportOrg.y() - windowOrg.y() * sy);
    }
};

struct CDC::SImpl {
    // Starts with drawable defaults, so the pen, brush and font pointers in the state are not
    // null. The font pointer refers to this object's own defaultFont, which is also what
    // DEFAULT_GUI_FONT selects.
    SImpl() {
        stockBitmap.CreateCompatibleBitmap(nullptr, 1, 1);
        defaultFont.CreateFontIndirect(&NPlatform::DefaultWindowFont().LogFont());
        state.pen = &Stock().blackPen;
        state.brush = &Stock().whiteBrush;
        state.font = &defaultFont;
    }

    // What Painter() last set on the painter.
    struct SApplied {
        // Declared, so that std::optional can tell it is default-constructible inside the
        // enclosing class (clang asks before the member initialisers are seen).
        SApplied() {}
        // Names the painter that the values below were set on; with another painter they say
        // nothing, and Applied starts over.
        QPainter* painter = nullptr;
        int penStyle = 0;
        int penWidth = 0;
        COLORREF penColour = 0;
        bool brushHollow = false;
        int brushHatch = 0;
        COLORREF brushColour = 0;
        LOGFONT font;
        int bkMode = 0;
        COLORREF background = 0;
        QTransform transform;
        std::optional<QRegion> clip;
        QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
        // A text drawing set the painter's font and pen itself.
        bool textFontAndPen = false;
    };
    std::optional<SApplied> applied;

    // The painter with this context's pen, brush, font and clipping, or null when it only measures.
    // Only what differs from what was last set on the painter is set again: a graph draws tens of
    // thousands of lines in one state, and setting a font, clip or transform costs far more than
    // the line.
    QPainter* Painter() { return Applied(state.Transform()); }

    // The same painter without the mapping: for text, which stays upright and is placed by its
    // mapped anchor, and for bit-block transfers, which are in device pixels. A run of texts keeps
    // the device's transform, instead of setting the mapping and taking it off again per text.
    QPainter* DevicePainter() { return Applied(QTransform()); }

    // Compares the wanted state with the record field by field. Pens, brushes and fonts are
    // compared by their contents and not by pointer, so an object that was changed while selected
    // is noticed at the next drawing call.
    QPainter* Applied(const QTransform& transform) {
        if (!painter)
            return nullptr;
        // A record made for another painter is worthless; fresh forces each setting below to be
        // made once, whatever the new record's defaults happen to equal.
        const bool fresh = !applied || applied->painter != painter;
        if (fresh) {
            applied.emplace();
            applied->painter = painter;
        }
        SApplied& done = *applied;
        // The flag is read and cleared before the pen and font are handled, so one text drawing
        // costs one resetting of those two.
        const bool afterText = done.textFontAndPen;
        done.textFontAndPen = false;
        ApplyPen(done, fresh || afterText);
        ApplyBrush(done, fresh);
        const LOGFONT& font = state.font->LogFont();
        // The painter carries the font in logical units. DrawText and TextOut replace it with the
        // device-sized one and report that through ForgetTextFontAndPen.
        if (fresh || afterText || !SameFont(done.font, font)) {
            painter->setFont(CachedFont(false).font);
            done.font = font;
        }
        if (fresh || done.bkMode != state.bkMode || done.background != state.background) {
            // A hatch brush fills the gaps with the background colour in the opaque mode.
            painter->setBackgroundMode(state.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
            painter->setBackground(NPlatform::ToQColor(state.background));
            done.bkMode = state.bkMode;
            done.background = state.background;
        }
        if (fresh || done.clip != state.clip) {
            // The clip is in device pixels: it is set while no transform holds, and stays where it
            // is when the transform changes afterwards.
            painter->resetTransform();
            // Qt reads a clip region in the coordinates of the transform that holds when it is
            // set. Setting it under the mapping would scale and move a clip that is already in
            // device pixels.
            if (state.clip)
                painter->setClipRegion(*state.clip);
            else
                painter->setClipping(false);
            painter->setTransform(transform);
            done.transform = transform;
            done.clip = state.clip;
        } else if (done.transform != transform) {
            painter->setTransform(transform);
            done.transform = transform;
        }
        // Undoes the inverting mode that ShapePainter may have left behind; without this a text or
        // bitmap drawn after an inverted line would be inverted as well.
        if (fresh || done.composition != QPainter::CompositionMode_SourceOver) {
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            done.composition = QPainter::CompositionMode_SourceOver;
        }
        return painter;
    }

    // The fresh argument forces the setting; Applied also passes true after a text drawing, which
    // leaves the text colour in the painter's pen.
    void ApplyPen(SApplied& done, bool fresh) {
        const CPen& pen = *state.pen;
        if (!fresh && done.penStyle == pen.Style() && done.penWidth == pen.Width() &&
            done.penColour == pen.Colour())
            return;
        painter->setPen(ToQPen(pen));
        done.penStyle = pen.Style();
        done.penWidth = pen.Width();
        done.penColour = pen.Colour();
    }

    // Text drawing does not touch the brush, so unlike the pen it is forced for a fresh record
    // alone.
    void ApplyBrush(SApplied& done, bool fresh) {
        const CBrush& brush = *state.brush;
        if (!fresh && done.brushHollow == brush.IsHollow() && done.brushHatch == brush.Hatch() &&
            done.brushColour == brush.Colour())
            return;
        painter->setBrush(ToQBrush(brush));
        done.brushHollow = brush.IsHollow();
        done.brushHatch = brush.Hatch();
        done.brushColour = brush.Colour();
    }

    // Whatever set the painter's state outside Painter() makes the next call set all of it.
    void ForgetApplied() { applied.reset(); }
    // A text drawing changes only the painter's font and pen (its transform is the device's, as
    // DevicePainter() left it): the next call sets those two again and keeps the rest, so that a
    // page of table cells does not set its clip, brush and transform again for every cell.
    void ForgetTextFontAndPen() {
        if (applied)
            applied->textFontAndPen = true;
    }

    // The painter for lines and filled shapes, which combine with the target by the raster
    // operation; null when an inverting operation has no pixels to invert.
    QPainter* ShapePainter() {
        // Painter() has just put the normal composition mode back, so the copying pen mode needs
        // nothing more.
        QPainter* p = Painter();
        if (!p || state.rop2 != R2_NOT)
            return p;
        // Qt supports its raster operations on the raster engine; a printer or a picture file has
        // another one, and inverting shapes are left out there.
        const QPaintEngine* engine = p->paintEngine();
        if (!engine || engine->type() != QPaintEngine::Raster)
            return nullptr;
        p->setCompositionMode(QPainter::RasterOp_NotDestination);
        // Recorded so that the next Applied call sees the difference and returns to normal
        // drawing.
        applied->composition = QPainter::RasterOp_NotDestination;
        return p;
    }

    // A font made from the selected description, with its metrics.
    struct SFontEntry {
        SFontEntry(const LOGFONT& description, double height, QFont made)
            : logFont(description), scale(height), font(std::move(made)), metrics(font) {}
        // The description and the scale form the key by which CachedFont decides whether this
        // entry still fits.
        LOGFONT logFont;
        double scale;
        QFont font;
        // Must stay declared after font: members are initialised in the order of declaration, and
        // the metrics are made from the font member, as the constructor argument has been moved
        // from by then.
        QFontMetrics metrics;
    };

    // The font in logical units (index 0) or at its size on the device (index 1). The last one made
    // of each is kept: making a font and finding its metrics costs far more than measuring or
    // drawing a short text, and a table or a graph draws hundreds of texts in one font.
    const SFontEntry& CachedFont(bool device) const {
        const LOGFONT& description = state.font->LogFont();
        // A scale of 0 stands for no scaling, used for the logical font and for MM_TEXT. In the
        // other modes the vertical scale is part of the key, so a change of mapping makes a new
        // device font.
        const double scale = device && state.mapMode != MM_TEXT ? std::abs(state.Transform().m22()) : 0.0;
        // The two slots are independent, so asking for the logical font leaves a reference to the
        // device font valid. A reference lasts until its own slot is filled again with another
        // font or scale.
        std::optional<SFontEntry>& entry = fontCache[device ? 1 : 0];
        if (!entry || entry->scale != scale || !SameFont(entry->logFont, description))
            entry.emplace(description, scale, device ? DeviceFont() : Font());
        return *entry;
    }

    QFont Font() const { return NPlatform::ToQFont(state.font->LogFont()); }

    // The font at its size on the device: logical heights scale with the mapping.
    QFont DeviceFont() const {
        QFont font = Font();
        if (state.mapMode == MM_TEXT)
            return font;
        const double scale = std::abs(state.Transform().m22());
        // A negative lfHeight counts by its size, and 0 means the default of 13. In MM_TWIPS a
        // height of 240 gives 240 * 96 / 1440 = 16 pixels; the result is kept at 1 or more, since
        // Qt refuses a pixel size of 0.
        const int height = std::abs(static_cast<int>(state.font->LogFont().lfHeight));
        font.setPixelSize(std::max(1, static_cast<int>(std::lround((height ? height : 13) * scale))));
        return font;
    }
    mutable std::optional<SFontEntry> fontCache[2];

    // Ends the drawing into the selected bitmap, which is no longer tied to this context.
    void EndOwnPainter() {
        // The record goes first, because the painter it names is about to be destroyed.
        ForgetApplied();
        if (ownPainter && ownPainter->isActive())
            ownPainter->end();
        ownPainter.reset();
        // A memory context's painter is ownPainter, now gone. In a window's context the painter is
        // borrowed and stays as it is.
        if (memory)
            painter = nullptr;
        // The mark is cleared just when it names this context, so a bitmap already taken over by
        // another one keeps its new owner. The bitmap pointer itself stays; callers set it
        // afterwards.
        if (bitmap && bitmap->m_selectedInto == owner)
            bitmap->m_selectedInto = nullptr;
    }

    // The context around this state, needed to recognise its own mark in a bitmap's
    // m_selectedInto.
    CDC* owner = nullptr;

    // The painter in use, never deleted through this pointer: either ownPainter's or one lent by
    // BindWindow or DrawStamped. Null means that the context measures without drawing.
    QPainter* painter = nullptr;
    std::unique_ptr<QPainter> ownPainter;
    bool memory = false;
    // Stands in as the selected bitmap of a memory context until a real one is selected. It gets
    // no painter, so nothing can be drawn into it.
    CBitmap stockBitmap;
    CBitmap* bitmap = nullptr;
    CFont defaultFont;
    SDcState state;
    // A stack of saved states; the number SaveDC returns is the position in it, counted from 1.
    std::vector<SDcState> saved;
    QPoint position;
    // What GetDeviceCaps answers, set from outside through SetDeviceCaps and not derived from the
    // painter.
    NPlatform::SDeviceCaps caps;
};

CDC::CDC() : m_impl(std::make_unique<SImpl>()) {
    m_impl->owner = this;
}

CDC::~CDC() {
    // Ends the painter while the bitmap's image still stands and clears the bitmap's pointer back
    // to this context, which would otherwise dangle.
    m_impl->EndOwnPainter();
}

// Makes this a memory context; the argument is not used. Drawing has no effect until SelectObject
// is given a created bitmap, which brings the painter.
BOOL CDC::CreateCompatibleDC(CDC*) {
    m_impl->EndOwnPainter();
    m_impl->memory = true;
    m_impl->painter = nullptr;
    m_impl->bitmap = &m_impl->stockBitmap;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    // Must come before the bitmap pointer is cleared, as it uses that pointer to untie the bitmap.
    // Afterwards drawing finds no painter and GetPixel answers CLR_INVALID.
    m_impl->EndOwnPainter();
    m_impl->bitmap = nullptr;
    m_impl->painter = nullptr;
    return TRUE;
}

int CDC::SaveDC() {
    m_impl->saved.push_back(m_impl->state);
    // The depth after the push serves as the identifier: 1 for the first saved state, 2 for the
    // next.
    return static_cast<int>(m_impl->saved.size());
}

BOOL CDC::RestoreDC(int savedDC) {
    auto& saved = m_impl->saved;
    const int count = static_cast<int>(saved.size());
    // A negative number counts back from the newest state, a positive one is what SaveDC returned.
    // With three saved, -1 gives index 2 and 1 gives index 0; 0 gives -1 and is refused.
    const int index = savedDC < 0 ? count + savedDC : savedDC - 1;
    if (index < 0 || index >= count)
        return FALSE;
    // Copied before the resize, which destroys the restored entry along with those saved after it.
    // The painter is not touched here; the next drawing call finds the differences.
    m_impl->state = saved[static_cast<std::size_t>(index)];
    saved.resize(static_cast<std::size_t>(index));
    return TRUE;
}

// Keeps the pointer without taking ownership, so the object must live as long as it is selected,
// which is why callers select the returned previous one back. Null changes nothing and answers
// null. The brush and font versions work alike.
CPen* CDC::SelectObject(CPen* pen) {
    if (!pen)
        return nullptr;
    CPen* previous = m_impl->state.pen;
    m_impl->state.pen = pen;
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush)
        return nullptr;
    CBrush* previous = m_impl->state.brush;
    m_impl->state.brush = brush;
    return previous;
}

CFont* CDC::SelectObject(CFont* font) {
    if (!font)
        return nullptr;
    CFont* previous = m_impl->state.font;
    m_impl->state.font = font;
    return previous;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    // Bitmaps can be selected into memory contexts alone; the null answer tells the caller that
    // nothing changed.
    if (!bitmap || !m_impl->memory || !bitmap->Impl())
        return nullptr;
    CBitmap* previous = m_impl->bitmap;
    // Runs while m_impl->bitmap still names the old bitmap, since it clears that bitmap's mark. In
    // the other order the old bitmap would stay tied to this context.
    m_impl->EndOwnPainter();
    m_impl->bitmap = bitmap;
    // Selecting the stock bitmap back stops here: the old bitmap is free again and the context is
    // left without a painter.
    if (bitmap != &m_impl->stockBitmap && bitmap->IsCreated()) {
        // A bitmap is drawn into by one context at a time: another one lets go of it first.
        if (bitmap->m_selectedInto && bitmap->m_selectedInto != this)
            bitmap->m_selectedInto->ReleaseBitmap(bitmap);
        // The bitmap's image is reached through the class's own implementation pointer.
        m_impl->ownPainter = std::make_unique<QPainter>();
        // A new painter may get the address of an earlier one, which the pointer comparison in
        // Applied could not tell apart.
        m_impl->ForgetApplied();
        // If painting on the image cannot begin, the painter stays null and drawing calls do
        // nothing.
        if (m_impl->ownPainter->begin(&bitmap->Impl()->image))
            m_impl->painter = m_impl->ownPainter.get();
        bitmap->m_selectedInto = this;
    }
    return previous;
}

// Called on the context that holds the bitmap when another one selects it. The context falls back
// to its stock bitmap and loses its painter; a bitmap that is not the selected one is ignored.
void CDC::ReleaseBitmap(const CBitmap* bitmap) {
    if (!bitmap || m_impl->bitmap != bitmap)
        return;
    m_impl->EndOwnPainter();
    m_impl->bitmap = &m_impl->stockBitmap;
}

// Goes through the SelectObject versions, so the answer is the previous object of the same kind,
// ready to be selected back. An index without an entry changes nothing and answers null.
CGdiObject* CDC::SelectStockObject(int index) {
    SStockObjects& stock = Stock();
    switch (index) {
    case WHITE_BRUSH:
        return SelectObject(&stock.whiteBrush);
    case LTGRAY_BRUSH:
        return SelectObject(&stock.lightGrayBrush);
    case GRAY_BRUSH:
        return SelectObject(&stock.grayBrush);
    case DKGRAY_BRUSH:
        return SelectObject(&stock.darkGrayBrush);
    case BLACK_BRUSH:
        return SelectObject(&stock.blackBrush);
    case NULL_BRUSH:
        return SelectObject(&stock.nullBrush);
    case WHITE_PEN:
        return SelectObject(&stock.whitePen);
    case BLACK_PEN:
        return SelectObject(&stock.blackPen);
    case NULL_PEN:
        return SelectObject(&stock.nullPen);
    case DEFAULT_GUI_FONT:
        return SelectObject(&m_impl->defaultFont);
    default:
        return nullptr;
    }
}

CFont* CDC::GetCurrentFont() const {
    return m_impl->state.font;
}

COLORREF CDC::SetTextColor(COLORREF colour) {
    const COLORREF previous = m_impl->state.text;
    m_impl->state.text = colour;
    return previous;
}

COLORREF CDC::GetTextColor() const {
    return m_impl->state.text;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
    const COLORREF previous = m_impl->state.background;
    m_impl->state.background = colour;
    return previous;
}

COLORREF CDC::GetBkColor() const {
    return m_impl->state.background;
}

int CDC::SetBkMode(int mode) {
    const int previous = m_impl->state.bkMode;
    // An unknown mode is ignored, and the answer is still the current mode.
    if (mode == TRANSPARENT || mode == OPAQUE)
        m_impl->state.bkMode = mode;
    return previous;
}

int CDC::GetBkMode() const {
    return m_impl->state.bkMode;
}

int CDC::SetROP2(int mode) {
    // Just the two modes that ShapePainter can carry out are taken; another one is refused with 0
    // and the old mode stays.
    if (mode != R2_NOT && mode != R2_COPYPEN)
        return 0;
    const int previous = m_impl->state.rop2;
    m_impl->state.rop2 = mode;
    return previous;
}

int CDC::GetROP2() const {
    return m_impl->state.rop2;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    // The rectangle is mapped now and kept in device pixels, so a later change of mapping does not
    // move the clip. Without a clip so far, the rectangle itself becomes the clip.
    const QRect rect = m_impl->state.Transform().mapRect(ToQRect(RECT{left, top, right, bottom}));
    m_impl->state.clip = m_impl->state.clip ? m_impl->state.clip->intersected(rect) : QRegion(rect);
    return m_impl->state.clip->isEmpty() ? kNullRegion : kSimpleRegion;
}

int CDC::SelectClipRgn(const CRgn* region) {
    // The literal nullptr picks the std::nullptr_t version below, which removes the clip; this
    // call is not a recursion.
    if (!region || !region->Impl())
        return SelectClipRgn(nullptr);
    // Replaces the clip instead of narrowing it, and takes the region as device pixels, with no
    // mapping applied.
    m_impl->state.clip = region->Impl()->region;
    const QRegion& clip = *m_impl->state.clip;
    return clip.isEmpty() ? NULLREGION : clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CDC::IntersectClipRect(const RECT* rect) {
    return rect ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom) : 0;
}

int CDC::SelectClipRgn(std::nullptr_t) {
    m_impl->state.clip.reset();
    return kSimpleRegion;
}

int CDC::GetClipBox(RECT* rect) const {
    if (!rect)
        return 0;
    // Without a clip the whole device counts. With no painter either, the box stays empty and the
    // answer is kNullRegion.
    QRect box;
    if (m_impl->state.clip)
        box = m_impl->state.clip->boundingRect();
    else if (m_impl->painter && m_impl->painter->device())
        box = QRect(0, 0, m_impl->painter->device()->width(), m_impl->painter->device()->height());
    // Decided in device pixels, before the mapping back to logical units rounds the box.
    const bool empty = box.isEmpty();
    if (m_impl->state.mapMode != MM_TEXT || m_impl->state.windowOrg != QPoint() ||
        m_impl->state.viewportOrg != QPoint())
        box = m_impl->state.Transform().inverted().mapRect(box);
    *rect = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    return empty ? kNullRegion : kSimpleRegion;
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour) {
    if (rect)
        FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, colour);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    // Filling solid works through the background colour, which keeps the colour afterwards.
    m_impl->state.background = colour;
    if (QPainter* painter = m_impl->Painter())
        painter->fillRect(QRect(x, y, cx, cy), NPlatform::ToQColor(colour));
}

void CDC::FillRect(const RECT* rect, CBrush* brush) {
    if (!rect || !brush || brush->IsHollow())
        return;
    if (QPainter* painter = m_impl->Painter())
        painter->fillRect(ToQRect(*rect), NPlatform::ToQColor(brush->Colour()));
}

void CDC::FrameRect(const RECT* rect, CBrush* brush) {
    if (!rect || !brush || brush->IsHollow())
        return;
    QPainter* painter = m_impl->Painter();
    if (!painter)
        return;
    const QRect r = ToQRect(*rect);
    if (r.isEmpty())
        return;
    const QColor colour = NPlatform::ToQColor(brush->Colour());
    // Four strips one logical unit thick, all inside the rectangle. For a RECT from (0, 0) to (10,
    // 5) they lie at y 0 and 4 and at x 0 and 9, because QRect's right() and bottom() are the last
    // units inside.
    painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    QPainter* painter = m_impl->ShapePainter();
    int width = 0;
    int height = 0;
    // A box with nothing to draw and a context without a painter both count as success; just the
    // version taking a RECT pointer answers FALSE, for null.
    if (!painter || !ShapeExtent(left, top, right, bottom, width, height))
        return TRUE;
    painter->drawRect(QRect(left, top, width, height));
    return TRUE;
}

BOOL CDC::Rectangle(const RECT* rect) {
    return rect ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

CPoint CDC::MoveTo(int x, int y) {
    const CPoint previous(m_impl->position.x(), m_impl->position.y());
    m_impl->position = QPoint(x, y);
    return previous;
}

BOOL CDC::LineTo(int x, int y) {
    const QPoint from = m_impl->position;
    const QPoint to(x, y);
    // Moved before the painter is checked, so the next LineTo starts in the right place even when
    // this line is not drawn.
    m_impl->position = to;
    QPainter* painter = m_impl->ShapePainter();
    if (!painter || from == to)
        return TRUE;
    // The end point itself is not drawn: stop one step short along the longer axis.
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    QPoint last = to;
    // From (0, 0) to (10, 3) the longer axis is x and the line stops at (9, 3); from (0, 0) to (0,
    // -5) it stops at (0, -4). Leaving the end out keeps joined segments from painting their
    // shared point twice, which would cancel itself in the inverting mode.
    if (std::abs(dx) >= std::abs(dy))
        last.rx() -= dx > 0 ? 1 : -1;
    else
        last.ry() -= dy > 0 ? 1 : -1;
    painter->drawLine(from, last);
    return TRUE;
}

namespace {

// The points as the painter takes them; a marker's few points stay on the stack.
using CQPoints = QVarLengthArray<QPoint, 16>;

CQPoints ToQPoints(const POINT* points, int count) {
    // The count must not be negative; both callers have checked that it is at least 2.
    CQPoints converted(count);
    for (int i = 0; i < count; ++i)
        converted[i] = QPoint(points[i].x, points[i].y);
    return converted;
}

} // namespace

BOOL CDC::Polyline(const POINT* points, int count) {
    if (!points || count < 2)
        return FALSE;
    if (QPainter* painter = m_impl->ShapePainter())
        painter->drawPolyline(ToQPoints(points, count).constData(), count);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
    if (!points || count < 2)
        return FALSE;
    // The fill rule is passed with the call and is not part of the painter's recorded state, so
    // SetPolyFillMode needs no entry in SApplied.
    if (QPainter* painter = m_impl->ShapePainter())
        painter->drawPolygon(ToQPoints(points, count).constData(), count,
                             m_impl->state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return TRUE;
}

// Draws one shape at many centres. Where the result is the same, the shape is drawn once into a
// small picture that is then copied to each centre, which spares drawing the full shape again. The
// shape must stay within reach pixels of its centre, or the picture cuts it off.
void CDC::DrawStamped(const POINT* centres, int count, int reach, const CStampShape& shape) {
    if (!centres || count <= 0)
        return;
    const SDcState& state = m_impl->state;
    QPainter* painter = m_impl->painter;
    const QPaintEngine* engine = painter ? painter->paintEngine() : nullptr;
    // A hatch lines up with the target's origin, an inverting mode reads the target, and a
    // mapping scales the shape: those are drawn where they stand.
    const bool hatched = !state.brush->IsHollow() && state.brush->Hatch() >= 0;
    // A single centre gains nothing from a picture, and an engine other than raster should receive
    // the shape itself. The transform must be the identity because the picture is made in device
    // pixels.
    const bool stamp = engine && engine->type() == QPaintEngine::Raster && count > 1 && reach > 0 &&
                       reach <= kMaxStampReach && state.rop2 == R2_COPYPEN && !hatched &&
                       state.Transform().isIdentity();
    if (!stamp) {
        for (int i = 0; i < count; ++i)
            shape.Draw(*this, centres[i].x, centres[i].y);
        return;
    }
    // Room for reach pixels on both sides of the centre pixel: a reach of 3 gives a 7 by 7 picture
    // with its centre at (3, 3).
    const int side = 2 * reach + 1;
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing them lets the target show through around the
    // shape.
    picture.fill(Qt::transparent);
    {
        // The braces end this painter before the picture is copied from. The temporary context is
        // declared after it and so is destroyed first.
        QPainter local(&picture);
        CDC pictureDC;
        pictureDC.m_impl->painter = &local;
        pictureDC.m_impl->state = state;
        // The clip lies in the target's pixels and would cut the picture in the wrong place. It
        // takes effect during the copying below, through DevicePainter.
        pictureDC.m_impl->state.clip.reset();
        shape.Draw(pictureDC, reach, reach);
        pictureDC.m_impl->ForgetApplied();
        pictureDC.m_impl->painter = nullptr;
    }
    QPainter* target = m_impl->DevicePainter();
    if (!target)
        return;
    // With a reach of 3, a centre at (20, 10) puts the picture's corner at (17, 7), so its middle
    // pixel falls on the centre.
    for (int i = 0; i < count; ++i)
        target->drawImage(QPoint(centres[i].x - reach, centres[i].y - reach), picture);
}

int CDC::SetPolyFillMode(int mode) {
    const int previous = m_impl->state.polyFillMode;
    if (mode == ALTERNATE || mode == WINDING)
        m_impl->state.polyFillMode = mode;
    return previous;
}

int CDC::GetPolyFillMode() const {
    return m_impl->state.polyFillMode;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    QPainter* painter = m_impl->ShapePainter();
    int width = 0;
    int height = 0;
    if (!painter || !ShapeExtent(left, top, right, bottom, width, height))
        return TRUE;
    painter->drawEllipse(QRect(left, top, width, height));
    return TRUE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height) {
    QPainter* painter = m_impl->ShapePainter();
    int boxWidth = 0;
    int boxHeight = 0;
    if (!painter || !ShapeExtent(left, top, right, bottom, boxWidth, boxHeight))
        return TRUE;
    // The width and height given are those of the whole corner ellipse, while Qt wants its radii.
    // Dividing by 2.0 keeps the half of an odd size: 5 gives 2.5.
    painter->drawRoundedRect(QRectF(left, top, boxWidth, boxHeight), width / 2.0, height / 2.0);
    return TRUE;
}

BOOL CDC::Ellipse(const RECT* rect) {
    return rect ? Ellipse(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

namespace {

enum class EArcKind { Arc, Pie, Chord };

// Arc, Pie and Chord share this: the two given points fix rays from the centre of the box, and the
// curve runs counter-clockwise from the first ray to the second. The points need not lie on the
// ellipse, as only their direction counts.
BOOL DrawArcKind(QPainter* painter, EArcKind kind, int left, int top, int right, int bottom, int startX,
                 int startY, int endX, int endY) {
    int width = 0;
    int height = 0;
    if (!painter || !ShapeExtent(left, top, right, bottom, width, height))
        return TRUE;
    // The angles are taken on the device, where the mapping may have turned y round.
    const QTransform& mapping = painter->transform();
    const QRectF box(left, top, width, height);
    const QPointF centre = mapping.map(box.center());
    const double start = RayAngle(centre, mapping.map(QPointF(startX, startY)));
    double span = RayAngle(centre, mapping.map(QPointF(endX, endY))) - start;
    // Brings the span into the range above 0 up to 360. From 90 to 0 degrees the difference is
    // -90, which becomes 270; two equal rays give 360, the full ellipse.
    while (span <= 0)
        span += 360.0;
    // Has to be mapped before the reset below, since mapping is a reference to the painter's own
    // transform.
    const QRectF deviceBox = mapping.mapRect(box);
    painter->save();
    painter->resetTransform();
    // Qt counts these angles in sixteenths of a degree, so 90 degrees become 1440.
    const int a = static_cast<int>(std::lround(start * 16));
    const int alen = static_cast<int>(std::lround(span * 16));
    if (kind == EArcKind::Arc)
        painter->drawArc(deviceBox, a, alen);
    else if (kind == EArcKind::Pie)
        painter->drawPie(deviceBox, a, alen);
    else
        painter->drawChord(deviceBox, a, alen);
    // Brings the mapping back, so that the record kept by Applied remains true.
    painter->restore();
    return TRUE;
}

} // namespace

BOOL CDC::Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY) {
    return DrawArcKind(m_impl->ShapePainter(), EArcKind::Arc, left, top, right, bottom, startX, startY, endX,
                       endY);
}

BOOL CDC::Pie(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY) {
    return DrawArcKind(m_impl->ShapePainter(), EArcKind::Pie, left, top, right, bottom, startX, startY, endX,
                       endY);
}

BOOL CDC::Chord(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY) {
    return DrawArcKind(m_impl->ShapePainter(), EArcKind::Chord, left, top, right, bottom, startX, startY,
                       endX, endY);
}

// ---- mapping ----

int CDC::SetMapMode(int mode) {
    const int previous = m_impl->state.mapMode;
    // Keeps the old mode for a value out of range. Origins and extents are left alone, and the
    // extents wait unused until one of the two scalable modes is set.
    if (mode >= MM_TEXT && mode <= MM_ANISOTROPIC)
        m_impl->state.mapMode = mode;
    return previous;
}

int CDC::GetMapMode() const {
    return m_impl->state.mapMode;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    const QPoint previous = m_impl->state.windowOrg;
    m_impl->state.windowOrg = QPoint(x, y);
    return CPoint(previous.x(), previous.y());
}

CPoint CDC::GetWindowOrg() const {
    return CPoint(m_impl->state.windowOrg.x(), m_impl->state.windowOrg.y());
}

// The mapping mode has to be set before the extents. In another mode the call changes nothing,
// though it answers the current extent just the same; SetViewportExt follows the same rule.
CSize CDC::SetWindowExt(int cx, int cy) {
    const QSize previous = m_impl->state.windowExt;
    // Only the two scalable modes take extents; a zero extent is refused.
    if ((m_impl->state.mapMode == MM_ISOTROPIC || m_impl->state.mapMode == MM_ANISOTROPIC) && cx != 0 &&
        cy != 0)
        m_impl->state.windowExt = QSize(cx, cy);
    return CSize(previous.width(), previous.height());
}

CSize CDC::GetWindowExt() const {
    return CSize(m_impl->state.windowExt.width(), m_impl->state.windowExt.height());
}

CPoint CDC::SetViewportOrg(int x, int y) {
    const QPoint previous = m_impl->state.viewportOrg;
    m_impl->state.viewportOrg = QPoint(x, y);
    return CPoint(previous.x(), previous.y());
}

CPoint CDC::GetViewportOrg() const {
    return CPoint(m_impl->state.viewportOrg.x(), m_impl->state.viewportOrg.y());
}

CSize CDC::SetViewportExt(int cx, int cy) {
    const QSize previous = m_impl->state.viewportExt;
    if ((m_impl->state.mapMode == MM_ISOTROPIC || m_impl->state.mapMode == MM_ANISOTROPIC) && cx != 0 &&
        cy != 0)
        m_impl->state.viewportExt = QSize(cx, cy);
    return CSize(previous.width(), previous.height());
}

CSize CDC::GetViewportExt() const {
    return CSize(m_impl->state.viewportExt.width(), m_impl->state.viewportExt.height());
}

BOOL CDC::LPtoDP(POINT* points, int count) const {
    if (!points || count < 0)
        return FALSE;
    const QTransform mapping = m_impl->state.Transform();
    for (int i = 0; i < count; ++i) {
        // Rounds to the nearest pixel, halves away from zero. In MM_TWIPS the point (1440, 1440)
        // becomes (96, -96).
        const QPointF mapped = mapping.map(QPointF(points[i].x, points[i].y));
        points[i] =
            POINT{static_cast<LONG>(std::lround(mapped.x())), static_cast<LONG>(std::lround(mapped.y()))};
    }
    return TRUE;
}

BOOL CDC::DPtoLP(POINT* points, int count) const {
    if (!points || count < 0)
        return FALSE;
    // The inverse exists because neither scale can be 0: the extents start at 1 and the setters
    // refuse zero. Rounding means that a trip to logical units and back may not return the same
    // pixel.
    const QTransform mapping = m_impl->state.Transform().inverted();
    for (int i = 0; i < count; ++i) {
        const QPointF mapped = mapping.map(QPointF(points[i].x, points[i].y));
        points[i] =
            POINT{static_cast<LONG>(std::lround(mapped.x())), static_cast<LONG>(std::lround(mapped.y()))};
    }
    return TRUE;
}

void CDC::LPtoDP(RECT* rect) const {
    // Relies on RECT holding left, top, right and bottom in a row like two POINTs. The corners are
    // mapped one by one and not sorted, so in the y-up modes a top that was smaller than bottom
    // comes out larger.
    if (rect)
        LPtoDP(reinterpret_cast<POINT*>(rect), 2);
}

void CDC::DPtoLP(RECT* rect) const {
    if (rect)
        DPtoLP(reinterpret_cast<POINT*>(rect), 2);
}

int CDC::DrawText(const WCHAR* text, int count, RECT* rect, UINT format) {
    if (!text)
        return 0;
    // A negative count means that the text ends at its terminating zero; otherwise exactly count
    // units are read.
    const std::u16string_view view =
        count < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<std::size_t>(count));
    return DrawText(view, rect, format);
}

// Measures and draws in device pixels with the device-sized font: the rectangle is mapped first,
// the text is laid out in it, and for DT_CALCRECT the result is mapped back. No painter is needed
// to measure.
int CDC::DrawText(std::u16string_view text, RECT* rect, UINT format) {
    if (!rect)
        return 0;
    QString shown = (format & DT_NOPREFIX) ? NPlatform::ToQString(text) : NPlatform::StripMnemonic(text);
    // The origins move text in every mode, MM_TEXT too; the other modes also scale it.
    const bool mapped = m_impl->state.mapMode != MM_TEXT || !m_impl->state.Transform().isIdentity();
    // These references stay valid through the DevicePainter call below, which may refill the slot
    // of the logical font but not this one.
    const CDC::SImpl::SFontEntry& made = m_impl->CachedFont(true);
    const QFont& font = made.font;
    const QFontMetrics& metrics = made.metrics;
    const QTransform mapping = m_impl->state.Transform();
    const QRect area = mapped ? mapping.mapRect(ToQRect(*rect)) : ToQRect(*rect);
    const int flags = QtTextFlags(format);
    // Shortened before measuring, so the bounds and the drawn text agree. Both the width and the
    // metrics are in device pixels here.
    if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE))
        shown = metrics.elidedText(shown, Qt::ElideRight, area.width());
    const QRect bounds = metrics.boundingRect(area, flags, shown);
    if (format & DT_CALCRECT) {
        // The measure goes back in logical units; in the y-up modes the rectangle grows downwards.
        const QRect logical = mapped ? mapping.inverted().mapRect(bounds) : bounds;
        // The left top corner stays and the other two sides move. With top 100 and a height of 20,
        // bottom becomes 120, or 80 where y grows upwards. Nothing is painted in this case.
        rect->right = rect->left + logical.width();
        rect->bottom = rect->top + (mapping.m22() < 0 ? -logical.height() : logical.height());
        return logical.height();
    }
    if (QPainter* painter = m_impl->DevicePainter()) {
        painter->setFont(font);
        // Fills behind the text alone and not the whole rectangle, and does not spill over the
        // rectangle when the text is larger.
        if (m_impl->state.bkMode == OPAQUE)
            painter->fillRect(bounds.intersected(area), NPlatform::ToQColor(m_impl->state.background));
        painter->setPen(NPlatform::ToQColor(m_impl->state.text));
        painter->drawText(area, flags, shown);
        m_impl->ForgetTextFontAndPen();
    }
    return bounds.height();
}

BOOL CDC::TextOut(int x, int y, std::u16string_view text) {
    // Mapped by hand because DevicePainter, taken next, has no mapping; this keeps the letters
    // upright in modes where y points up.
    const QPointF anchor = m_impl->state.Transform().map(QPointF(x, y));
    QPainter* painter = m_impl->DevicePainter();
    if (!painter)
        return TRUE;
    const QString shown = NPlatform::ToQString(text);
    const CDC::SImpl::SFontEntry& made = m_impl->CachedFont(true);
    const QFontMetrics& metrics = made.metrics;
    painter->setFont(made.font);
    // The escapement turns the text counter-clockwise about its top left corner. Upright text is
    // placed at its anchor under the device's transform, so that a run of texts keeps it.
    const LONG escapement = m_impl->state.font->LogFont().lfEscapement;
    QPointF origin = anchor;
    // The escapement is in tenths of a degree, counter-clockwise, while Qt turns clockwise for
    // positive angles. So 900 becomes rotate(-90) and the text runs upwards; the anchor is then
    // the origin of the turned system.
    if (escapement != 0) {
        painter->translate(anchor);
        painter->rotate(-escapement / 10.0);
        origin = QPointF();
    }
    if (m_impl->state.bkMode == OPAQUE)
        painter->fillRect(QRectF(origin, QSizeF(metrics.horizontalAdvance(shown), metrics.height())),
                          NPlatform::ToQColor(m_impl->state.background));
    painter->setPen(NPlatform::ToQColor(m_impl->state.text));
    // Qt places text by its baseline, so the ascent is added to make the anchor the top left
    // corner.
    painter->drawText(origin + QPointF(0, metrics.ascent()), shown);
    // Returns to the identity that DevicePainter recorded; otherwise the next text would be taken
    // to stand under a transform it does not have.
    if (escapement != 0)
        painter->resetTransform();
    m_impl->ForgetTextFontAndPen();
    return TRUE;
}

CSize CDC::GetTextExtent(std::u16string_view text) const {
    // Uses the font in logical units, so the answer is in the units that the caller lays out with
    // and needs no painter.
    const QFontMetrics& metrics = m_impl->CachedFont(false).metrics;
    return {metrics.horizontalAdvance(NPlatform::ToQString(text)), metrics.height()};
}

BOOL CDC::GetTextExtentPoint32(const WCHAR* text, int count, SIZE* size) const {
    if (!text || !size || count < 0)
        return FALSE;
    *size = GetTextExtent(std::u16string_view(text, static_cast<std::size_t>(count)));
    return TRUE;
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const {
    if (!metrics)
        return FALSE;
    const CDC::SImpl::SFontEntry& made = m_impl->CachedFont(false);
    const QFont& font = made.font;
    const QFontMetrics& fm = made.metrics;
    metrics->tmHeight = fm.height();
    metrics->tmAscent = fm.ascent();
    metrics->tmDescent = fm.descent();
    // The part of the line height beyond the font's nominal size: a height of 16 at a pixel size
    // of 13 gives 3. Clamped, since a font may be lower than its nominal size.
    metrics->tmInternalLeading = std::max(0, fm.height() - font.pixelSize());
    metrics->tmExternalLeading = std::max(0, fm.leading());
    metrics->tmAveCharWidth = fm.averageCharWidth();
    metrics->tmMaxCharWidth = fm.maxWidth();
    metrics->tmWeight = font.weight();
    return TRUE;
}

namespace NPlatform {

void SetDeviceCaps(CDC& dc, const SDeviceCaps& caps) {
    dc.Impl()->caps = caps;
}

BOOL DrawBitmapStretched(CDC& dc, const RECT& target, const CBitmap& bitmap) {
    // FALSE is kept for a bitmap without an image; a context without a painter answers TRUE, like
    // the other drawing calls.
    if (!bitmap.Impl() || bitmap.Impl()->image.isNull())
        return FALSE;
    CDC::SImpl& impl = *dc.Impl();
    const QRect area = impl.state.Transform().mapRect(ToQRect(target));
    QPainter* painter = impl.DevicePainter();
    if (!painter)
        return TRUE;
    // The smoothing hint is not part of the applied record, so it has to be taken back here or it
    // would carry over into later copies.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(area, bitmap.Impl()->image);
    painter->restore();
    return TRUE;
}

} // namespace NPlatform

int CDC::GetDeviceCaps(int index) const {
    constexpr int kHorzRes = 8;
    constexpr int kVertRes = 10;
    constexpr int kTechnology = 2;
    constexpr int kNumColours = 24;
    // Answers from the stored caps, so a context that has no painter can still be asked; an index
    // not listed gives 0.
    const NPlatform::SDeviceCaps& caps = m_impl->caps;
    switch (index) {
    case LOGPIXELSX:
        return caps.dpiX;
    case LOGPIXELSY:
        return caps.dpiY;
    case kHorzRes:
        return caps.width;
    case kVertRes:
        return caps.height;
    case kTechnology:
        return caps.technology;
    case kNumColours:
        return caps.colours;
    default:
        return 0;
    }
}

namespace {

// A one-bit picture as a colour context receives it: black pixels in the text colour, white ones
// in the background colour.
QImage ColouredMonochrome(QImage image, COLORREF text, COLORREF background) {
    const QRgb ink = NPlatform::ToQColor(text).rgb();
    const QRgb paper = NPlatform::ToQColor(background).rgb();
    for (int y = 0; y < image.height(); ++y) {
        // Pixels are read as 32-bit values, so the image must be in such a format. It came in by
        // value, and Qt detaches it on the first scanLine, which leaves the bitmap's own pixels as
        // they were.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qGray(line[x]) < 128 ? ink : paper;
    }
    return image;
}

} // namespace

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop) {
    // These three operations work on the target alone, so a null source is accepted for them.
    const bool needsSource = rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS;
    // An operation that is not listed is refused before anything is drawn. BLACKNESS and WHITENESS
    // keep this mode, as their fill simply replaces the target.
    QPainter::CompositionMode mode = QPainter::CompositionMode_Source;
    switch (rop) {
    case SRCCOPY:
        break;
    case SRCPAINT:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case SRCAND:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case SRCINVERT:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case NOTSRCCOPY:
        mode = QPainter::RasterOp_NotSource;
        break;
    case DSTINVERT:
        mode = QPainter::RasterOp_NotDestination;
        break;
    case BLACKNESS:
    case WHITENESS:
        break;
    default:
        return FALSE;
    }
    if (needsSource && (!source || !source->m_impl->bitmap || !source->m_impl->bitmap->Impl()))
        return FALSE;
    // The destination rectangle is in logical units; the copy itself is pixel for pixel.
    const QRect target = m_impl->state.Transform().mapRect(QRect(x, y, width, height));
    QPainter* painter = m_impl->DevicePainter();
    if (!painter)
        return TRUE;
    // The save and restore pair hides the changed composition mode from the record in SImpl, which
    // still names the mode set by DevicePainter.
    painter->save();
    painter->setCompositionMode(mode);
    if (rop == BLACKNESS || rop == WHITENESS) {
        painter->fillRect(target, rop == BLACKNESS ? Qt::black : Qt::white);
    } else if (rop == DSTINVERT) {
        // The colour has no influence here: the mode inverts the target pixels under the filled
        // area.
        painter->fillRect(target, Qt::white);
    } else {
        const CBitmap::SImpl& bitmap = *source->m_impl->bitmap->Impl();
        // Takes its size from the mapped target, so nothing is stretched: at a scale of 0.5, a
        // width of 100 copies 50 source pixels. The source position is used as pixels of the
        // source bitmap, without the source's mapping.
        const QRect part(sourceX, sourceY, target.width(), target.height());
        if (bitmap.monochrome)
            painter->drawImage(target,
                               ColouredMonochrome(bitmap.image.copy(part), GetTextColor(), GetBkColor()));
        else
            painter->drawImage(target, bitmap.image, part);
    }
    painter->restore();
    return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const {
    // Reads from the selected bitmap and not through the painter, so a window's context, which has
    // no bitmap, answers CLR_INVALID.
    if (!m_impl->bitmap)
        return CLR_INVALID;
    const QPoint device = m_impl->state.Transform().map(QPointF(x, y)).toPoint();
    return m_impl->bitmap->GetPixel(device.x(), device.y());
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
    // One device pixel at the mapped point, whatever the mapping's scale.
    const QPoint device = m_impl->state.Transform().map(QPointF(x, y)).toPoint();
    QPainter* painter = m_impl->DevicePainter();
    if (!painter)
        return CLR_INVALID;
    painter->fillRect(QRect(device.x(), device.y(), 1, 1), NPlatform::ToQColor(colour));
    return colour;
}

// Draws with the painter the window holds at this moment, which is borrowed. A null window leaves
// the context unbound: it has no painter but can still measure with the default font.
CPaintDC::CPaintDC(CWnd* wnd) {
    CWnd::SNative* native = wnd ? wnd->Native() : nullptr;
    if (native)
        NPlatform::BindWindow(*this, native->painter, NPlatform::WindowFont(*native));
}

CPaintDC::~CPaintDC() = default;

CClientDC::CClientDC(CWnd* wnd) {
    CWnd::SNative* native = wnd ? wnd->Native() : nullptr;
    // Bound without a painter, so this context measures in the window's font and its drawing calls
    // have no effect.
    if (native)
        NPlatform::BindWindow(*this, nullptr, NPlatform::WindowFont(*native));
}

namespace NPlatform {

QPainter* VectorPainterOf(CDC& dc) {
    // Brings the painter up to date first, so the caller starts with this context's mapping, clip,
    // pen and brush. Null is the answer for a raster target or when there is no painter.
    QPainter* painter = dc.Impl()->Painter();
    if (!painter)
        return nullptr;
    // The caller draws with the painter as it likes.
    dc.Impl()->ForgetApplied();
    const QPaintEngine* engine = painter->paintEngine();
    return engine && engine->type() != QPaintEngine::Raster ? painter : nullptr;
}

void BindWindow(CDC& dc, QPainter* painter, const CFont& font) {
    CDC::SImpl& impl = *dc.Impl();
    // A later painter can stand at the same address as the last one, so the record is dropped by
    // hand and not left to the pointer comparison.
    impl.ForgetApplied();
    impl.painter = painter;
    // The description goes into the context's own font object, so the selection does not depend on
    // the lifetime of the window's font. DEFAULT_GUI_FONT then selects this font too.
    impl.defaultFont.CreateFontIndirect(&font.LogFont());
    impl.state.font = &impl.defaultFont;
}

} // namespace NPlatform
