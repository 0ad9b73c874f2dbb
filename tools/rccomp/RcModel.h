#pragma once
// What a resource script defines, as the parser collects it and the table writer emits it.
#include "RcError.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace NRc {

struct SControl {
    std::string keyword; // CONTROL, EDITTEXT, PUSHBUTTON, ...
    std::u32string className;
    std::u32string text;
    std::int32_t id = 0;
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
};

struct SDialog {
    std::uint32_t id = 0;
    bool extended = false;
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::u32string caption;
    std::u32string fontName;
    std::int32_t fontSize = 0;
    std::int32_t fontWeight = 0;
    std::int32_t fontItalic = 0;
    std::uint32_t menuId = 0;
    std::u32string className;
    std::vector<SControl> controls;
    SSourcePos pos;
};

struct SMenuItem {
    std::u32string text;
    std::uint32_t id = 0;
    std::uint32_t flags = 0; // NRes::EMenuFlags
    std::vector<SMenuItem> children;
};

struct SMenu {
    std::uint32_t id = 0;
    std::vector<SMenuItem> items;
    SSourcePos pos;
};

struct SFileResource {
    std::uint32_t id = 0;
    std::string type;                 // upper case: ICON, BITMAP, ...
    std::string path;                 // relative to the script's folder, with '/'
    std::vector<unsigned char> bytes; // the file's content, compiled into the program
    SSourcePos pos;
};

struct SStringResource {
    std::u32string text;
    SSourcePos pos;
};

struct SVersion {
    bool present = false;
    std::array<std::uint16_t, 4> fileVersion{};
    std::array<std::uint16_t, 4> productVersion{};
    std::vector<std::pair<std::u32string, std::u32string>> strings;
    SSourcePos pos;
};

// Each kind of resource has its own identifiers; the maps keep them sorted, as the loader's binary
// search needs. File resources are keyed by identifier and type, since an icon and a bitmap may
// share an identifier.
struct SScript {
    std::map<std::uint32_t, SStringResource> strings;
    std::map<std::uint32_t, SDialog> dialogs;
    std::map<std::uint32_t, SMenu> menus;
    std::map<std::pair<std::uint32_t, std::string>, SFileResource> files;
    SVersion version;
};

} // namespace NRc
