/*
 * Plays an enhanced metafile's records, one after another, as drawing calls on a device context.
 * PlayEnhMetaFile builds a CPlayer for one playback; Play reads the header for the bounds, the
 * length and the number of object slots, then walks the records and hands each body to Record.
 * Coordinates pass through Map, which applies the metafile's own mapping and then stretches its
 * bounds onto the target rectangle. Pens, brushes and fonts live in a table indexed by the file's
 * handles, and those replaced or deleted are kept until the player is destroyed, since the context
 * may still refer to them. A malformed record stops the walk.
 */
#include "platform/window/EnhMetaFile.h"

#include "platform/window/GdiObjects.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Record types, as they stand in the first four bytes of a record. A type without a constant here
// ends in Record's default case and is skipped.
constexpr std::uint32_t kHeader = 1;
constexpr std::uint32_t kPolyBezier = 2;
constexpr std::uint32_t kPolygon = 3;
constexpr std::uint32_t kPolyline = 4;
constexpr std::uint32_t kPolyPolygon = 8;
constexpr std::uint32_t kSetWindowExt = 9;
constexpr std::uint32_t kSetWindowOrg = 10;
constexpr std::uint32_t kSetViewportExt = 11;
constexpr std::uint32_t kSetViewportOrg = 12;
constexpr std::uint32_t kEof = 14;
constexpr std::uint32_t kSetMapMode = 17;
constexpr std::uint32_t kSetBkMode = 18;
constexpr std::uint32_t kSetPolyFillMode = 19;
constexpr std::uint32_t kSetTextColor = 24;
constexpr std::uint32_t kSetBkColor = 25;
constexpr std::uint32_t kMoveTo = 27;
constexpr std::uint32_t kSaveDc = 33;
constexpr std::uint32_t kRestoreDc = 34;
constexpr std::uint32_t kSelectObject = 37;
constexpr std::uint32_t kCreatePen = 38;
constexpr std::uint32_t kCreateBrush = 39;
constexpr std::uint32_t kDeleteObject = 40;
constexpr std::uint32_t kEllipse = 42;
constexpr std::uint32_t kRectangle = 43;
constexpr std::uint32_t kLineTo = 54;
constexpr std::uint32_t kExtCreateFont = 82;
constexpr std::uint32_t kExtTextOutA = 83;
constexpr std::uint32_t kExtTextOutW = 84;
constexpr std::uint32_t kPolygon16 = 86;
constexpr std::uint32_t kPolyline16 = 87;
constexpr std::uint32_t kPolyPolygon16 = 91;
constexpr std::uint32_t kSignature = 0x464D4520; // " EMF"
constexpr std::uint32_t kStockBit = 0x80000000u;
constexpr std::uint32_t kMaxHandles = 65535;

// Put together byte by byte, so neither the alignment of the pointer nor the machine's byte order
// matters: 20 45 4D 46 reads as 0x464D4520. The caller has checked that four bytes are there.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t I32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(U32(p));
}

// The cast through 16 bits brings the sign back: FF FF is -1, not 65535.
std::int16_t I16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

// One slot of the handle table. At most one member is set, because a slot is emptied by Retire
// before a new object goes in; with none set the slot is free.
struct SObject {
    std::unique_ptr<CPen> pen;
    std::unique_ptr<CBrush> brush;
    std::unique_ptr<CFont> font;
};

// The metafile's coordinate state, kept here and not in the context, since Map does the arithmetic
// itself. The extents count only in map modes 7 and 8 (isotropic and anisotropic); the origins
// count in every mode.
struct SMapping {
    int mapMode = 1;
    double windowOrgX = 0, windowOrgY = 0, windowExtX = 1, windowExtY = 1;
    double viewportOrgX = 0, viewportOrgY = 0, viewportExtX = 1, viewportExtY = 1;
};

// State of a single playback. The context and the bytes are borrowed and must outlive the player.
class CPlayer {
public:
    CPlayer(CDC& dc, const std::uint8_t* bytes, std::size_t size, const RECT& target)
        : m_dc(dc), m_bytes(bytes), m_size(size), m_target(target) {}

    bool Play() {
        if (!ReadHeader())
            return false;
        // The whole playback is bracketed by this save, so the caller's pens, colours and modes
        // come back whatever the records do.
        const int saved = m_dc.SaveDC();
        m_dc.SetBkMode(OPAQUE);
        bool good = true;
        std::size_t offset = 0;
        // The offset never passes m_limit, so the subtraction below cannot wrap. Running out of
        // bytes without an end record still counts as good.
        while (offset + 8 <= m_limit) {
            const std::uint32_t type = U32(m_bytes + offset);
            const std::uint32_t length = U32(m_bytes + offset + 4);
            // A length under 8 could not hold the record's own type and length, and a length of 0
            // would keep the loop on the same record forever. Comparing with what is left, instead
            // of adding to the offset, avoids overflow.
            if (length < 8 || length % 4 != 0 || length > m_limit - offset) {
                good = false;
                break;
            }
            if (type == kEof)
                break;
            // The body starts after type and length, so offsets within it are 8 less than those
            // counted from the record's start. The header itself comes through here first, and
            // Record lets it pass.
            if (!Record(type, m_bytes + offset + 8, length - 8)) {
                good = false;
                break;
            }
            offset += length;
        }
        // Restoring by number also drops saves the metafile left open. It must happen before the
        // player's objects are destroyed, or the context would still have one of them selected.
        m_dc.RestoreDC(saved);
        return good;
    }

private:
    bool ReadHeader() {
        // Guarantees at least 88 bytes, which covers the fixed offsets read below.
        if (!IsEnhMetaFile(m_bytes, m_size))
            return false;
        const std::uint8_t* h = m_bytes + 8;
        m_boundsLeft = I32(h);
        m_boundsTop = I32(h + 4);
        m_boundsRight = I32(h + 8);
        m_boundsBottom = I32(h + 12);
        const std::uint32_t declared = U32(m_bytes + 48);
        // The handle count is the low 16 bits of this word. It includes slot 0, which no create
        // record may fill.
        m_handles = std::min<std::uint32_t>(U32(m_bytes + 56) & 0xFFFF, kMaxHandles);
        // The records end where the header says, and never past the bytes there are.
        m_limit = std::min<std::size_t>(m_size, declared);
        m_limit = std::min(m_limit, kMaxEnhMetaFileBytes);
        m_objects.resize(m_handles);
        // The bounds include both edges, so equal edges make a picture one unit wide; edges the
        // wrong way round are refused.
        return m_boundsRight >= m_boundsLeft && m_boundsBottom >= m_boundsTop;
    }

    // Metafile logical units to the target's logical units.
    POINT Map(double x, double y) const {
        double dx = x;
        double dy = y;
        // Modes 7 and 8 scale between window and viewport: with extents 200 and 100 and origins at
        // 0, x = 50 becomes 25. A window extent of 0 is replaced by 1 to avoid dividing by it.
        // Other modes only shift.
        if (m_map.mapMode == 7 || m_map.mapMode == 8) {
            dx = (x - m_map.windowOrgX) * m_map.viewportExtX / (m_map.windowExtX ? m_map.windowExtX : 1) +
                 m_map.viewportOrgX;
            dy = (y - m_map.windowOrgY) * m_map.viewportExtY / (m_map.windowExtY ? m_map.windowExtY : 1) +
                 m_map.viewportOrgY;
        } else {
            dx = x - m_map.windowOrgX + m_map.viewportOrgX;
            dy = y - m_map.windowOrgY + m_map.viewportOrgY;
        }
        // Second step, from bounds to target. Both edges belong to the bounds, hence the 1: bounds
        // 0 to 99 are 100 wide, so a target from 0 to 200 gives a factor of 2 and takes 25 to 50.
        // The subtraction is done in doubles because extreme 32-bit edges would overflow.
        const double width = std::max(1.0, static_cast<double>(m_boundsRight) - m_boundsLeft + 1);
        const double height = std::max(1.0, static_cast<double>(m_boundsBottom) - m_boundsTop + 1);
        const double sx = (m_target.right - m_target.left) / width;
        const double sy = (m_target.bottom - m_target.top) / height;
        return POINT{static_cast<LONG>(std::lround(m_target.left + (dx - m_boundsLeft) * sx)),
                     static_cast<LONG>(std::lround(m_target.top + (dy - m_boundsTop) * sy))};
    }

    // Factor for sizes that have no position: pen widths and font heights. It follows the
    // horizontal axis alone, and a mirrored mapping does not make it negative. With extents 200 to
    // 100 and bounds 100 wide on a target of 200 it is 0.5 * 2 = 1.
    double Scale() const {
        const double width = std::max(1.0, static_cast<double>(m_boundsRight) - m_boundsLeft + 1);
        double unit = 1.0;
        if ((m_map.mapMode == 7 || m_map.mapMode == 8) && m_map.windowExtX)
            unit = std::abs(m_map.viewportExtX / m_map.windowExtX);
        return unit * (m_target.right - m_target.left) / width;
    }

    // Reads a 32-bit count at countAt and the points behind it, mapping each with the mapping in
    // force at this record. The output is cleared only once the count is known to fit.
    bool Points32(const std::uint8_t* body, std::size_t size, std::size_t countAt, std::vector<POINT>& out) {
        if (size < countAt + 4)
            return false;
        const std::uint32_t count = U32(body + countAt);
        // Dividing the room left, instead of multiplying the count, cannot overflow. A body of 40
        // bytes with the count at 16 has 20 bytes left, so room for 2 points.
        if (count > (size - countAt - 4) / 8)
            return false;
        out.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* p = body + countAt + 4 + 8 * static_cast<std::size_t>(i);
            out.push_back(Map(I32(p), I32(p + 4)));
        }
        return true;
    }

    // The same layout as Points32, but with 4 bytes a point: two signed 16-bit coordinates.
    bool Points16(const std::uint8_t* body, std::size_t size, std::size_t countAt, std::vector<POINT>& out) {
        if (size < countAt + 4)
            return false;
        const std::uint32_t count = U32(body + countAt);
        if (count > (size - countAt - 4) / 4)
            return false;
        out.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* p = body + countAt + 4 + 4 * static_cast<std::size_t>(i);
            out.push_back(Map(I16(p), I16(p + 2)));
        }
        return true;
    }

    bool PolyPolygon(const std::uint8_t* body, std::size_t size, bool small) {
        // Bounds, polygon count, point count, the counts, then the points.
        if (size < 24)
            return false;
        const std::uint32_t polygons = U32(body + 16);
        const std::uint32_t points = U32(body + 20);
        const std::size_t pointSize = small ? 4 : 8;
        // The polygon count is checked first; only then is it certain that the subtraction for the
        // points does not go below zero.
        if (polygons > (size - 24) / 4 ||
            points > (size - 24 - 4 * static_cast<std::size_t>(polygons)) / pointSize)
            return false;
        const std::uint8_t* counts = body + 24;
        const std::uint8_t* data = counts + 4 * static_cast<std::size_t>(polygons);
        // In 64 bits, so that adding a 32-bit count from the file cannot wrap and slip past the
        // check.
        std::uint64_t used = 0;
        for (std::uint32_t i = 0; i < polygons; ++i) {
            const std::uint32_t n = U32(counts + 4 * static_cast<std::size_t>(i));
            // The counts together may not claim more points than the record declared. Polygons
            // before the bad one are already drawn by then.
            if (used + n > points)
                return false;
            std::vector<POINT> polygon;
            for (std::uint32_t k = 0; k < n; ++k) {
                const std::uint8_t* p = data + pointSize * static_cast<std::size_t>(used + k);
                polygon.push_back(small ? Map(I16(p), I16(p + 2)) : Map(I32(p), I32(p + 4)));
            }
            if (!polygon.empty())
                m_dc.Polygon(polygon.data(), static_cast<int>(polygon.size()));
            used += n;
        }
        return true;
    }

    // An object replaced under its index may still be selected: it lives until the end.
    void Retire(std::uint32_t index) {
        // Moving the slot moves only the owning pointers. The objects keep their addresses, also
        // when the vector grows, so what the context has selected stays valid.
        m_deleted.push_back(std::move(m_objects[index]));
        m_objects[index] = SObject{};
    }

    // An index is either a stock object, marked by the top bit, or a slot of the table. Selecting
    // an empty slot changes nothing and is no error.
    bool Select(std::uint32_t index) {
        if (index & kStockBit) {
            // 0x80000007 becomes 7, the black pen. A number above 18 is ignored, and playback goes
            // on.
            const std::uint32_t stock = index & ~kStockBit;
            // The stock pens, brushes and fonts by their numbers.
            if (stock <= 18)
                m_dc.SelectStockObject(static_cast<int>(stock));
            return true;
        }
        // Also keeps a file from reaching past the table, whose size was fixed by the header.
        if (index >= m_objects.size())
            return false;
        SObject& object = m_objects[index];
        if (object.pen)
            m_dc.SelectObject(object.pen.get());
        else if (object.brush)
            m_dc.SelectObject(object.brush.get());
        else if (object.font)
            m_dc.SelectObject(object.font.get());
        return true;
    }

    bool Delete(std::uint32_t index) {
        if (index >= m_objects.size())
            return false;
        // The context lets go of it first: the stock objects take its place.
        SObject& object = m_objects[index];
        if (object.pen)
            m_dc.SelectStockObject(BLACK_PEN);
        if (object.brush)
            m_dc.SelectStockObject(WHITE_BRUSH);
        if (object.font)
            m_dc.SelectStockObject(DEFAULT_GUI_FONT);
        // A state saved before may still name it: it lives until the playback ends.
        m_deleted.push_back(std::move(object));
        object = SObject{};
        return true;
    }

    // Carries out one record. False means the body is too short or names an impossible object or
    // count, and ends the playback; a type that is not handled answers true. Every case checks the
    // size before it reads.
    bool Record(std::uint32_t type, const std::uint8_t* body, std::size_t size) {
        std::vector<POINT> points;
        switch (type) {
        case kHeader:
            return true;
        case kSetMapMode:
            if (size < 4)
                return false;
            // Any value is taken: Map scales for 7 and 8 and treats all others as a plain shift.
            m_map.mapMode = I32(body);
            return true;
        case kSetWindowExt:
        case kSetWindowOrg:
        case kSetViewportExt:
        case kSetViewportOrg: {
            if (size < 8)
                return false;
            const double x = I32(body);
            const double y = I32(body + 4);
            if (type == kSetWindowExt) {
                m_map.windowExtX = x;
                m_map.windowExtY = y;
            } else if (type == kSetWindowOrg) {
                m_map.windowOrgX = x;
                m_map.windowOrgY = y;
            } else if (type == kSetViewportExt) {
                m_map.viewportExtX = x;
                m_map.viewportExtY = y;
            } else {
                m_map.viewportOrgX = x;
                m_map.viewportOrgY = y;
            }
            return true;
        }
        case kSaveDc:
            // The mapping and the context are saved together, so the two stacks stay the same
            // depth and one restore undoes both.
            m_saved.push_back(m_map);
            m_dc.SaveDC();
            return true;
        case kRestoreDc:
            // Without this test, a restore with no save before it would take back the state Play
            // saved for the caller.
            if (!m_saved.empty()) {
                m_map = m_saved.back();
                m_saved.pop_back();
                m_dc.RestoreDC(-1);
            }
            return true;
        case kSetBkMode:
            if (size < 4)
                return false;
            m_dc.SetBkMode(U32(body) == 1 ? TRANSPARENT : OPAQUE);
            return true;
        case kSetPolyFillMode:
            if (size < 4)
                return false;
            m_dc.SetPolyFillMode(U32(body) == 2 ? WINDING : ALTERNATE);
            return true;
        case kSetTextColor:
        case kSetBkColor:
            if (size < 4)
                return false;
            // The mask drops the top byte, leaving a plain red, green and blue value.
            if (type == kSetTextColor)
                m_dc.SetTextColor(U32(body) & 0xFFFFFF);
            else
                m_dc.SetBkColor(U32(body) & 0xFFFFFF);
            return true;
        case kCreatePen: {
            // Index, style, width (x and y), colour.
            if (size < 20)
                return false;
            const std::uint32_t index = U32(body);
            // Slot 0 stands for the metafile itself and cannot be created. The upper bound is the
            // table size from the header, which never grows during playback.
            if (index == 0 || index >= m_objects.size())
                return false;
            auto pen = std::make_unique<CPen>();
            // The upper limit is applied before rounding, so a huge width cannot overflow the
            // conversion. A width of 3 at scale 0.5 is 1.5 and rounds to 2; a thin line may round
            // to 0, which a pen takes as its thinnest.
            const int width = static_cast<int>(std::lround(std::min(1000.0, I32(body + 8) * Scale())));
            // The low four bits hold the line style; the bits above, for caps, joins and pen type,
            // are dropped.
            pen->CreatePen(static_cast<int>(U32(body + 4) & 0x0F), std::max(0, width),
                           U32(body + 16) & 0xFFFFFF);
            // The old object must be moved out before the new one goes in: assigning over it would
            // destroy a pen the context may still have selected.
            Retire(index);
            m_objects[index].pen = std::move(pen);
            return true;
        }
        case kCreateBrush: {
            // Index, style, colour, hatch.
            if (size < 16)
                return false;
            const std::uint32_t index = U32(body);
            if (index == 0 || index >= m_objects.size())
                return false;
            auto brush = std::make_unique<CBrush>();
            const std::uint32_t style = U32(body + 4);
            const COLORREF colour = U32(body + 8) & 0xFFFFFF;
            // Styles other than hollow and hatched, patterns among them, are painted in the solid
            // colour. The remainder by 6 keeps the hatch number from 0 to 5.
            if (style == 1)
                brush->CreateHollowBrush();
            else if (style == 2)
                brush->CreateHatchBrush(static_cast<int>(U32(body + 12) % 6), colour);
            else
                brush->CreateSolidBrush(colour);
            Retire(index);
            m_objects[index].brush = std::move(brush);
            return true;
        }
        case kExtCreateFont: {
            // Index, then the LOGFONTW: height, width, escapement, orientation, weight, italic,
            // underline, strike-out, charset and precisions, then 32 characters of face.
            if (size < 4 + 28 + 64)
                return false;
            const std::uint32_t index = U32(body);
            if (index == 0 || index >= m_objects.size())
                return false;
            const std::uint8_t* lf = body + 4;
            LOGFONT font;
            // The sign survives the scaling, and it matters: a negative height is that of the
            // characters, a positive one that of the cell. A height of -12 at scale 1.5 becomes
            // -18.
            font.lfHeight = static_cast<LONG>(std::lround(I32(lf) * Scale()));
            font.lfEscapement = I32(lf + 8);
            font.lfWeight = I32(lf + 16);
            font.lfItalic = lf[20];
            font.lfUnderline = lf[21];
            font.lfStrikeOut = lf[22];
            // Stops at the first zero or after 31 characters, so the last place of the array is
            // never written.
            for (int i = 0; i < LF_FACESIZE - 1; ++i) {
                const char16_t ch = static_cast<char16_t>(lf[28 + 2 * i] | lf[29 + 2 * i] << 8);
                if (ch == 0)
                    break;
                font.lfFaceName[i] = ch;
            }
            auto made = std::make_unique<CFont>();
            made->CreateFontIndirect(&font);
            Retire(index);
            m_objects[index].font = std::move(made);
            return true;
        }
        case kSelectObject:
            return size >= 4 && Select(U32(body));
        case kDeleteObject:
            return size >= 4 && Delete(U32(body));
        case kMoveTo:
        case kLineTo: {
            if (size < 8)
                return false;
            // The point is mapped now, so a later change of mapping does not shift a position
            // already set by a move.
            const POINT p = Map(I32(body), I32(body + 4));
            if (type == kMoveTo)
                m_dc.MoveTo(p.x, p.y);
            else
                m_dc.LineTo(p.x, p.y);
            return true;
        }
        case kRectangle:
        case kEllipse: {
            if (size < 16)
                return false;
            // Each corner is mapped on its own; under a mirrored mapping, b may lie left of or
            // above a.
            const POINT a = Map(I32(body), I32(body + 4));
            const POINT b = Map(I32(body + 8), I32(body + 12));
            if (type == kRectangle)
                m_dc.Rectangle(a.x, a.y, b.x, b.y);
            else
                m_dc.Ellipse(a.x, a.y, b.x, b.y);
            return true;
        }
        case kPolygon:
        case kPolyline:
        case kPolyBezier:
            // Bounds, then the count and 32-bit points; curves are drawn through their points.
            if (!Points32(body, size, 16, points))
                return false;
            if (type == kPolygon)
                m_dc.Polygon(points.data(), static_cast<int>(points.size()));
            else
                m_dc.Polyline(points.data(), static_cast<int>(points.size()));
            return true;
        case kPolygon16:
        case kPolyline16:
            if (!Points16(body, size, 16, points))
                return false;
            if (type == kPolygon16)
                m_dc.Polygon(points.data(), static_cast<int>(points.size()));
            else
                m_dc.Polyline(points.data(), static_cast<int>(points.size()));
            return true;
        case kPolyPolygon:
        case kPolyPolygon16:
            return PolyPolygon(body, size, type == kPolyPolygon16);
        case kExtTextOutW:
        case kExtTextOutA:
            return TextOut(body, size, type == kExtTextOutW);
        default:
            // Records this player does not draw are passed over by their size.
            return true;
        }
    }

    // Wide text, or 8-bit text in Windows-1252's lower half and Latin-1.
    bool TextOut(const std::uint8_t* body, std::size_t size, bool wide) {
        // Bounds (16), graphics mode, x scale, y scale (12), then the text record: reference
        // point (8), count, offset of the string, options, rectangle (16), offset of the widths.
        constexpr std::size_t kText = 28;
        if (size < kText + 36)
            return false;
        // The 36 bytes checked reach to the end of the rectangle; the widths' offset behind it is
        // not read.
        const std::uint8_t* text = body + kText;
        const POINT at = Map(I32(text), I32(text + 4));
        const std::uint32_t count = U32(text + 8);
        const std::uint32_t offset = U32(text + 12);
        // The offset counts from the record's start, 8 bytes before the body.
        const std::size_t width = wide ? 2 : 1;
        // Each test makes the next one sound: an offset of at least 8 can be reduced by 8, and one
        // within the body leaves a room that is not negative. With offset 76 and a body of 72
        // bytes, the string starts at 68 and 4 bytes remain, enough for 2 wide characters.
        if (offset < 8 || count > 0x10000 || offset - 8 > size || count > (size - (offset - 8)) / width)
            return false;
        std::u16string shown;
        const std::uint8_t* chars = body + (offset - 8);
        for (std::uint32_t i = 0; i < count; ++i)
            shown.push_back(wide ? static_cast<char16_t>(chars[2 * i] | chars[2 * i + 1] << 8) : chars[i]);
        m_dc.TextOut(at.x, at.y, shown);
        return true;
    }

    CDC& m_dc;
    const std::uint8_t* m_bytes;
    std::size_t m_size;
    // End of the walk: the smallest of the bytes given, the length the header declares and the
    // size limit.
    std::size_t m_limit = 0;
    RECT m_target;
    std::int32_t m_boundsLeft = 0, m_boundsTop = 0, m_boundsRight = 0, m_boundsBottom = 0;
    std::uint32_t m_handles = 0;
    // Indexed by the file's handles; sized once in ReadHeader.
    std::vector<SObject> m_objects;
    // Objects taken out of the table but perhaps still selected, or named by a saved state. They
    // are freed with the player, after Play has restored the context.
    std::vector<SObject> m_deleted;
    SMapping m_map;
    // Grows and shrinks in step with the saves the records make on the context.
    std::vector<SMapping> m_saved;
};

} // namespace

bool IsEnhMetaFile(const std::uint8_t* bytes, std::size_t size) {
    // The header record: type 1, its size, bounds and frame, then the signature at 40.
    if (!bytes || size < 88 || U32(bytes) != kHeader)
        return false;
    const std::uint32_t headerSize = U32(bytes + 4);
    // The header may be longer than 88 bytes, as later forms of the format add fields, but it has
    // to fit in the bytes given and keep the records aligned to four.
    return headerSize >= 88 && headerSize <= size && headerSize % 4 == 0 && U32(bytes + 40) == kSignature;
}

// The target is in the context's logical units. Null bytes are refused by the header check, so
// only the context and the size need a test here.
BOOL PlayEnhMetaFile(CDC* dc, const std::uint8_t* bytes, std::size_t size, const RECT& target) {
    if (!dc || size > kMaxEnhMetaFileBytes)
        return FALSE;
    CPlayer player(*dc, bytes, size, target);
    return player.Play() ? TRUE : FALSE;
}
