/*
 * Places and paints symbols cut from bitmap strips held in a cache. PlaceClone gives a new clone
 * its position and, from the layout parameter, its link key and starting frame. Keyed clones are
 * threaded into their prototype's ring, which GetLinked walks and the destructor repairs. Painting
 * goes through DrawStrip, which selects the strip into one memory context common to the widgets;
 * the instance count decides when that context is freed.
 */
#include "instrument/manual/MCCtrlBitmap.h"

#include "instrument/manual/MCBitmapCache.h"
#include "link/CommManual.h"
#include "link/ManualCommand.h"
#include "platform/window/DeviceContext.h"

#include <cstring>

WORD CMCCtrlBitmap::s_instances = 0;

namespace {

// The memory context the strips are drawn from, shared by every bitmap widget: made at the first
// draw, gone with the last widget.
std::unique_ptr<CDC>& SharedDC() {
    static std::unique_ptr<CDC> dc;
    return dc;
}

} // namespace

CMCCtrlBitmap::CMCCtrlBitmap(WORD bitmapId, WORD frameCount, bool selectable, WORD menuId, WORD cursorId,
                             bool mask, char letter)
    : CMCControl(selectable, menuId, cursorId), m_bitmapId(bitmapId), m_frameCount(frameCount),
      m_mask(mask ? 1 : 0), m_letter(letter) {
    ++s_instances;
    CMCBitmapCache::Acquire(m_bitmapId);
}

CMCCtrlBitmap::~CMCCtrlBitmap() {
    // The neighbours are joined to each other before this widget goes, since the ring holds plain
    // pointers. A widget in no ring points to itself, so both lines then change nothing.
    m_ringPrev->m_ringNext = m_ringNext;
    m_ringNext->m_ringPrev = m_ringPrev;
    if (--s_instances == 0)
        SharedDC().reset();
    CMCBitmapCache::Release(m_bitmapId);
}

WORD CMCCtrlBitmap::KeyOf(char parameter) {
    if (parameter >= '0' && parameter <= '9')
        return static_cast<WORD>(parameter - '0');
    if (parameter >= 'a' && parameter <= 'z')
        return static_cast<WORD>(parameter - 'a' + 10);
    if (parameter >= 'A' && parameter <= 'Z')
        return static_cast<WORD>(parameter - 'A' + 10);
    return kNoKey;
}

void CMCCtrlBitmap::SetBitmapId(WORD id) {
    CMCBitmapCache::Release(m_bitmapId);
    m_bitmapId = id;
    CMCBitmapCache::Acquire(m_bitmapId);
}

// The zero fill marks the end of a short list, where the search in PlaceClone stops. A full list
// of eight has no terminator, so that search is also bounded by kMaxVariants.
void CMCCtrlBitmap::SetVariants(const char* variants) {
    m_variants.fill(0);
    const std::size_t n = variants ? std::min<std::size_t>(std::strlen(variants), kMaxVariants) : 0;
    std::memcpy(m_variants.data(), variants, n);
    m_hasVariants = n > 0 ? 1 : 0;
}

CMCCtrlBitmap* CMCCtrlBitmap::GetLinked(WORD key) {
    // The walk starts after this widget and never tests its own key. With duplicate keys the first
    // one met in ring order wins.
    for (CMCCtrlBitmap* member = m_ringNext; member != this; member = member->m_ringNext)
        if (member->m_linkKey == key)
            return member;
    return this;
}

CMCCtrlBitmap* CMCCtrlBitmap::MakeClone() const {
    return new CMCCtrlBitmap(m_bitmapId, m_frameCount, IsSelectable() && IsVisible(), GetMenuId(),
                             GetCursorId(), m_mask != 0, m_letter);
}

CMCControl* CMCCtrlBitmap::Place(const POINT& point, char parameter) {
    return PlaceClone(point, parameter);
}

// The clone is returned as a plain pointer and the ring does not own it. A parameter can serve
// twice: 'c' gives link key 12 and, with the variants "abc", frame 2. A parameter that matches no
// variant leaves the clone at frame 0.
CMCControl* CMCCtrlBitmap::PlaceClone(const POINT& point, char parameter) {
    CMCCtrlBitmap* clone = MakeClone();
    clone->SetPosition(point);
    if (m_keyed) {
        clone->m_keyed = 1;
        clone->m_linkKey = KeyOf(parameter);
        AppendToRing(clone);
    }
    if (m_hasVariants) {
        clone->m_hasVariants = 1;
        clone->m_variants = m_variants;
        for (int i = 0; i < kMaxVariants && m_variants[i]; ++i)
            if (m_variants[i] == parameter) {
                clone->m_frame = static_cast<WORD>(i);
                break;
            }
    }
    return clone;
}

void CMCCtrlBitmap::AppendToRing(CMCCtrlBitmap* clone) {
    // Before this one, that is after every clone placed earlier.
    clone->m_ringNext = this;
    // The new links are read from m_ringPrev before it is overwritten. Placing A and then B from
    // prototype P gives P, A, B and back to P.
    clone->m_ringPrev = m_ringPrev;
    m_ringPrev->m_ringNext = clone;
    m_ringPrev = clone;
}

void CMCCtrlBitmap::Draw(CDC* dc) {
    DrawStrip(dc, true);
}

// With a mask this paints the mask frame alone; without one it paints the same state frame as
// Draw.
void CMCCtrlBitmap::DrawFrameOnly(CDC* dc) {
    DrawStrip(dc, false);
}

void CMCCtrlBitmap::DrawStrip(CDC* dc, bool withState) {
    if (!dc)
        return;
    const std::shared_ptr<CBitmap> bitmap = CMCBitmapCache::Get(m_bitmapId);
    if (!bitmap)
        return;
    const int saved = dc->SaveDC();
    std::unique_ptr<CDC>& memory = SharedDC();
    if (!memory) {
        memory = std::make_unique<CDC>();
        memory->CreateCompatibleDC(dc);
    }
    CBitmap* previous = memory->SelectObject(bitmap.get());
    const int row = IsFocused() ? 1 : 0;
    // The mask sits after the state frames, so with three states it is frame 3 of the strip.
    const int first = m_mask ? m_frameCount : m_frame;
    // The size is derived from the strip only while it is still zero. A 128 by 64 strip with three
    // states, a mask and a selected row gives 32 by 32.
    if (GetSize().cx == 0 && GetSize().cy == 0) {
        const CSize strip = bitmap->GetSize();
        SetSize(CSize(strip.cx / (m_frameCount + m_mask), strip.cy / (IsSelectable() ? 2 : 1)));
    }
    const CPoint at = GetPosition();
    const CSize size = GetSize();
    // Copying from a monochrome bitmap turns white pixels into the background colour and black
    // ones into the text colour, so these two settings choose the fill and the line colour.
    dc->SetBkColor(GetFillColour());
    dc->SetTextColor(RGB(0, 0, 0));
    dc->BitBlt(at.x, at.y, size.cx, size.cy, memory.get(), first * size.cx, row * size.cy, SRCCOPY);
    // Without a mask the state frame was the one copied.
    if (withState && m_mask) {
        // With the colours swapped, white source pixels become black, which leaves the target
        // alone under SRCINVERT, and black ones become white, which inverts it.
        dc->SetBkColor(RGB(0, 0, 0));
        dc->SetTextColor(RGB(255, 255, 255));
        dc->BitBlt(at.x, at.y, size.cx, size.cy, memory.get(), m_frame * size.cx, row * size.cy, SRCINVERT);
    }
    // The strip must be deselected here, because the memory context outlives this call's hold on
    // the bitmap.
    memory->SelectObject(previous);
    dc->RestoreDC(saved);
}

void CMCCtrlBitmap::SendOn(CCommManual* channel, CManualCommand command) {
    if (channel)
        channel->SendManualCommand(command);
}
