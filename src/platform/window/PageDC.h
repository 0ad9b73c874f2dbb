#pragma once
// A device context over a page image of a given pixel size and resolution. It answers
// GetDeviceCaps with its own resolution, size, technology and colour count, so that code which
// lays a report out in device pixels works the same for the screen, a page preview and a
// printer-sized canvas. Fonts are sized in its pixels, as on any context.
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"

#include <string>

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int TECHNOLOGY = 2;
constexpr int NUMCOLORS = 24;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;

namespace NPlatform {

// What GetDeviceCaps answers: a page context states its own resolution, size, technology and
// colour count; every other context is a 96 dpi display.
struct SDeviceCaps {
    int dpiX = 96;
    int dpiY = 96;
    int width = 0;
    int height = 0;
    int technology = DT_RASDISPLAY;
    int colours = -1;
};
void SetDeviceCaps(CDC& dc, const SDeviceCaps& caps);

} // namespace NPlatform

class CPageDC : public CDC {
public:
    // A white page of width x height pixels at dpiX x dpiY pixels per inch. technology is
    // DT_RASDISPLAY or DT_RASPRINTER; colours is what NUMCOLORS answers (2 stands for a
    // monochrome printer, -1 for more colours than a palette holds).
    CPageDC(int width, int height, int dpiX, int dpiY, int technology = DT_RASDISPLAY, int colours = -1);
    ~CPageDC() override;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The page's pixel in device coordinates; CLR_INVALID outside it.
    COLORREF PagePixel(int x, int y) const { return m_page.GetPixel(x, y); }
    // Writes the page as a PNG file (UTF-8 path).
    bool SavePng(const std::string& path) const { return m_page.SavePng(path); }

private:
    CBitmap m_page;
    int m_width;
    int m_height;
};
