/*
 * Sets up a memory context with its own bitmap selected into it and its device answers registered,
 * leaving the page ready for drawing once the constructor returns.
 */
#include "platform/window/PageDC.h"

#include <algorithm>

// Sizes below 1 become 1.
CPageDC::CPageDC(int width, int height, int dpiX, int dpiY, int technology, int colours)
    : m_width(std::max(1, width)), m_height(std::max(1, height)) {
    CreateCompatibleDC(nullptr);
    m_page.CreateCompatibleBitmap(nullptr, m_width, m_height);
    SelectObject(&m_page);
    NPlatform::SDeviceCaps caps;
    caps.dpiX = dpiX;
    caps.dpiY = dpiY;
    caps.width = m_width;
    caps.height = m_height;
    caps.technology = technology;
    caps.colours = colours;
    NPlatform::SetDeviceCaps(*this, caps);
}

CPageDC::~CPageDC() {
    // The page stops being a drawing target before it goes.
    DeleteDC();
}
