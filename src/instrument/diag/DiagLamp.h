#pragma once
// One lamp of the outgas meter: a picture chosen by its bitmap identifier (off or on, in the
// lamp's colour) and a letter, at a point of its tile.
#include "platform/runtime/WinTypes.h"
#include "platform/window/Geometry.h"

#include <memory>

class CDC;

class CDiagLamp {
public:
    static constexpr int kSize = 20;

    CDiagLamp(UINT bitmapId, char16_t letter, POINT at = POINT{0, 0})
        : m_bitmapId(bitmapId), m_letter(letter), m_at(at) {}

    // A new lamp with the same picture and letter at the point.
    std::unique_ptr<CDiagLamp> Place(POINT at) const;
    void SetBitmap(UINT bitmapId) { m_bitmapId = bitmapId; }
    UINT GetBitmap() const { return m_bitmapId; }
    char16_t GetLetter() const { return m_letter; }
    POINT GetPoint() const { return m_at; }
    // The lamp's colour for its picture: lit or dark green, amber and red.
    static COLORREF LampColour(UINT bitmapId);
    void Draw(CDC* dc) const;

private:
    UINT m_bitmapId;
    char16_t m_letter;
    POINT m_at;
};
