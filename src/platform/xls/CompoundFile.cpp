/*
 * Packs one stream into a container of 512-byte sectors. The sector counts are settled first, and
 * the header, directory and tables are then built from that one layout, so the sector numbers they
 * hold agree. Sector 0 follows the header, which puts sector n at byte (n + 1) * 512. The parts go
 * out strictly in layout order, because their positions are computed and never read back.
 * Committing the output is left to the caller.
 */
#include "platform/xls/CompoundFile.h"

#include "platform/runtime/AtomicOutputFile.h"

#include <algorithm>
#include <array>
#include <limits>

namespace YExcel {
namespace {

constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::uint32_t kEntriesPerSector = kSectorSize / 4;
constexpr std::uint32_t kHeaderFatEntries = 109;
constexpr std::uint32_t kDirectoryEntrySize = 128;

// Overwrites bytes in place, low byte first; the string must already reach past at + 1, as it is
// not grown here.
void Put16(std::string& out, std::size_t at, std::uint16_t value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Rounds up: 4097 bytes in 512-byte sectors give (4097 + 511) / 512 = 9. The sum is taken in 64
// bits, so it cannot wrap for a 32-bit count.
std::uint32_t CeilDiv(std::uint64_t value, std::uint32_t by) {
    return static_cast<std::uint32_t>((value + by - 1) / by);
}

std::string Header(const SCompoundLayout& layout) {
    std::string header(kSectorSize, '\0');
    static constexpr std::array<unsigned char, 8> kSignature{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(kSignature.begin(), kSignature.end(), header.begin());
    Put16(header, 24, 0x003E); // minor version
    Put16(header, 26, 0x0003); // major version: 512-byte sectors
    Put16(header, 28, 0xFFFE); // little-endian
    Put16(header, 30, 9);      // sector size 2^9
    Put16(header, 32, 6);      // mini sector size 2^6
    Put32(header, 44, layout.fatSectors);
    Put32(header, 48, layout.directorySector);
    Put32(header, 56, kMiniStreamCutoff);
    Put32(header, 60, kEndOfChain); // no mini FAT
    Put32(header, 64, 0);
    Put32(header, 68, layout.difatSectors ? layout.firstDifatSector : kEndOfChain);
    Put32(header, 72, layout.difatSectors);
    // The 109 slots fill bytes 76 to 511, the rest of the header; slots without a FAT sector must
    // read as free.
    for (std::uint32_t i = 0; i < kHeaderFatEntries; ++i)
        Put32(header, 76 + 4 * i, i < layout.fatSectors ? layout.firstFatSector + i : kFreeSector);
    return header;
}

void PutEntry(std::string& sector, std::size_t at, std::u16string_view name, std::uint8_t type,
              std::uint32_t child, std::uint32_t start, std::uint32_t size) {
    for (std::size_t i = 0; i < name.size(); ++i)
        Put16(sector, at + 2 * i, static_cast<std::uint16_t>(name[i]));
    // The length is in bytes and counts the terminating null: "Workbook" gives (8 + 1) * 2 = 18.
    // The null itself is already there, since the sector starts zeroed.
    Put16(sector, at + 64, static_cast<std::uint16_t>((name.size() + 1) * 2));
    sector[at + 66] = static_cast<char>(type);
    sector[at + 67] = 1; // black: a tree of one node is trivially balanced
    Put32(sector, at + 68, kNoStream);
    Put32(sector, at + 72, kNoStream);
    Put32(sector, at + 76, child);
    Put32(sector, at + 116, start);
    Put32(sector, at + 120, size);
}

std::string Directory(std::u16string_view streamName, std::uint32_t streamSize) {
    std::string sector(kSectorSize, '\0');
    // Child 1 is the index of the stream's entry below. With no mini stream, the root has an empty
    // chain and size 0.
    PutEntry(sector, 0, u"Root Entry", 5, 1, kEndOfChain, 0);
    // The stream starts at sector 0, which holds only while it is the first part written after the
    // header.
    PutEntry(sector, kDirectoryEntrySize, streamName, 2, kNoStream, 0, streamSize);
    // Unused entries: empty, with no siblings or child.
    for (std::size_t at = 2 * kDirectoryEntrySize; at < kSectorSize; at += kDirectoryEntrySize) {
        Put32(sector, at + 68, kNoStream);
        Put32(sector, at + 72, kNoStream);
        Put32(sector, at + 76, kNoStream);
    }
    return sector;
}

std::string Fat(const SCompoundLayout& layout) {
    // Filling with 0xFF makes each entry equal kFreeSector, so those past the last sector need no
    // further work.
    std::string fat(static_cast<std::size_t>(layout.fatSectors) * kSectorSize, '\xFF');
    std::uint32_t index = 0;
    const auto put = [&](std::uint32_t value) { Put32(fat, 4 * static_cast<std::size_t>(index++), value); };
    // Each stream sector points to the next and the last ends the chain. Entries are placed by
    // position alone, so the puts must follow the order of the sectors in the file.
    for (std::uint32_t i = 0; i + 1 < layout.streamSectors; ++i)
        put(i + 1);
    put(kEndOfChain);
    put(kEndOfChain); // the directory's one sector
    for (std::uint32_t i = 0; i < layout.fatSectors; ++i)
        put(kFatSector);
    for (std::uint32_t i = 0; i < layout.difatSectors; ++i)
        put(kDifatSector);
    return fat;
}

// The FAT sectors past the header's 109, 127 to a sector, each sector ending with the next one.
std::string Difat(const SCompoundLayout& layout) {
    std::string difat(static_cast<std::size_t>(layout.difatSectors) * kSectorSize, '\xFF');
    std::uint32_t fat = kHeaderFatEntries;
    for (std::uint32_t s = 0; s < layout.difatSectors; ++s) {
        const std::size_t base = static_cast<std::size_t>(s) * kSectorSize;
        // With 237 FAT sectors, 128 are left after the header's 109: the first DIFAT sector lists
        // numbers 109 to 235 and the second only 236.
        for (std::uint32_t i = 0; i + 1 < kEntriesPerSector && fat < layout.fatSectors; ++i, ++fat)
            Put32(difat, base + 4 * i, layout.firstFatSector + fat);
        const bool last = s + 1 == layout.difatSectors;
        Put32(difat, base + kSectorSize - 4, last ? kEndOfChain : layout.firstDifatSector + s + 1);
    }
    return difat;
}

} // namespace

// The counts start at zero and can only grow from pass to pass, so the loop settles. For 127
// stream sectors, 128 sectors in all ask for one FAT sector; that makes 129, which asks for two;
// 130 still needs two, and the loop ends.
SCompoundLayout LayOutCompoundFile(std::uint64_t streamSize) {
    SCompoundLayout layout;
    layout.streamSectors = CeilDiv(streamSize, kSectorSize);
    layout.directorySector = layout.streamSectors;
    layout.firstFatSector = layout.directorySector + 1;
    // The FAT covers every sector, its own and the DIFAT's included: grow both until they fit.
    for (;;) {
        const std::uint64_t sectors =
            std::uint64_t{layout.streamSectors} + 1 + layout.fatSectors + layout.difatSectors;
        const std::uint32_t fat = CeilDiv(sectors, kEntriesPerSector);
        const std::uint32_t difat =
            fat > kHeaderFatEntries ? CeilDiv(fat - kHeaderFatEntries, kEntriesPerSector - 1) : 0;
        if (fat == layout.fatSectors && difat == layout.difatSectors)
            break;
        layout.fatSectors = fat;
        layout.difatSectors = difat;
    }
    layout.firstDifatSector = layout.firstFatSector + layout.fatSectors;
    layout.totalSectors = layout.firstDifatSector + layout.difatSectors;
    return layout;
}

bool WriteCompoundFile(NPlatform::CAtomicOutputFile& out, std::u16string_view streamName,
                       std::string_view stream) {
    // Checked before anything is written, so a refusal leaves out untouched. A name of 31
    // characters and its null fill the entry's 64-byte name field.
    if (stream.size() < kMiniStreamCutoff || stream.size() > std::numeric_limits<std::uint32_t>::max() / 2 ||
        streamName.size() > 31)
        return false;
    const SCompoundLayout layout = LayOutCompoundFile(stream.size());
    // Zeros complete the last stream sector, so that the directory starts on a sector boundary:
    // 4097 bytes take 9 sectors and a tail of 511.
    const std::size_t tail = static_cast<std::size_t>(layout.streamSectors) * kSectorSize - stream.size();
    return out.Write(Header(layout)) && out.Write(stream) && out.Write(std::string(tail, '\0')) &&
           out.Write(Directory(streamName, static_cast<std::uint32_t>(stream.size()))) &&
           out.Write(Fat(layout)) && out.Write(Difat(layout));
}

} // namespace YExcel
