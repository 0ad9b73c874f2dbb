#pragma once
// Profile (INI) files with the semantics the program's settings rely on: sections and keys match
// without case, a missing file, section or key gives the caller's default, integer reads stop at the
// first character that is not a digit, string reads are cut to the caller's buffer, and a write keeps
// every other section, key and comment of the file. Files are UTF-8; a UTF-16LE file with a byte
// order mark is read too and written back in that form. The file name is a file-system path (UTF-8).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace NPlatform {

// The value, or defaultText (trailing blanks dropped) when there is none, cut to size - 1 characters
// into out. Returns the number of characters stored. A value enclosed in one pair of matching quotes
// loses them.
std::uint32_t GetPrivateProfileString(std::u16string_view section, std::u16string_view key,
                                      std::u16string_view defaultText, std::u16string& out,
                                      std::uint32_t size, const std::string& fileName);

// The leading decimal integer of the value (optional sign, digits; "1x" gives 1, "abc" 0), or
// defaultValue when the key is missing or its value empty.
int GetPrivateProfileInt(std::u16string_view section, std::u16string_view key, int defaultValue,
                         const std::string& fileName);

// Sets key = value in section, creating the file, the section or the key as needed. The file is
// written whole to a temporary file in its folder and renamed over the old one, so a failed write
// leaves the old file as it was. False when the file cannot be read or written, and, with the file
// left untouched, for a section or key name that would not read back as given: empty, holding a
// control character or a character outside printable ASCII, a key with '=' or starting with '['
// or ';', a section with ']'; and for a value with a line break. Blanks around a name are not part
// of it.
bool WritePrivateProfileString(std::u16string_view section, std::u16string_view key,
                               std::u16string_view value, const std::string& fileName);

// A key whose value must not leave the program (passwords and their hashes, access tokens): its
// name holds "password", "token" or "secret", in any case.
bool IsSecretProfileKey(std::u16string_view key);

// The file's bytes with the value of every secret key emptied, for handing the settings to someone
// else: each such key stays with nothing after its '=' (a quoted value keeps its empty quotes);
// every other byte, comments, blank lines and line ends included, is as in the file, in the
// file's own encoding. The file is not touched. Nothing when it cannot be read or does not exist.
std::optional<std::string> CopyProfileWithoutSecrets(const std::string& fileName);

} // namespace NPlatform
