#pragma once
// The application log on disk: UTF-8 without a byte-order mark, one line per message ended by a
// line feed alone, so that any text tool reads it. A log of an older version in UTF-16LE (its
// byte-order mark tells) is turned into UTF-8 when opened. Opening cuts an oversized log back to
// its newest whole lines, so the file grows to limit + 50,000 bytes and then starts again from at
// most limit bytes.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CLogFile {
public:
    // How far past the limit the file may grow before it is cut back.
    static constexpr std::uint64_t kSlack = 50'000;

    // 0, or the error number of the failed step (the file is then closed); a path that names a
    // pipe, a socket or a device is refused at once with ERR_NOT_A_FILE. A log cut to size or
    // turned into UTF-8 keeps its permissions.
    int Open(const CFileSpec& spec, std::uint64_t limit);
    void Close();
    bool IsOpen() const { return m_stream != nullptr; }
    // Bytes in the file; 0 when it is not open.
    std::uint64_t GetSize();
    // The line and a line feed, flushed. False when the file is not open or the write failed.
    bool WriteLine(const CStr& line);

private:
    CFileSpec m_spec;
    std::unique_ptr<std::iostream> m_stream;
};
