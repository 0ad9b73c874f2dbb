/*
 * Loads pictures through Qt, composes them on off-screen surfaces and paints those into windows or
 * behind MDI children. CPictureImage holds a decoded picture, and CPictureSurface is an opaque
 * canvas that takes fills, blended pictures and copies from other surfaces. Both keep their QImage
 * behind a pointer that is null after a move, so the drawing and size methods test IsNull first.
 * For an MDI area, an event filter on the viewport hands a fresh surface to a callback at each
 * paint and then shows the result.
 */
#include "platform/window/PictureSurface.h"

#include "platform/runtime/LogNote.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/WndNative.h"

#include <QByteArray>
#include <QEvent>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QPointer>

#include <climits>
#include <cstdint>
#include <istream>

namespace NPlatform {

struct CPictureImage::SImpl {
    QImage image;
};

struct CPictureSurface::SImpl {
    QImage image;
};

CPictureImage::CPictureImage() : m_impl(std::make_unique<SImpl>()) {}
// Defined here, where SImpl is complete, as the owning pointer needs the full type to delete it.
CPictureImage::~CPictureImage() = default;
CPictureImage::CPictureImage(CPictureImage&&) noexcept = default;
CPictureImage& CPictureImage::operator=(CPictureImage&&) noexcept = default;

namespace {

// A damaged file can decode to pixels whose colour index lies beyond its colour table, which
// drawing would read past: the table is filled up to every index the format can hold.
void FillColourTable(QImage& image) {
    // The 8-bit format can hold 256 indices and a 1-bit format two. Other formats, and a null
    // image, give 0 and are left alone.
    const int indices = image.format() == QImage::Format_Indexed8 ? 256 : image.depth() == 1 ? 2 : 0;
    if (indices > 0 && image.colorCount() < indices) {
        QList<QRgb> table = image.colorTable();
        table.resize(indices, qRgb(0, 0, 0));
        image.setColorTable(table);
    }
}

} // namespace

// The contents of bytes count only when this answers true; after a short read the buffer may be
// partly filled. An empty file succeeds with no bytes and fails later, in decoding.
bool ReadPictureFile(const std::string& path, std::string& bytes) {
    int error = 0;
    const std::unique_ptr<std::iostream> in = OpenRegularFile(path, false, error);
    if (!in) {
        // Only this reason is logged; a file that fails to open for another reason is refused
        // silently.
        if (error == kNotRegularFile)
            LogNote(u"The picture " + Utf8ToUtf16(path) +
                    u" is not shown: it is a pipe, a socket or a device, not a plain file.");
        return false;
    }
    in->seekg(0, std::ios::end);
    const std::streamoff size = in->tellg();
    if (size < 0)
        return false;
    // Checked before the buffer is resized, so an oversized file never costs its size in memory.
    if (static_cast<std::uint64_t>(size) > kMaxPictureFileBytes) {
        // The shift by 20 turns bytes into whole megabytes of 1,048,576 bytes.
        LogNote(u"The picture " + Utf8ToUtf16(path) + u" is not shown: it is larger than " +
                Utf8ToUtf16(std::to_string(kMaxPictureFileBytes >> 20)) + u" MB.");
        return false;
    }
    in->seekg(0, std::ios::beg);
    bytes.resize(static_cast<std::size_t>(size));
    in->read(bytes.data(), size);
    // A file cut short while it was read is not a whole picture.
    return in->gcount() == size;
}

namespace {

// The kind of picture from its bytes, else from the file's extension (formats without a
// signature).
QImage DecodePicture(const QByteArray& bytes, const std::string& path) {
    QImage image = QImage::fromData(bytes);
    if (!image.isNull())
        return image;
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: "/a.b/photo" has no extension to try.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return image;
    const std::string suffix = path.substr(dot + 1);
    return QImage::fromData(bytes, suffix.c_str());
}

} // namespace

bool CPictureImage::LoadFile(const std::string& path) {
    // Clearing first means a failed load leaves no earlier picture behind, and it restores the
    // SImpl that a move took away.
    Clear();
    std::string bytes;
    if (!ReadPictureFile(path, bytes))
        return false;
    // fromRawData does not copy, so bytes has to stay alive and unchanged until decoding is done.
    m_impl->image =
        DecodePicture(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())), path);
    FillColourTable(m_impl->image);
    return !m_impl->image.isNull();
}

bool CPictureImage::LoadData(const BYTE* data, std::size_t size) {
    Clear();
    // Qt is given the size as an int here, so larger buffers are refused before the cast.
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX))
        return false;
    // There is no path to fall back on, so only the content can tell the format.
    m_impl->image.loadFromData(data, static_cast<int>(size));
    FillColourTable(m_impl->image);
    return !m_impl->image.isNull();
}

void CPictureImage::Clear() {
    // After a move there is no SImpl; making a new one lets the object be loaded again.
    if (!m_impl)
        m_impl = std::make_unique<SImpl>();
    m_impl->image = QImage();
}

// A moved-from object holds nothing.
bool CPictureImage::IsNull() const {
    return !m_impl || m_impl->image.isNull();
}

int CPictureImage::Width() const {
    return IsNull() ? 0 : m_impl->image.width();
}

int CPictureImage::Height() const {
    return IsNull() ? 0 : m_impl->image.height();
}

CPictureSurface::CPictureSurface() : m_impl(std::make_unique<SImpl>()) {}
CPictureSurface::~CPictureSurface() = default;
CPictureSurface::CPictureSurface(CPictureSurface&&) noexcept = default;
CPictureSurface& CPictureSurface::operator=(CPictureSurface&&) noexcept = default;

// Replaces any earlier contents. A side of zero or less empties the surface instead of leaving the
// old one in place.
bool CPictureSurface::Create(int width, int height, COLORREF colour) {
    if (width <= 0 || height <= 0) {
        Destroy();
        return false;
    }
    if (!m_impl)
        m_impl = std::make_unique<SImpl>();
    // This format has no alpha, so the surface stays opaque whatever is blended onto it.
    m_impl->image = QImage(width, height, QImage::Format_RGB32);
    m_impl->image.fill(ToQColor(colour));
    return true;
}

void CPictureSurface::Destroy() {
    if (m_impl)
        m_impl->image = QImage();
}

bool CPictureSurface::IsNull() const {
    return !m_impl || m_impl->image.isNull();
}

int CPictureSurface::Width() const {
    return IsNull() ? 0 : m_impl->image.width();
}

int CPictureSurface::Height() const {
    return IsNull() ? 0 : m_impl->image.height();
}

void CPictureSurface::Fill(const RECT& area, COLORREF colour) {
    if (IsNull())
        return;
    QPainter painter(&m_impl->image);
    // right and bottom lie outside the area, while QRect takes a width and a height: {2, 3, 12, 8}
    // fills 10 x 5 pixels.
    painter.fillRect(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top),
                     ToQColor(colour));
}

// Stretches the whole picture into the given rectangle. alpha works on top of the picture's own
// transparency: 255 leaves it as it is, 128 shows about half and 0 nothing.
void CPictureSurface::DrawImage(const CPictureImage& image, int x, int y, int width, int height, BYTE alpha) {
    if (IsNull() || image.IsNull() || width <= 0 || height <= 0)
        return;
    QPainter painter(&m_impl->image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(alpha / 255.0);
    painter.drawImage(QRect(x, y, width, height), image.Impl()->image);
}

void CPictureSurface::CopyFrom(const CPictureSurface& source, int sourceX, int sourceY, int width, int height,
                               int x, int y) {
    if (IsNull() || source.IsNull() || width <= 0 || height <= 0)
        return;
    QPainter painter(&m_impl->image);
    // Pixels replace those below them instead of being blended. The copy is not scaled.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(x, y), source.m_impl->image, QRect(sourceX, sourceY, width, height));
}

COLORREF CPictureSurface::GetPixel(int x, int y) const {
    // valid() is false outside the image, so such points answer CLR_INVALID without reaching
    // pixelColor.
    if (IsNull() || !m_impl->image.valid(x, y))
        return CLR_INVALID;
    return FromQColor(m_impl->image.pixelColor(x, y));
}

bool CPictureSurface::SavePng(const std::string& path) const {
    return !IsNull() && m_impl->image.save(QString::fromStdString(path), "PNG");
}

// Draws only while the window has a painter; otherwise the call does nothing.
void PaintSurface(CWnd* wnd, const CPictureSurface& surface, int x, int y) {
    CWnd::SNative* native = wnd ? wnd->Native() : nullptr;
    if (!native || !native->painter || surface.IsNull())
        return;
    native->painter->drawImage(QPoint(x, y), surface.Impl()->image);
}

namespace {

// Paints the viewport of an MDI area through the frame's painter; the child windows are
// widgets of their own above it and paint themselves.
class CMdiBackgroundFilter : public QObject {
public:
    CMdiBackgroundFilter(QWidget* viewport, TMdiBackgroundPainter painter)
        : QObject(viewport), m_viewport(viewport), m_painter(std::move(painter)) {}

    void SetPainter(TMdiBackgroundPainter painter) { m_painter = std::move(painter); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Without a painter events pass through untouched, so setting an empty one brings back the
        // area's usual background although the filter stays installed.
        if (watched != m_viewport || !m_painter)
            return false;
        if (event->type() == QEvent::Resize) {
            // The emblem keeps to the centre: the whole area is drawn again.
            m_viewport->update();
            return false;
        }
        if (event->type() != QEvent::Paint)
            return false;
        CPictureSurface surface;
        // Creation fails for a viewport without width or height; the event is still consumed, as
        // there is nothing to draw.
        if (!surface.Create(m_viewport->width(), m_viewport->height()))
            return true;
        m_painter(surface);
        QPainter painter(m_viewport);
        painter.drawImage(QPoint(0, 0), surface.Impl()->image);
        // Consuming the event keeps the area from painting its own background over the picture.
        return true;
    }

private:
    QPointer<QWidget> m_viewport;
    TMdiBackgroundPainter m_painter;
};

// The filter class has no meta-object of its own, so Qt's typed child look-up would take the
// first child of any kind (a child window, say) for it: the viewport's children are told apart
// by their C++ type instead.
CMdiBackgroundFilter* FilterOf(const QWidget& viewport) {
    for (QObject* child : viewport.children()) {
        if (auto* filter = dynamic_cast<CMdiBackgroundFilter*>(child))
            return filter;
    }
    return nullptr;
}

} // namespace

// Has no effect when the frame has no MDI area at the time of the call, and the painter is not
// kept for later.
void SetMdiBackgroundPainter(CMDIFrameWnd* frame, TMdiBackgroundPainter painter) {
    CWnd* client = frame ? frame->GetMDIClient() : nullptr;
    QMdiArea* area = client && client->Native() ? MdiAreaOf(*client->Native()) : nullptr;
    if (!area)
        return;
    QWidget* viewport = area->viewport();
    // An existing filter is reused, so a second call replaces the painter instead of stacking
    // another filter on the viewport.
    CMdiBackgroundFilter* filter = FilterOf(*viewport);
    // Removing a painter that was never set needs no filter.
    if (!filter && !painter)
        return;
    if (!filter) {
        filter = new CMdiBackgroundFilter(viewport, nullptr);
        viewport->installEventFilter(filter);
    }
    filter->SetPainter(std::move(painter));
    // Asks for a repaint so that the new or removed background shows without waiting for a resize.
    viewport->update();
}

} // namespace NPlatform
