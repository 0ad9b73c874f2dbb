#pragma once
// A compound file (the structured-storage container of the older office formats) holding one
// stream under the root storage, as the workbook needs. Version 3: 512-byte sectors, the sector
// allocation table (FAT) after the stream and the directory, and past 109 FAT sectors the list of
// FAT sectors goes on in DIFAT sectors. Streams shorter than the mini-stream cutoff would belong in
// the mini stream, so the caller pads its stream to kMiniStreamCutoff bytes instead.
#include <cstdint>
#include <string>
#include <string_view>

namespace NPlatform {
class CAtomicOutputFile;
}

namespace YExcel {

constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kMiniStreamCutoff = 4096;

// Where each part of the file stands, in sectors, for a stream of the given size (at least
// kMiniStreamCutoff bytes).
struct SCompoundLayout {
    std::uint32_t streamSectors = 0;
    std::uint32_t directorySector = 0;
    std::uint32_t firstFatSector = 0;
    std::uint32_t fatSectors = 0;
    std::uint32_t firstDifatSector = 0;
    std::uint32_t difatSectors = 0;
    std::uint32_t totalSectors = 0;
};
SCompoundLayout LayOutCompoundFile(std::uint64_t streamSize);

// Writes the whole container into out: header, the stream, the directory, the FAT and the DIFAT.
// False when the stream is too short, too long for 32-bit sizes, or out fails.
bool WriteCompoundFile(NPlatform::CAtomicOutputFile& out, std::u16string_view streamName,
                       std::string_view stream);

} // namespace YExcel
