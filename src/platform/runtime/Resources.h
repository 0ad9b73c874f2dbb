#pragma once
// The compiled resource module: string table, dialog templates, menus, bitmaps and version
// information, made at build time from res/hgporo.rc. Strings, dialogs, menus and bitmaps are
// separate namespaces: string 1020 and menu 1020 can both exist.
#include "platform/runtime/WinTypes.h"

#include <cstddef>

namespace NRes {

struct SStringEntry {
    UINT id;
    const char16_t* text;
};

struct SDialogControl {
    const char16_t* keyword;   // the statement: CONTROL, EDITTEXT, PUSHBUTTON, LTEXT, ...
    const char16_t* className; // window class: "Button", "Edit", "Static", "ComboBox", ... or a custom one
    const char16_t* text;      // caption (may be empty); an image named by identifier is "#<id>"
    int id;
    int x, y, cx, cy; // dialog units
    DWORD style;
    DWORD exStyle;
};

struct SDialogTemplate {
    UINT id;
    int x, y, cx, cy; // dialog units
    DWORD style;
    DWORD exStyle;
    const char16_t* caption;
    const char16_t* fontName;
    int fontSize;
    int fontWeight;
    int fontItalic;
    UINT menuId; // 0 when none
    const char16_t* className;
    const SDialogControl* controls;
    std::size_t controlCount;
};

enum EMenuFlags : DWORD {
    MF_POPUP_ITEM = 0x1,
    MF_SEPARATOR_ITEM = 0x2,
    MF_GRAYED_ITEM = 0x4,
    MF_CHECKED_ITEM = 0x8,
    MF_INACTIVE_ITEM = 0x10,
    MF_HELP_ITEM = 0x20,
    MF_MENUBREAK_ITEM = 0x40,    // starts a new column
    MF_MENUBARBREAK_ITEM = 0x80, // starts a new column with a dividing line
};

struct SMenuItem {
    const char16_t* text;
    UINT id; // 0 for popups and separators
    DWORD flags;
    const SMenuItem* children; // popups only
    std::size_t childCount;
};

struct SMenu {
    UINT id;
    const SMenuItem* items;
    std::size_t itemCount;
};

struct SFileResource {
    UINT id;
    const char16_t* type;                // "ICON", "BITMAP", "WAVE", ...
    const char* path;                    // relative to res/
    const unsigned char* data = nullptr; // the file's content, compiled in
    std::size_t size = 0;
};

struct SVersionString {
    const char16_t* key;
    const char16_t* value;
};

struct SVersionInfo {
    WORD fileVersion[4];
    WORD productVersion[4];
    const SVersionString* strings;
    std::size_t stringCount;
};

// The tables themselves, written by the resource compiler.
struct STables {
    const SStringEntry* strings; // sorted by id
    std::size_t stringCount;
    const SDialogTemplate* dialogs; // sorted by id
    std::size_t dialogCount;
    const SMenu* menus; // sorted by id
    std::size_t menuCount;
    const SFileResource* files; // sorted by id, then type
    std::size_t fileCount;
    SVersionInfo version;
};
const STables& CompiledTables();

// Look-ups in the compiled tables. Each gives nullptr when the table has no such entry.
const char16_t* FindString(UINT id);
const SDialogTemplate* FindDialog(UINT id);
const SMenu* FindMenu(UINT id);
// type as in the script ("ICON", "BITMAP", "WAVE", ...), matched without case.
const SFileResource* FindFileResource(UINT id, const char16_t* type);
const SVersionInfo& GetVersionInfo();
// The value of a version string ("FileVersion", "ProductName", ...), matched without case.
const char16_t* FindVersionString(const char16_t* key);

// The same look-ups in a given set of tables.
const char16_t* FindString(const STables& tables, UINT id);
const SDialogTemplate* FindDialog(const STables& tables, UINT id);
const SMenu* FindMenu(const STables& tables, UINT id);
const SFileResource* FindFileResource(const STables& tables, UINT id, const char16_t* type);
const char16_t* FindVersionString(const STables& tables, const char16_t* key);

} // namespace NRes
