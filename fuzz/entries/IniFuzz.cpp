// Profile (INI) files: every section and key the file seems to hold is read as text and as a
// number, then a write of another key must leave all of them reading as before.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "core/text/Str.h"
#include "platform/runtime/Profile.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace NFuzz {
namespace {

using TName = std::pair<std::u16string, std::u16string>;

// The widening from bytes to UTF-16 is whatever CStr does when a byte string is assigned to it.
std::u16string Wide(const std::string& text) {
    CStr value;
    value = text;
    return value.Value();
}

// The carriage return is trimmed too, because NamesIn splits at the line feed only: without that,
// "[S]\r" would not end in "]" and the section would be missed.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Keys of this section are left out of the comparison, whatever the case of its name, since Ini
// itself writes there and their values may rightly change. The unsigned char parameter keeps bytes
// above 0x7F from reaching tolower as negative numbers.
bool IsOurSection(const std::string& section) {
    std::string lower = section;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower == "fuzz";
}

// The names a reader of the file would look for: "[section]" lines and "key=" lines below them,
// a few fixed names besides.
std::vector<TName> NamesIn(std::string_view text) {
    std::vector<TName> names = {{u"private", u"Units"}, {u"Unit 1", u"Serial"}, {u"", u""}};
    std::string section;
    std::size_t start = 0;
    // A last line without a line feed sets start to size + 1, which ends the loop. The limit of 64
    // names bounds the file reads, as ReadAll makes two for each name, before and again after the
    // write.
    while (start <= text.size() && names.size() < 64) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line = Trim(std::string(text.substr(start, end - start)));
        start = end + 1;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = Trim(line.substr(1, line.size() - 2));
            continue;
        }
        // Keys above the first section line go under the empty section name. "Name = x" gives the
        // key "Name", and a comment line holding an equals sign gives a name as well, which does
        // no harm: a name need not exist, only read the same twice.
        const auto equals = line.find('=');
        if (equals != std::string::npos && !IsOurSection(section))
            names.emplace_back(Wide(section), Wide(Trim(line.substr(0, equals))));
    }
    return names;
}

struct SRead {
    std::u16string text;
    int number = 0;
    bool operator==(const SRead&) const = default;
};

std::vector<SRead> ReadAll(const std::vector<TName>& names, const std::string& path) {
    std::vector<SRead> values;
    for (const auto& [section, key] : names) {
        SRead read;
        // The defaults "-" and -7 tell a key that is not found from one that is empty or 0, so a
        // key lost in the write shows up as a difference.
        NPlatform::GetPrivateProfileString(section, key, u"-", read.text, 256, path);
        read.number = NPlatform::GetPrivateProfileInt(section, key, -7, path);
        values.push_back(std::move(read));
    }
    return values;
}

} // namespace

int Ini(const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchPath("fuzz.ini");
    WriteFile(path, AsText(data, size));
    const std::vector<TName> names = NamesIn(AsText(data, size));
    // These values must be taken before the write below, which changes the same file.
    const std::vector<SRead> before = ReadAll(names, path);
    if (!NPlatform::WritePrivateProfileString(u"Fuzz", u"Key", u"12345", path))
        return 0;
    // The default here is empty, so a key that was not stored cannot pass for "12345".
    std::u16string written;
    NPlatform::GetPrivateProfileString(u"Fuzz", u"Key", u"", written, 64, path);
    Check(written == u"12345", "a key written to an INI file does not read back");
    Check(ReadAll(names, path) == before, "writing one INI key changed what another reads");
    return 0;
}

std::vector<std::string> IniSeeds() {
    // The third seed gives its length, 22, because it holds zero bytes at which a plain literal
    // would be cut off.
    return {
        "[private]\r\nUnits=1\r\n\r\n[Unit 1]\r\nSerial=ABC1\r\nModel=T410\r\n",
        "; comment\n[Options]\nName = \"quoted value\"\nCount=12x\nEmpty=\n[options]\nname=second\n",
        std::string("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0", 22),
        "\xEF\xBB\xBF[S]\nK=\xC3\xA4\n",
    };
}

} // namespace NFuzz
