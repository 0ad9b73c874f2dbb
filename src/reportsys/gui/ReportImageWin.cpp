/*
 * Shows an image item's picture stretched to a rectangle, on the screen through WM_PAINT and on a
 * printed page through Draw; both end in DrawImage. DrawImage picks the bytes by the item's source
 * and reads file bytes when they are first needed. The window then keeps them until OnItemChanged
 * or ChoosePicture drops them. DrawPicture also writes the decoding result back to the item, so
 * painting is more than a read of the model.
 */
#include "reportsys/gui/ReportImageWin.h"

#include "core/runtime/UserMessage.h"
#include "core/storage/FileSpec.h"
#include "forms/files/FileSelector.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/EnhMetaFile.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/PictureBits.h"
#include "reportsys/gui/LoadedPopupMenu.h"
#include "reportsys/gui/ReportTypeWin.h"

#include <boost/format.hpp>

namespace {

constexpr UINT kIdsPictureNotShown = 3348;

} // namespace

CReportImageWin::CReportImageWin() : CReportDataItemViewBase(this) {}

CReportImageWin::~CReportImageWin() {
    // The window goes before the item link, so that no message reaches a half-destroyed object.
    if (GetSafeHwnd())
        DestroyWindow();
}

// The kind test is what makes the cast valid. Callers get null for a missing item or another kind
// and have to test for it; DrawPicture does not, because DrawImage has done so before calling it.
CReportImageData* CReportImageWin::GetImageItem() const {
    CReportDataItemBase* item = GetItem();
    return item && item->GetKind() == REPORT_ITEM_IMAGE ? static_cast<CReportImageData*>(item) : nullptr;
}

void CReportImageWin::OnItemChanged(DWORD code) {
    // While changes are held the code is only queued, and the cached bytes stay in use.
    if (IsHolding()) {
        QueueChange(code);
        return;
    }
    ApplyItemChange(code);
    // The next paint takes the item's present picture.
    m_pictureLoaded = false;
    m_picture.clear();
    m_fileBytes.reset();
    if (GetSafeHwnd())
        Invalidate();
}

bool CReportImageWin::CreateItemWindow(CReportDataItemBase* item, CReportTypeWin* parent) {
    if (!CreateEx(0, nullptr, GetName().c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP,
                  CRect(), parent, 0))
        return false;
    InitWindow(item, parent);
    UpdateWindowRect();
    return true;
}

void CReportImageWin::DrawImage(CDC* dc, int left, int top, int right, int bottom) {
    const CReportImageData* item = GetImageItem();
    if (!dc || !item)
        return;
    const CRect target(left, top, right, bottom);
    switch (item->GetSource()) {
    case CReportImageData::kSourceBitmapData:
        DrawPicture(dc, target, item->GetData().data(), item->GetData().size());
        return;
    case CReportImageData::kSourceBitmapFile:
        if (!m_fileBytes)
            m_fileBytes = CBitmapCache::Instance().Acquire(item->GetPath());
        DrawPicture(dc, target, m_fileBytes->data(), m_fileBytes->size());
        return;
    case CReportImageData::kSourceMetafile:
        // m_pictureLoaded is set whether or not the read worked, so an unreadable file is tried
        // once and not at each paint. Comparing the path catches an item whose file changed
        // without a notice to this window.
        if (!m_pictureLoaded || m_picturePath != item->GetPath()) {
            m_picture.clear();
            m_picturePath = item->GetPath();
            ReadPictureFile(m_picturePath.GetNarrow(), CReportImageData::kMaxPictureBytes, m_picture);
            m_pictureLoaded = true;
        }
        if (IsEnhMetaFile(m_picture.data(), m_picture.size()))
            PlayEnhMetaFile(dc, m_picture.data(), m_picture.size(), target);
        else
            DrawPicture(dc, target, m_picture.data(), m_picture.size());
        return;
    default:
        return;
    }
}

void CReportImageWin::DrawPicture(CDC* dc, const CRect& target, const std::uint8_t* bytes, std::size_t size) {
    const CReportImageData* item = GetImageItem();
    // A picture that does not decode whole draws nothing at all: half-decoded pixels are no picture.
    const EPictureError error =
        DrawPictureFile(dc, target, bytes, size) ? EPictureError::kNone : CheckPictureFile(bytes, size);
    // The old state must be read before it is overwritten. A success stores kNone, so a failure
    // that follows it is logged again.
    const EPictureError before = item->GetPictureError();
    item->SetPictureError(error);
    // Told once, not at every paint.
    if (error != EPictureError::kNone && before == EPictureError::kNone) {
        // Embedded bitmap data is named in the log by its item, since its bytes come from the item
        // and not from a path.
        const CStr where =
            item->GetSource() == CReportImageData::kSourceBitmapData ? item->GetName() : item->GetPath();
        PostLogMessage(CStr(FormatFromResource(kIdsPictureNotShown) % where % static_cast<int>(error)));
    }
}

CRect CReportImageWin::Draw(CDC* dc, int page, const RECT& /*area*/) {
    const SPageSegment* segment = FindSegment(page);
    if (!segment)
        return {};
    const CRect r(segment->rect);
    DrawImage(dc, r.left, r.top, r.right, r.bottom);
    return r;
}

bool CReportImageWin::ChoosePicture() {
    CReportImageData* item = GetImageItem();
    if (!item)
        return false;
    const CFileSpec chosen = BrowseForPictureFile(CFileSpec(item->GetPath()));
    if (chosen.GetPath().IsEmpty())
        return false;
    item->LoadFile(chosen.GetPath());
    // Clearing the flag is enough for m_picture, which DrawImage empties before it reads again.
    m_pictureLoaded = false;
    m_fileBytes.reset();
    if (GetSafeHwnd()) {
        Invalidate();
        SetFocus();
    }
    return true;
}

LRESULT CReportImageWin::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    HandleMessage(this, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        // The white ground is what remains visible when no picture can be drawn.
        dc.FillSolidRect(&client, RGB(255, 255, 255));
        DrawImage(&dc, 0, 0, client.Width(), client.Height());
        PaintFrame(&dc, client);
        return 0;
    }
    case WM_RBUTTONUP:
        ChoosePicture();
        return 0;
    case WM_KEYDOWN:
        if (IsContextMenuKey(wParam)) {
            ChoosePicture();
            return 0;
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}
