/*
 * Builds a PDF in memory and stores it in one atomic write. The canvas has its resolution and size
 * from the start, before any page exists; the first StartPage binds it to the painter, which draws
 * through the Qt PDF writer into a byte buffer. Save ends the document for good, so no page or
 * second save can follow.
 */
#include "platform/print/PdfWriter.h"

#include "platform/runtime/FileSystem.h"
#include "platform/window/PageDC.h"
#include "platform/window/WndNative.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace NPlatform {

// Member order matters: each of buffer, writer and painter uses the one before it, and destruction
// runs in reverse.
struct CPdfWriter::SImpl {
    SImpl() : writer(&buffer) {
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setResolution(kResolution);
        writer.setCreator(QStringLiteral("hgporo"));
        SDeviceCaps caps;
        caps.dpiX = kResolution;
        caps.dpiY = kResolution;
        caps.width = kCanvasWidth;
        caps.height = kCanvasHeight;
        caps.technology = DT_RASDISPLAY;
        caps.colours = -1;
        SetDeviceCaps(canvas, caps);
    }
    ~SImpl() { End(); }

    // Unbinds the canvas before the painter ends. With an inactive painter it answers true, so the
    // destructor may call it after Save.
    bool End() {
        BindWindow(canvas, nullptr, DefaultWindowFont());
        return !painter.isActive() || painter.end();
    }

    QByteArray bytes;
    QBuffer buffer{&bytes};
    QPdfWriter writer;
    QPainter painter;
    CDC canvas;
    bool ended = false;
};

CPdfWriter::CPdfWriter() : m_impl(std::make_unique<SImpl>()) {}

CPdfWriter::~CPdfWriter() = default;

void CPdfWriter::SetTitle(const std::u16string& title) {
    m_impl->writer.setTitle(ToQString(title));
}

CDC* CPdfWriter::MeasuringCanvas() {
    return &m_impl->canvas;
}

CDC* CPdfWriter::StartPage() {
    SImpl& impl = *m_impl;
    if (impl.ended)
        return nullptr;
    // Beginning to paint opens the first page itself; newPage is only for later ones.
    if (m_pages == 0) {
        if (!impl.buffer.isOpen() && !impl.buffer.open(QIODevice::WriteOnly))
            return nullptr;
        if (!impl.painter.begin(&impl.writer))
            return nullptr;
        BindWindow(impl.canvas, &impl.painter, DefaultWindowFont());
    } else if (!impl.writer.newPage()) {
        return nullptr;
    }
    ++m_pages;
    return &impl.canvas;
}

CPdfWriter::ESaveResult CPdfWriter::Save(const std::string& path) {
    SImpl& impl = *m_impl;
    if (m_pages == 0 || impl.ended)
        return ESaveResult::kNoPages;
    // Set before anything can fail, so a failed save cannot be repeated.
    impl.ended = true;
    if (!impl.End())
        return ESaveResult::kWriteFailed;
    // The bytes are complete only once the painter has ended.
    impl.buffer.close();
    EAtomicWriteFailure failure = EAtomicWriteFailure::kNone;
    const std::string_view bytes(impl.bytes.constData(), static_cast<std::size_t>(impl.bytes.size()));
    if (WriteFileAtomic(path, bytes, &failure))
        return ESaveResult::kSaved;
    switch (failure) {
    case EAtomicWriteFailure::kNoTemporary:
        return ESaveResult::kNoTemporary;
    case EAtomicWriteFailure::kRename:
        return ESaveResult::kRenameFailed;
    default:
        return ESaveResult::kWriteFailed;
    }
}

} // namespace NPlatform
