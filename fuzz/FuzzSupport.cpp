// Shared pieces of the fuzz entries.
#include "fuzz/FuzzSupport.h"

#include "platform/runtime/ProgramFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <typeinfo>

namespace NFuzz {

void Check(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The view copies nothing, so the input must outlive it; zero bytes inside are kept.
std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

std::string ScratchPath(const std::string& name) {
    return NPlatform::ProgramFolder() + "/" + name;
}

// Replaces earlier content; the stream closes on return, so a reader called next sees the whole
// file.
void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream is(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>()};
}

// A refused first read or a failed write ends quietly, since arbitrary input need not be a valid
// record. The promises are checked from there on, with the second read going into the same object.
void ReadWriteRead(CBaseDataContainer& record, std::string_view bytes) {
    std::istringstream is(std::string(bytes), std::ios::binary);
    if (!record.Read(is))
        return;
    std::ostringstream os(std::ios::binary);
    if (!record.Write(os))
        return;
    const std::string written = os.str();
    // The record's class in the message tells which of a target's kinds broke its promise.
    const std::string kind = typeid(record).name();
    // Check takes a fixed text, so the class and sizes are printed before it aborts.
    if (written.size() != record.GetSize())
        std::fprintf(stderr, "%s: GetSize %zu, written %zu\n", kind.c_str(), record.GetSize(),
                     written.size());
    Check(written.size() == record.GetSize(), "a record writes another size than GetSize promises");
    std::istringstream again(written, std::ios::binary);
    const bool readBack = record.Read(again) != 0;
    if (!readBack)
        std::fprintf(stderr, "%s does not read back\n", kind.c_str());
    Check(readBack, "a record that was read and written again does not read back");
}

// The remainder lets any first byte pick a kind: with five kinds, byte 7 picks index 2. An input
// of one byte gives that record an empty stream.
int ReadRecordKinds(const std::vector<TRecordFactory>& kinds, const std::uint8_t* data, std::size_t size) {
    if (size == 0 || kinds.empty())
        return 0;
    const std::unique_ptr<CBaseDataContainer> record = kinds[data[0] % kinds.size()]();
    ReadWriteRead(*record, AsText(data + 1, size - 1));
    return 0;
}

// The index is stored as one byte, which ReadRecordKinds maps back to the same kind.
std::string SeedOf(std::size_t kind, CBaseDataContainer& record) {
    std::ostringstream os(std::ios::binary);
    os.put(static_cast<char>(kind));
    record.Write(os);
    return os.str();
}

// Seeds follow the order of the table, so reordering or adding kinds changes what stored inputs
// select: byte 7 picks index 2 of five kinds but index 1 of six.
std::vector<std::string> SeedRecordKinds(const std::vector<TRecordFactory>& kinds) {
    std::vector<std::string> seeds;
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
        const std::unique_ptr<CBaseDataContainer> record = kinds[kind]();
        seeds.push_back(SeedOf(kind, *record));
    }
    return seeds;
}

} // namespace NFuzz
