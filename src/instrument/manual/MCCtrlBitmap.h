#pragma once
// A schematic widget drawn from a monochrome strip: one frame per state side by side, an optional
// mask frame after them, and a second row with the selected look when the widget is selectable.
// A mask frame is copied first with the fill colour in its white pixels; the state frame's black
// pixels then invert what the mask drew. A prototype and the clones it placed with a number
// (their link key) form a ring, so that a clone is found again by its number.
#include "instrument/manual/MCControl.h"

#include <array>
#include <memory>

class CCommManual;
class CManualCommand;

class CMCCtrlBitmap : public CMCControl {
public:
    static constexpr COLORREF kWhite = RGB(255, 255, 255);
    static constexpr COLORREF kGreen = RGB(0, 192, 0);
    static constexpr COLORREF kLightYellow = RGB(255, 255, 128);
    static constexpr COLORREF kGrey = RGB(200, 200, 200);
    static constexpr COLORREF kRed = RGB(255, 0, 0);
    static constexpr WORD kNoKey = 0xFFFF;
    static constexpr int kMaxVariants = 8;

    CMCCtrlBitmap(WORD bitmapId, WORD frameCount, bool selectable, WORD menuId, WORD cursorId, bool mask,
                  char letter = 0);
    // Leaves its ring.
    ~CMCCtrlBitmap() override;

    bool DrawsOwnSelection() const override { return true; }
    void Draw(CDC* dc) override;
    void DrawFrameOnly(CDC* dc) override;
    char GetLayoutLetter() const override { return m_letter; }
    bool TakesParameter() const override { return m_keyed != 0 || m_hasVariants != 0; }
    CMCControl* Place(const POINT& point, char parameter) override;

    // The member of the ring after this one whose link key is key; this widget when none is.
    virtual CMCCtrlBitmap* GetLinked(WORD key);
    virtual void SetFillColour(COLORREF colour) { m_fill = colour; }
    virtual COLORREF GetFillColour() const { return m_fill; }
    virtual bool IsOverlayOn(int /*n*/) const { return false; }
    virtual COLORREF GetOverlayColour(int /*n*/) const { return RGB(0, 0, 0); }

    void SetBitmapId(WORD id);
    WORD GetBitmapId() const { return m_bitmapId; }
    void SetKeyed(bool keyed) { m_keyed = keyed ? 1 : 0; }
    bool IsKeyed() const { return m_keyed != 0; }
    WORD GetLinkKey() const { return m_linkKey; }
    // The variant characters, one per frame, in frame order (at most eight).
    void SetVariants(const char* variants);
    WORD GetFrame() const { return m_frame; }
    void SetFrame(WORD frame) { m_frame = frame; }
    WORD GetFrameCount() const { return m_frameCount; }
    bool HasMask() const { return m_mask != 0; }

    // '0'..'9' give 0..9, letters 10..35 (either case), anything else kNoKey.
    static WORD KeyOf(char parameter);
    static WORD GetInstanceCount() { return s_instances; }

protected:
    // Green when on; else light yellow when the widget can be operated; else white.
    COLORREF StateFillColour(bool on) const {
        if (on)
            return kGreen;
        return IsOperable() ? kLightYellow : kWhite;
    }
    // Sends the command on the unit's manual channel; without a channel nothing is sent. A full send
    // queue drops the command: the schematic keeps showing the state the unit reports.
    static void SendOn(CCommManual* channel, CManualCommand command);
    // A new widget with this one's construction values; the caller places it.
    virtual CMCCtrlBitmap* MakeClone() const;
    CMCControl* PlaceClone(const POINT& point, char parameter);
    void DrawStrip(CDC* dc, bool withState);

private:
    void AppendToRing(CMCCtrlBitmap* clone);

    WORD m_bitmapId;
    WORD m_frame = 0;
    WORD m_frameCount;
    WORD m_mask;
    COLORREF m_fill = kWhite;
    char m_letter;
    CMCCtrlBitmap* m_ringNext = this;
    CMCCtrlBitmap* m_ringPrev = this;
    WORD m_linkKey = kNoKey;
    WORD m_keyed = 0;
    WORD m_hasVariants = 0;
    std::array<char, kMaxVariants> m_variants{};

    static WORD s_instances;
};
