#pragma once
// The sixteen named colours the colour and font dialogs offer, in one order so both lists agree.

#include "platform/window/Geometry.h"

#include <array>

namespace NPlatform {

struct SNamedColour {
    const char16_t* name;
    COLORREF colour;
};

inline constexpr std::array<SNamedColour, 16> kBasicColours = {{
    {u"Black", RGB(0, 0, 0)},
    {u"Maroon", RGB(128, 0, 0)},
    {u"Green", RGB(0, 128, 0)},
    {u"Olive", RGB(128, 128, 0)},
    {u"Navy", RGB(0, 0, 128)},
    {u"Purple", RGB(128, 0, 128)},
    {u"Teal", RGB(0, 128, 128)},
    {u"Grey", RGB(128, 128, 128)},
    {u"Silver", RGB(192, 192, 192)},
    {u"Red", RGB(255, 0, 0)},
    {u"Lime", RGB(0, 255, 0)},
    {u"Yellow", RGB(255, 255, 0)},
    {u"Blue", RGB(0, 0, 255)},
    {u"Fuchsia", RGB(255, 0, 255)},
    {u"Aqua", RGB(0, 255, 255)},
    {u"White", RGB(255, 255, 255)},
}};

} // namespace NPlatform
