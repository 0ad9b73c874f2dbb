#pragma once
// Pictures read from files or from memory (PNG, GIF, JPEG, BMP, SVG where the image plug-ins
// are present), and off-screen surfaces they are drawn into: the animated splash picture and
// the background of the MDI client draw here, and a window shows a surface while it paints.
#include "platform/runtime/WinTypes.h"
#include "platform/window/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CWnd;
class CMDIFrameWnd;

namespace NPlatform {

// A picture file larger than this is not read: no picture the program shows needs more, and a
// damaged or mistaken file of gigabytes would hold the program while it filled the memory.
constexpr std::uint64_t kMaxPictureFileBytes = 64ull << 20;

// The bytes of the picture file at path (UTF-8), read through the plain-file open (a pipe, a socket
// or a device is refused at once) and only when it is no larger than kMaxPictureFileBytes. False
// otherwise; a file refused for what it is or for its size gets a line in the log.
bool ReadPictureFile(const std::string& path, std::string& bytes);

class CPictureImage {
public:
    CPictureImage();
    ~CPictureImage();
    CPictureImage(CPictureImage&&) noexcept;
    CPictureImage& operator=(CPictureImage&&) noexcept;

    // False (and empty) when the file or the data is not a picture the layer reads.
    bool LoadFile(const std::string& path);
    bool LoadData(const BYTE* data, std::size_t size);
    void Clear();
    bool IsNull() const;
    int Width() const;
    int Height() const;

    struct SImpl;
    SImpl* Impl() const { return m_impl.get(); }

private:
    std::unique_ptr<SImpl> m_impl;
};

class CPictureSurface {
public:
    CPictureSurface();
    ~CPictureSurface();
    CPictureSurface(CPictureSurface&&) noexcept;
    CPictureSurface& operator=(CPictureSurface&&) noexcept;

    // A width x height surface filled with colour; false for an empty size.
    bool Create(int width, int height, COLORREF colour = RGB(255, 255, 255));
    void Destroy();
    bool IsNull() const;
    int Width() const;
    int Height() const;

    void Fill(const RECT& area, COLORREF colour);
    // The picture stretched over x, y, width, height (its transparent parts left out, an alpha
    // channel blended), then blended as a whole with alpha (255 opaque). Parts outside the
    // surface are clipped.
    void DrawImage(const CPictureImage& image, int x, int y, int width, int height, BYTE alpha = 255);
    // Copies the area of source at sourceX, sourceY to x, y here, pixel for pixel.
    void CopyFrom(const CPictureSurface& source, int sourceX, int sourceY, int width, int height, int x,
                  int y);
    // CLR_INVALID outside the surface.
    COLORREF GetPixel(int x, int y) const;
    bool SavePng(const std::string& path) const;

    struct SImpl;
    SImpl* Impl() const { return m_impl.get(); }

private:
    std::unique_ptr<SImpl> m_impl;
};

// While wnd handles WM_PAINT: copies the surface to its client area at x, y.
void PaintSurface(CWnd* wnd, const CPictureSurface& surface, int x, int y);

// The frame paints the background of its MDI client itself: painter fills a surface of the
// client's size, which is then shown behind the child windows. A resized client is painted
// again. A null painter gives the client back its own background.
using TMdiBackgroundPainter = std::function<void(CPictureSurface& surface)>;
void SetMdiBackgroundPainter(CMDIFrameWnd* frame, TMdiBackgroundPainter painter);

} // namespace NPlatform
