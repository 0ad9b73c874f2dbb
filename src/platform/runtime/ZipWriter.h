#pragma once
// A zip archive written in one pass over an atomic output file: every entry is deflated in memory
// before its local header goes out, so the writer only ever appends, and the archive reaches its
// path only when Close succeeds. A writer destroyed before that, or one whose close failed, leaves
// neither the archive nor its temporary file. Entry names are stored as UTF-8 (flag bit 11); an
// entry or an offset past 4 GiB - 1 is refused, since the archive carries no 64-bit extension.
#include "platform/runtime/AtomicOutputFile.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace NPlatform {

class CZipWriter {
public:
    // The largest size and offset the plain zip records can hold.
    static constexpr std::uint64_t kMaxSize = 0xFFFFFFFFull;

    CZipWriter() = default;
    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;
    ~CZipWriter() = default;

    // Starts the archive for path (created, or replaced at Close). False, with Error() set, when
    // no file can be made there.
    bool Create(const std::string& path);
    // Adds the file's bytes under name, dated with the file's modification time. A source that is
    // missing, unreadable or too large fails with Error() set and leaves the archive as it was, so
    // later entries can still be added.
    bool AddFile(const std::string& name, const std::string& sourcePath);
    // Adds bytes under name, dated now.
    bool AddBytes(const std::string& name, std::string_view bytes);
    // Writes the central directory and the end record and puts the archive in place.
    bool Close();

    bool IsOpen() const { return m_file.IsOpen() && !m_closed; }
    // What the last failing operation could not do, in plain words; empty after a success.
    const std::string& Error() const { return m_error; }
    std::size_t GetEntryCount() const { return m_entries.size(); }

private:
    struct SEntry {
        std::string name;
        std::uint32_t crc = 0;
        std::uint32_t compressedSize = 0;
        std::uint32_t size = 0;
        std::uint16_t dosTime = 0;
        std::uint16_t dosDate = 0;
        std::uint32_t offset = 0;
    };

    bool AddDeflated(SEntry entry, const std::string& deflated);
    bool Fail(const std::string& text);
    bool FailArchive();
    static void SetDosTime(SEntry& entry, std::time_t when);

    CAtomicOutputFile m_file;
    std::vector<SEntry> m_entries;
    std::uint64_t m_offset = 0;
    std::string m_error;
    bool m_closed = false;
};

} // namespace NPlatform
