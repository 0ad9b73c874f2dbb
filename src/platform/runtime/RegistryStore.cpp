/*
 * Keeps named text values in one text file, with no copy in memory between calls. A CRegistryKey
 * holds just the path given to Open; each query, set or delete loads the whole list afresh and
 * searches it for an entry whose key and name both match. Changes are made to that list, which
 * Save then writes out in full. Escape and Unescape must stay exact inverses, since tabs and line
 * ends are what separate fields and entries.
 */
#include "platform/runtime/RegistryStore.h"

#include "platform/runtime/FileSystem.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/TextCodec.h"

#include <QString>

#include <istream>
#include <memory>
#include <vector>

namespace NPlatform {

namespace {

// One line per value: key, tab, name, tab, value, with backslash, tab and line breaks escaped so
// that any text survives.
struct SEntry {
    std::u16string key;
    std::u16string name;
    std::u16string value;
};

bool SameName(std::u16string_view a, std::u16string_view b) {
    const QString qa = QString::fromUtf16(a.data(), static_cast<qsizetype>(a.size()));
    const QString qb = QString::fromUtf16(b.data(), static_cast<qsizetype>(b.size()));
    return QString::compare(qa, qb, Qt::CaseInsensitive) == 0;
}

// Works on UTF-8 bytes, which is sound because the four escaped characters are ASCII and never
// occur inside a multi-byte sequence.
std::string Escape(std::u16string_view text) {
    std::string out;
    for (const char c : Utf16ToUtf8(text)) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::u16string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to pair with and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        // Both characters of a pair are consumed together, so an escaped backslash followed by a
        // plain t comes back as backslash and t, not as a tab.
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return Utf8ToUtf16(out);
}

// Empty fields count: a line ending in its second tab still gives three parts, so an empty value
// survives, while an empty line gives one part.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return parts;
        start = tab + 1;
    }
}

// Lines that do not have the three fields are dropped, so a damaged store loses only them.
std::vector<SEntry> Load() {
    std::vector<SEntry> entries;
    int openError = 0;
    const std::unique_ptr<std::iostream> in = OpenRegularFile(RegistryStorePath(), false, openError);
    if (!in)
        return entries;
    std::string line;
    while (std::getline(*in, line)) {
        const std::vector<std::string> parts = SplitTabs(line);
        if (parts.size() == 3)
            entries.push_back({Unescape(parts[0]), Unescape(parts[1]), Unescape(parts[2])});
    }
    return entries;
}

bool Save(const std::vector<SEntry>& entries) {
    std::string bytes;
    for (const SEntry& entry : entries)
        bytes += Escape(entry.key) + '\t' + Escape(entry.name) + '\t' + Escape(entry.value) + '\n';
    return WriteFileAtomic(RegistryStorePath(), bytes);
}

} // namespace

std::string RegistryStorePath() {
    return ProgramFolder() + "/Registry.txt";
}

// Nothing is read or created here; the path is only remembered for later calls.
bool CRegistryKey::Open(std::u16string_view path) {
    std::error_code error;
    if (!IsDirectory(ProgramFolder(), error))
        return false;
    m_path = std::u16string(path);
    return true;
}

bool CRegistryKey::SetString(std::u16string_view name, std::u16string_view value) {
    if (!m_path)
        return false;
    std::vector<SEntry> entries = Load();
    for (SEntry& entry : entries) {
        // The first match is replaced in place and keeps its stored spelling of key and name.
        // QueryString also stops at the first match, so it reads back what was set here.
        if (SameName(entry.key, *m_path) && SameName(entry.name, name)) {
            entry.value = std::u16string(value);
            return Save(entries);
        }
    }
    entries.push_back({*m_path, std::u16string(name), std::u16string(value)});
    return Save(entries);
}

bool CRegistryKey::DeleteValue(std::u16string_view name) {
    if (!m_path)
        return false;
    std::vector<SEntry> entries = Load();
    // Every match goes, not just the first, so a repeated entry cannot reappear after a delete.
    // When none matched, the file is not written.
    const auto removed = std::erase_if(entries, [&](const SEntry& entry) {
        return SameName(entry.key, *m_path) && SameName(entry.name, name);
    });
    return removed > 0 && Save(entries);
}

std::optional<std::u16string> CRegistryKey::QueryString(std::u16string_view name) const {
    if (!m_path)
        return std::nullopt;
    for (const SEntry& entry : Load()) {
        if (SameName(entry.key, *m_path) && SameName(entry.name, name))
            return entry.value;
    }
    return std::nullopt;
}

} // namespace NPlatform
