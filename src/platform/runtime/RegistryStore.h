#pragma once
// The current user's registry as the program uses it: named keys (backslash paths, matched without
// case) holding named text values. The store is one file in the program folder; each change reads
// it, changes it and writes it whole, so a crash never leaves half a store behind.
#include <optional>
#include <string>
#include <string_view>

namespace NPlatform {

// The store's file (UTF-8 path).
std::string RegistryStorePath();

class CRegistryKey {
public:
    CRegistryKey() = default;
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // A key of the current user; it comes into being with its first value. False when the
    // program folder does not exist, so that the store cannot be kept.
    bool Open(std::u16string_view path);
    void Close() { m_path.reset(); }
    bool IsOpen() const { return m_path.has_value(); }

    // False when the key is not open or the store cannot be written.
    bool SetString(std::u16string_view name, std::u16string_view value);
    // False when the key is not open, the value does not exist or the store cannot be written.
    bool DeleteValue(std::u16string_view name);
    std::optional<std::u16string> QueryString(std::u16string_view name) const;

private:
    std::optional<std::u16string> m_path;
};

} // namespace NPlatform
