#pragma once
// The heights of a table's cell texts as a device measures them in its selected font, kept from one
// layout of the table to the next: the layout is computed again on every change and size message,
// and measuring a text lays it out and shapes it in full, which a long table did for every cell
// each time. A height is kept by text, cell width and format, for the font and mapping it was
// measured in; another font or mapping starts afresh.
#include "core/text/Str.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/Geometry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

class CDC;

class CCellTextHeights {
public:
    // The height DrawText gives the text in a cell of the width (at least one pixel), with the
    // format and DT_CALCRECT; 0 for an empty text.
    int Measure(CDC& dc, const CStr& text, int width, UINT format);

private:
    // What a measure depends on besides the text: the selected font and the mapping.
    struct SMeasuring {
        LOGFONT font;
        int mapMode = 0;
        CPoint windowOrg;
        CSize windowExt;
        CPoint viewportOrg;
        CSize viewportExt;
    };
    struct SKey {
        int width = 0;
        UINT format = 0;
        std::u16string text;
        bool operator==(const SKey& other) const = default;
    };
    struct SKeyHash {
        std::size_t operator()(const SKey& key) const;
    };

    static int MeasureNow(CDC& dc, const CStr& text, int width, UINT format);
    static SMeasuring MeasuringOf(const CDC& dc);
    static bool SameMeasuring(const SMeasuring& a, const SMeasuring& b);

    std::optional<SMeasuring> m_measuring;
    std::unordered_map<SKey, int, SKeyHash> m_heights;
};
