/*
 * Looks up strings, dialogs, menus, files and version texts in constant tables. The versions
 * taking an STables do the work, and those without one pass CompiledTables() to them. Look-ups by
 * id go through LowerBound, while version strings are scanned in order. Results point into the
 * tables and are not copies; null means not found.
 */
#include "platform/runtime/Resources.h"

#include <algorithm>

namespace NRes {

namespace {

// The tables are sorted by id when they are generated, so a look-up is a binary search.
template <typename TEntry> const TEntry* LowerBound(const TEntry* entries, std::size_t count, UINT id) {
    if (entries == nullptr || count == 0) {
        return nullptr;
    }
    const TEntry* end = entries + count;
    // Gives the first entry whose id is not below the wanted one, which may be a different id, so
    // callers must compare it. With ids 10, 20, 20, 30, asking for 20 gives the first 20, 25 gives
    // 30, and 31 gives null.
    const TEntry* found = std::lower_bound(
        entries, end, id, [](const TEntry& entry, UINT wanted) { return entry.id < wanted; });
    return found != end ? found : nullptr;
}

template <typename TEntry> const TEntry* FindById(const TEntry* entries, std::size_t count, UINT id) {
    const TEntry* found = LowerBound(entries, count, id);
    return found != nullptr && found->id == id ? found : nullptr;
}

char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Resource types and version keys are ASCII names that Windows compares without case.
bool EqualsNoCase(const char16_t* a, const char16_t* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (AsciiUpper(*a) != AsciiUpper(*b)) {
            return false;
        }
    }
    // At least one text has ended here, so they are equal only if both have: "ICO" against "icon"
    // compares the terminator with n and fails.
    return *a == *b;
}

} // namespace

const char16_t* FindString(const STables& tables, UINT id) {
    const SStringEntry* entry = FindById(tables.strings, tables.stringCount, id);
    return entry != nullptr ? entry->text : nullptr;
}

const SDialogTemplate* FindDialog(const STables& tables, UINT id) {
    return FindById(tables.dialogs, tables.dialogCount, id);
}

const SMenu* FindMenu(const STables& tables, UINT id) {
    return FindById(tables.menus, tables.menuCount, id);
}

const SFileResource* FindFileResource(const STables& tables, UINT id, const char16_t* type) {
    if (type == nullptr || tables.fileCount == 0) {
        return nullptr;
    }
    const SFileResource* end = tables.files + tables.fileCount;
    // Several files may share an id and differ in type. The search starts at the first of that run
    // and walks on until the id changes or the table ends, which is why it needs LowerBound rather
    // than FindById.
    for (const SFileResource* file = LowerBound(tables.files, tables.fileCount, id);
         file != nullptr && file != end && file->id == id; ++file) {
        if (EqualsNoCase(file->type, type)) {
            return file;
        }
    }
    return nullptr;
}

const char16_t* FindVersionString(const STables& tables, const char16_t* key) {
    if (key == nullptr) {
        return nullptr;
    }
    const SVersionInfo& version = tables.version;
    // Keys have no sorted order to rely on here, so the first match in table order wins.
    for (std::size_t i = 0; i < version.stringCount; ++i) {
        if (EqualsNoCase(version.strings[i].key, key)) {
            return version.strings[i].value;
        }
    }
    return nullptr;
}

const char16_t* FindString(UINT id) {
    return FindString(CompiledTables(), id);
}

const SDialogTemplate* FindDialog(UINT id) {
    return FindDialog(CompiledTables(), id);
}

const SMenu* FindMenu(UINT id) {
    return FindMenu(CompiledTables(), id);
}

const SFileResource* FindFileResource(UINT id, const char16_t* type) {
    return FindFileResource(CompiledTables(), id, type);
}

const SVersionInfo& GetVersionInfo() {
    return CompiledTables().version;
}

const char16_t* FindVersionString(const char16_t* key) {
    return FindVersionString(CompiledTables(), key);
}

} // namespace NRes
