#include "platform/runtime/Profile.h"

#include "platform/runtime/FileSystem.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/TextCodec.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace NPlatform {
namespace {

enum class EEncoding { Utf8, Utf8Bom, Utf16Bom, Cp1252 };

// The file as lines without their terminators, and what it takes to write it back the same way.
struct SProfileText {
    std::vector<std::u16string> lines;
    EEncoding encoding = EEncoding::Utf8;
    std::u16string newline = u"\n";
};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Bom = "\xFF\xFE";

bool IsBlank(char16_t ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    return QStringView(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QStringView(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) == 0;
}

std::u16string DecodeUtf16Le(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

// An old settings file may still be in the Windows code page; decoding it as UTF-8 and writing it
// back would replace every accented character of the other keys.
std::u16string Decode(std::string_view bytes, EEncoding& encoding) {
    if (bytes.substr(0, kUtf16Bom.size()) == kUtf16Bom) {
        encoding = EEncoding::Utf16Bom;
        return DecodeUtf16Le(bytes.substr(kUtf16Bom.size()));
    }
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        encoding = EEncoding::Utf8Bom;
        return Utf8ToUtf16(bytes.substr(kUtf8Bom.size()));
    }
    std::u16string text = Utf8ToUtf16(bytes);
    if (Utf16ToUtf8(text) == bytes) {
        encoding = EEncoding::Utf8;
        return text;
    }
    encoding = EEncoding::Cp1252;
    return Cp1252ToUtf16(bytes);
}

std::string Encode(std::u16string_view text, EEncoding encoding) {
    switch (encoding) {
    case EEncoding::Utf16Bom:
        return std::string(kUtf16Bom) + Utf16ToUtf16LeBytes(text);
    case EEncoding::Utf8Bom:
        return std::string(kUtf8Bom) + Utf16ToUtf8(text);
    case EEncoding::Cp1252:
        return Utf16ToCp1252(text);
    case EEncoding::Utf8:
        break;
    }
    return Utf16ToUtf8(text);
}

void SplitLines(std::u16string_view text, SProfileText& profile) {
    // The file is written back with the line ends it has: CR LF, LF, or a bare CR.
    if (text.find(u"\r\n") != std::u16string_view::npos)
        profile.newline = u"\r\n";
    else if (text.find(u'\n') == std::u16string_view::npos && text.find(u'\r') != std::u16string_view::npos)
        profile.newline = u"\r";
    const char16_t separator = profile.newline == u"\r" ? u'\r' : u'\n';
    while (!text.empty()) {
        const auto end = text.find(separator);
        std::u16string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        profile.lines.emplace_back(line);
        if (end == std::u16string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

// The file's bytes; empty when it does not exist, nothing when it cannot be read.
std::optional<std::string> ReadBytes(const std::string& fileName) {
    std::error_code ec;
    if (!PathExists(fileName, ec))
        return ec ? std::nullopt : std::optional(std::string());
    int openError = 0;
    const std::unique_ptr<std::iostream> in = OpenRegularFile(fileName, false, openError);
    if (!in)
        return std::nullopt;
    // Taken in one block copy, not character by character: settings are read at every turn.
    std::ostringstream text(std::ios::binary);
    text << in->rdbuf();
    if (in->bad())
        return std::nullopt;
    return std::move(text).str();
}

// Every setting read takes the whole file, and a start reads a hundred of them: decoding the
// same bytes again each time cost more than the rest of the program's own start-up. Each thread
// keeps the last decoding of the few files it reads, with the bytes it came from; any change to
// a file's bytes, whoever made it, decodes it again.
struct SDecodedProfile {
    std::string bytes;
    SProfileText profile;
};

constexpr std::size_t kDecodedFilesKept = 8;

const SProfileText& Decoded(const std::string& fileName, std::string bytes) {
    thread_local std::vector<std::pair<std::string, SDecodedProfile>> decoded;
    auto found = std::find_if(decoded.begin(), decoded.end(),
                              [&fileName](const auto& entry) { return entry.first == fileName; });
    if (found != decoded.end() && found->second.bytes == bytes)
        return found->second.profile;
    if (found == decoded.end()) {
        if (decoded.size() >= kDecodedFilesKept)
            decoded.erase(decoded.begin());
        found = decoded.insert(decoded.end(), {fileName, SDecodedProfile{}});
    }
    SProfileText profile;
    SplitLines(Decode(bytes, profile.encoding), profile);
    found->second = SDecodedProfile{std::move(bytes), std::move(profile)};
    return found->second.profile;
}

// The decoded file, valid until this thread's next read of a profile; nothing when it cannot be
// read, an empty profile when it does not exist.
const SProfileText* LoadShared(const std::string& fileName) {
    std::optional<std::string> bytes = ReadBytes(fileName);
    return bytes ? &Decoded(fileName, std::move(*bytes)) : nullptr;
}

// A copy to change and write back.
std::optional<SProfileText> Load(const std::string& fileName) {
    const SProfileText* profile = LoadShared(fileName);
    return profile ? std::optional(*profile) : std::nullopt;
}

// The section name of a header line, or nothing for any other line.
std::optional<std::u16string_view> SectionOf(std::u16string_view line) {
    line = Trimmed(line);
    if (line.empty() || line.front() != u'[')
        return std::nullopt;
    line.remove_prefix(1);
    const auto close = line.find(u']');
    return Trimmed(line.substr(0, close));
}

struct SKeyLine {
    std::u16string_view key;
    std::u16string_view value;
};

std::optional<SKeyLine> KeyOf(std::u16string_view line) {
    const std::u16string_view trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed.front() == u';')
        return std::nullopt;
    const auto equals = trimmed.find(u'=');
    if (equals == std::u16string_view::npos)
        return std::nullopt;
    return SKeyLine{Trimmed(trimmed.substr(0, equals)), Trimmed(trimmed.substr(equals + 1))};
}

// Where a section and a key sit in the file's lines.
struct SLocation {
    std::optional<std::size_t> section; // the header line
    std::optional<std::size_t> key;     // the key's line
    std::size_t lastEntry = 0;          // the last non-blank line of the section
};

// Names are stored without their surrounding blanks, and so looked up.
SLocation Find(const SProfileText& profile, std::u16string_view section, std::u16string_view key) {
    section = Trimmed(section);
    key = Trimmed(key);
    SLocation found;
    for (std::size_t i = 0; i < profile.lines.size(); ++i) {
        const std::u16string_view line = profile.lines[i];
        if (const auto name = SectionOf(line)) {
            if (found.section)
                break;
            if (SameName(*name, section))
                found.section = found.lastEntry = i;
            continue;
        }
        if (!found.section)
            continue;
        if (!Trimmed(line).empty())
            found.lastEntry = i;
        if (const auto entry = KeyOf(line); entry && !found.key && SameName(entry->key, key))
            found.key = i;
    }
    return found;
}

std::u16string_view Unquoted(std::u16string_view value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::optional<std::u16string> ReadValue(std::u16string_view section, std::u16string_view key,
                                        const std::string& fileName) {
    const SProfileText* profile = LoadShared(fileName);
    if (!profile)
        return std::nullopt;
    const SLocation at = Find(*profile, section, key);
    if (!at.key)
        return std::nullopt;
    return std::u16string(Unquoted(KeyOf(profile->lines[*at.key])->value));
}

bool HasLineBreak(std::u16string_view text) {
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// Names are kept to printable ASCII: a control character or a character outside ASCII may not be
// stored as it was given (an old file in the Windows code page has no byte for most characters) or
// may be lost when the line is read back, and the key would then be neither found nor replaced.
bool IsStorableName(std::u16string_view name) {
    return std::all_of(name.begin(), name.end(), [](char16_t ch) { return ch >= 0x20 && ch < 0x7F; });
}

// A line break in a value would start a line of its own and so could plant other keys or sections
// in the file; a '=' in a key or a ']' in a section name would be read back differently, and a key
// starting with '[' or ';' would read back as a section header or a comment.
bool CanWrite(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
    if (Trimmed(section).empty() || Trimmed(key).empty())
        return false;
    if (!IsStorableName(section) || !IsStorableName(key))
        return false;
    if (Trimmed(key).front() == u'[' || Trimmed(key).front() == u';')
        return false;
    if (HasLineBreak(value))
        return false;
    return key.find(u'=') == std::u16string_view::npos && section.find(u']') == std::u16string_view::npos;
}

bool IsHighSurrogate(char16_t ch) {
    return ch >= 0xD800 && ch <= 0xDBFF;
}

std::u16string Joined(const SProfileText& profile) {
    std::u16string text;
    for (const auto& line : profile.lines) {
        text += line;
        text += profile.newline;
    }
    return text;
}

} // namespace

std::uint32_t GetPrivateProfileString(std::u16string_view section, std::u16string_view key,
                                      std::u16string_view defaultText, std::u16string& out,
                                      std::uint32_t size, const std::string& fileName) {
    out.clear();
    if (size == 0)
        return 0;
    const auto value = ReadValue(section, key, fileName);
    if (value) {
        out = *value;
    } else {
        out = defaultText;
        while (!out.empty() && (out.back() == u' ' || out.back() == u'\t'))
            out.pop_back();
    }
    if (out.size() > size - 1) {
        out.resize(size - 1);
        // Half a character is no character.
        if (!out.empty() && IsHighSurrogate(out.back()))
            out.pop_back();
    }
    return static_cast<std::uint32_t>(out.size());
}

int GetPrivateProfileInt(std::u16string_view section, std::u16string_view key, int defaultValue,
                         const std::string& fileName) {
    const auto value = ReadValue(section, key, fileName);
    if (!value || value->empty())
        return defaultValue;
    std::u16string_view digits = *value;
    const bool negative = digits.front() == u'-';
    if (negative || digits.front() == u'+')
        digits.remove_prefix(1);
    // Accumulated wider than int and held at its limits, so a huge value cannot overflow.
    long long result = 0;
    for (const char16_t ch : digits) {
        if (ch < u'0' || ch > u'9')
            break;
        result = std::min(result * 10 + (ch - u'0'), 1LL << 32);
    }
    result = negative ? -result : result;
    result = std::clamp<long long>(result, INT32_MIN, INT32_MAX);
    return static_cast<int>(result);
}

bool WritePrivateProfileString(std::u16string_view section, std::u16string_view key,
                               std::u16string_view value, const std::string& fileName) {
    if (fileName.empty() || !CanWrite(section, key, value))
        return false;
    auto profile = Load(fileName);
    if (!profile)
        return false;
    const SLocation at = Find(*profile, section, key);
    // An existing key keeps its spelling.
    const std::u16string_view name = at.key ? KeyOf(profile->lines[*at.key])->key : Trimmed(key);
    const std::u16string entry = std::u16string(name) + u'=' + std::u16string(value);
    // A value stored as it stands already leaves the file untouched: no rewrite, no sync.
    if (at.key && profile->lines[*at.key] == entry)
        return true;
    if (at.key) {
        profile->lines[*at.key] = entry;
    } else if (at.section) {
        profile->lines.insert(profile->lines.begin() + static_cast<std::ptrdiff_t>(at.lastEntry + 1), entry);
    } else {
        if (!profile->lines.empty() && !Trimmed(profile->lines.back()).empty())
            profile->lines.emplace_back();
        profile->lines.push_back(u"[" + std::u16string(Trimmed(section)) + u"]");
        profile->lines.push_back(entry);
    }
    return WriteFileAtomic(fileName, Encode(Joined(*profile), profile->encoding));
}

namespace {

bool ContainsWithoutCase(std::u16string_view text, std::u16string_view part) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size()))
        .contains(QStringView(part.data(), static_cast<qsizetype>(part.size())), Qt::CaseInsensitive);
}

// The lines of text (in its own characters) with the secret keys' values emptied; toUtf16 reads a
// line for its key. The '=' and the line ends are ASCII in every encoding read here, so they are
// found in the text's own characters.
template <typename TChar, typename TDecode>
std::basic_string<TChar> WithoutSecrets(std::basic_string_view<TChar> text, TDecode toUtf16) {
    std::basic_string<TChar> out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto newline = text.find(TChar('\n'));
        const std::size_t length = newline == text.npos ? text.size() : newline + 1;
        std::basic_string_view<TChar> line = text.substr(0, length);
        text.remove_prefix(length);
        std::basic_string_view<TChar> ending;
        while (!line.empty() && (line.back() == TChar('\n') || line.back() == TChar('\r'))) {
            ending = std::basic_string_view<TChar>(line.data() + line.size() - 1, ending.size() + 1);
            line.remove_suffix(1);
        }
        const std::u16string wide = toUtf16(line);
        const auto entry = SectionOf(wide) ? std::nullopt : KeyOf(wide);
        if (!entry || !IsSecretProfileKey(entry->key)) {
            out.append(line).append(ending);
            continue;
        }
        out.append(line.substr(0, line.find(TChar('=')) + 1));
        if (Unquoted(entry->value).size() != entry->value.size())
            out.append(2, static_cast<TChar>(entry->value.front()));
        out.append(ending);
    }
    return out;
}

} // namespace

bool IsSecretProfileKey(std::u16string_view key) {
    return ContainsWithoutCase(key, u"password") || ContainsWithoutCase(key, u"token") ||
           ContainsWithoutCase(key, u"secret");
}

std::optional<std::string> CopyProfileWithoutSecrets(const std::string& fileName) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        return std::nullopt;
    int openError = 0;
    const std::unique_ptr<std::iostream> in = OpenRegularFile(fileName, false, openError);
    if (!in)
        return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
    if (in->bad())
        return std::nullopt;
    EEncoding encoding = EEncoding::Utf8;
    const std::u16string text = Decode(bytes, encoding);
    if (encoding == EEncoding::Utf16Bom)
        return Encode(
            WithoutSecrets<char16_t>(text, [](std::u16string_view line) { return std::u16string(line); }),
            encoding);
    // The 8-bit forms are kept as bytes, so that nothing but the emptied values can change.
    const bool cp1252 = encoding == EEncoding::Cp1252;
    return WithoutSecrets<char>(
        bytes, [cp1252](std::string_view line) { return cp1252 ? Cp1252ToUtf16(line) : Utf8ToUtf16(line); });
}

} // namespace NPlatform
