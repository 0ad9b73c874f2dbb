#pragma once
// A PDF document drawn page by page on a canvas context: an A4 portrait page seen as a canvas of
// 797 x 1123 pixels at 96 per inch, as a display surface answers (so lines keep their screen
// widths). Text stays text and the fonts it uses are embedded. The document is built in memory
// and saved whole: to a temporary file in the target's folder, synced and renamed over the
// target, so a failed or interrupted save leaves the earlier file as it was.
#include <memory>
#include <string>

class CDC;

namespace NPlatform {

class CPdfWriter {
public:
    static constexpr int kCanvasWidth = 797;
    static constexpr int kCanvasHeight = 1123;
    static constexpr int kResolution = 96;

    enum class ESaveResult { kSaved, kNoPages, kNoTemporary, kWriteFailed, kRenameFailed };

    CPdfWriter();
    ~CPdfWriter();
    CPdfWriter(const CPdfWriter&) = delete;
    CPdfWriter& operator=(const CPdfWriter&) = delete;

    void SetTitle(const std::u16string& title);
    // The canvas before any page: it measures (for pagination) but draws nothing.
    CDC* MeasuringCanvas();
    // The canvas of the next page, blank; null when the page cannot be started. The canvas stays
    // the same object from page to page.
    CDC* StartPage();
    int PageCount() const { return m_pages; }
    // Ends the document and saves it under path (UTF-8); no further pages after it.
    ESaveResult Save(const std::string& path);

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
    int m_pages = 0;
};

} // namespace NPlatform
