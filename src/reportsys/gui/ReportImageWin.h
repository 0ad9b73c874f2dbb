#pragma once
// The window of an image item: paints the item's picture stretched to the item rectangle on the
// screen and into its page segment when printed, and lets the user choose another picture file.
#include "platform/window/Wnd.h"
#include "reportsys/gui/ReportDataItemViewBase.h"
#include "reportsys/model/ReportImageData.h"

#include <cstdint>
#include <vector>

class CReportImageWin : public CWnd, public CReportDataItemViewBase {
public:
    CReportImageWin();
    ~CReportImageWin() override;

    void OnItemChanged(DWORD code) override;
    bool CreateItemWindow(CReportDataItemBase* item, CReportTypeWin* parent) override;
    CRect Draw(CDC* dc, int page, const RECT& area) override;
    // An image has no text and no data rows.
    void WriteText(std::wostream& /*os*/) override {}
    void WriteDataRows(std::wostream& /*os*/) override {}

    CReportImageData* GetImageItem() const;
    // The picture stretched into the rectangle: the item's bitmap bytes (source 1), the shared
    // bytes of its bitmap file (2), or the picture file of source 3 (an enhanced metafile or a
    // PNG picture; anything else draws nothing).
    void DrawImage(CDC* dc, int left, int top, int right, int bottom);
    // Lets the user pick a picture file; the item loads it. True when one was chosen.
    bool ChoosePicture();
    // Whether the window holds the picture bytes of a source-3 file now.
    bool HoldsPictureFile() const { return m_pictureLoaded; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // Draws a BMP or PNG file's bytes, or nothing when they do not decode whole; records on the
    // item why not, and logs it when it is new.
    void DrawPicture(CDC* dc, const CRect& target, const std::uint8_t* bytes, std::size_t size);

    // The bytes of a source-3 picture, read on the first draw after an attach or change.
    bool m_pictureLoaded = false;
    CStr m_picturePath;
    std::vector<std::uint8_t> m_picture;
    // The bitmap file's bytes, shared with every item showing the same file.
    CBitmapCache::Bytes m_fileBytes;
};
