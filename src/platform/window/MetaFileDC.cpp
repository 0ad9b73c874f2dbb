/*
 * Drawing calls made on a device context are recorded into a QPicture, which is later replayed as
 * SVG text or PNG bytes. CreateEnhanced binds the context to a painter on the picture;
 * CloseEnhanced unbinds it, ends the painter and gives the picture away, leaving the context ready
 * for another recording. Both exports replay the same recording through its frame, so a measured
 * frame has to be settled at closing first. The clipboard function builds on those two exports.
 */
#include "platform/window/MetaFileDC.h"

#include "platform/window/PageDC.h"
#include "platform/window/WndNative.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPicture>
#include <QSvgGenerator>

namespace {

// Pictures are measured at the screen's 96 pixels per inch: 3780 dots per metre.
constexpr int kDotsPerMetre = 3780;

} // namespace

struct CMetaFilePicture::SImpl {
    QPicture picture;
    // Set at the start from the caller's rectangle, or measured in CloseEnhanced; empty until
    // then.
    QRect bounds;
    std::u16string description;
};

CMetaFilePicture::CMetaFilePicture() : m_impl(std::make_unique<SImpl>()) {}

CMetaFilePicture::~CMetaFilePicture() = default;

CRect CMetaFilePicture::GetBounds() const {
    const QRect& r = m_impl->bounds;
    // QRect::right() is left + width - 1, while a CRect ends one past the last pixel: left 10 and
    // width 100 give 110 here, not 109.
    return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

const std::u16string& CMetaFilePicture::GetDescription() const {
    return m_impl->description;
}

std::string CMetaFilePicture::ToSvg() const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(96);
    generator.setSize(m_impl->bounds.size());
    // The view box starts at the frame's own corner, so the replay needs no shift, unlike in
    // ToPng.
    generator.setViewBox(m_impl->bounds);
    generator.setTitle(NPlatform::ToQString(m_impl->description));
    {
        // The scope matters: the generator writes the document when its painter ends, so the
        // buffer is read only after that.
        QPainter painter;
        if (!painter.begin(&generator))
            return {};
        painter.drawPicture(0, 0, m_impl->picture);
    }
    const QByteArray& bytes = buffer.data();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string CMetaFilePicture::ToPng() const {
    const QRect& frame = m_impl->bounds;
    if (frame.isEmpty())
        return {};
    QImage image(frame.size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // Moves the frame's corner to pixel (0, 0): with a frame at (20, 10), a point recorded at
        // (25, 10) lands on (5, 0).
        painter.translate(-frame.topLeft());
        painter.drawPicture(0, 0, m_impl->picture);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The picture is declared before the painter so that it is destroyed after it; an active painter
// needs its device alive.
struct CMetaFileDC::SRecording {
    std::unique_ptr<CMetaFilePicture> picture = std::make_unique<CMetaFilePicture>();
    QPainter painter;
    bool ownFrame = false;
};

CMetaFileDC::CMetaFileDC() = default;

CMetaFileDC::~CMetaFileDC() {
    // An open recording stops before its painter goes.
    CloseEnhanced();
}

BOOL CMetaFileDC::CreateEnhanced(CDC* reference, const WCHAR* fileName, const RECT* bounds,
                                 const WCHAR* description) {
    if (fileName || m_recording)
        return FALSE;
    auto recording = std::make_unique<SRecording>();
    CMetaFilePicture::SImpl& picture = *recording->picture->Impl();
    if (description)
        picture.description = description;
    if (bounds)
        picture.bounds = QRect(QPoint(bounds->left, bounds->top),
                               QSize(bounds->right - bounds->left, bounds->bottom - bounds->top));
    recording->ownFrame = bounds == nullptr;
    if (!recording->painter.begin(&picture.picture))
        return FALSE;
    // Only figures are copied from the reference, so the recording keeps no pointer to it.
    if (reference) {
        NPlatform::SDeviceCaps caps;
        caps.dpiX = reference->GetDeviceCaps(LOGPIXELSX);
        caps.dpiY = reference->GetDeviceCaps(LOGPIXELSY);
        caps.width = reference->GetDeviceCaps(HORZRES);
        caps.height = reference->GetDeviceCaps(VERTRES);
        caps.technology = reference->GetDeviceCaps(TECHNOLOGY);
        caps.colours = reference->GetDeviceCaps(NUMCOLORS);
        NPlatform::SetDeviceCaps(*this, caps);
    }
    // The context gets a raw pointer to the painter. Moving the unique_ptr below leaves the
    // SRecording at its address, so the pointer stays valid.
    NPlatform::BindWindow(*this, &recording->painter, NPlatform::DefaultWindowFont());
    m_recording = std::move(recording);
    return TRUE;
}

std::unique_ptr<CMetaFilePicture> CMetaFileDC::CloseEnhanced() {
    if (!m_recording)
        return nullptr;
    // Unbound first, so that the context holds no pointer to a painter that is about to end and be
    // freed.
    NPlatform::BindWindow(*this, nullptr, NPlatform::DefaultWindowFont());
    m_recording->painter.end();
    std::unique_ptr<CMetaFilePicture> picture = std::move(m_recording->picture);
    if (m_recording->ownFrame)
        picture->Impl()->bounds = picture->Impl()->picture.boundingRect();
    m_recording.reset();
    return picture;
}

namespace NPlatform {

bool SetClipboardPicture(const CMetaFilePicture& picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto data = std::make_unique<QMimeData>();
    const std::string svg = picture.ToSvg();
    const std::string png = picture.ToPng();
    data->setData(QStringLiteral("image/svg+xml"),
                  QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    // An empty frame or a failed encoding leaves the SVG as the sole format.
    if (!png.empty()) {
        const QByteArray pngBytes(png.data(), static_cast<qsizetype>(png.size()));
        data->setData(QStringLiteral("image/png"), pngBytes);
        data->setImageData(QImage::fromData(pngBytes, "PNG"));
    }
    // The clipboard takes ownership of the data, hence the release.
    clipboard->setMimeData(data.release());
    return true;
}

} // namespace NPlatform
