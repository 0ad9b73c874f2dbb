// Writing and reading back a document-sized container: 200 subsets of 10 KB each, so that a change
// to placement, the free list or the flushing order shows up as a change in time.
#include "core/data/ByteStream.h"
#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFile.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr WORD kSubsets = 200;
constexpr std::size_t kSubsetBytes = 10 * 1024;

class CPayload : public CSubsetItem {
public:
    explicit CPayload(WORD type) : m_type(type) {}
    WORD GetSubsetType() const override { return m_type; }
    void Clear() override { bytes.clear(); }
    std::size_t GetSize() const override { return 1 + 4 + bytes.size(); }
    std::string bytes;

protected:
    WORD ReadBody(std::istream& is) override {
        DWORD length = 0;
        return NStream::Read(is, length) && NStream::ReadBytes(is, length, bytes) ? 1 : 0;
    }
    WORD WriteBody(std::ostream& os) override {
        NStream::Write(os, static_cast<DWORD>(bytes.size()));
        os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return os ? 1 : 0;
    }

private:
    WORD m_type;
};

// Subset types 1 to 99 and 102 to 202: the plain data range around the two reserved types.
WORD TypeAt(WORD index) {
    return static_cast<WORD>(index < 99 ? index + 1 : index + 3);
}

class CScratchFolder {
public:
    CScratchFolder() {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() / ("hgporo-bench-" + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~CScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CFileSpec File(const std::string& name) const {
        CStr text;
        text = (m_path / name).string();
        return CFileSpec(text);
    }

private:
    std::filesystem::path m_path;
};

void WriteContainer(const CFileSpec& spec, const std::string& bytes) {
    CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 2);
    for (WORD i = 0; i < kSubsets; ++i) {
        CPayload item(TypeAt(i));
        item.bytes = bytes;
        file.WriteSubset(item);
    }
    file.Commit();
}

void BM_WriteContainer(benchmark::State& state) {
    CScratchFolder folder;
    const std::string bytes(kSubsetBytes, 'w');
    int round = 0;
    for (auto _ : state) {
        const CFileSpec spec = folder.File("write" + std::to_string(round++) + ".smp");
        WriteContainer(spec, bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSubsets * kSubsetBytes);
}
BENCHMARK(BM_WriteContainer)->Unit(benchmark::kMillisecond);

void BM_ReadContainer(benchmark::State& state) {
    CScratchFolder folder;
    const CFileSpec spec = folder.File("read.smp");
    WriteContainer(spec, std::string(kSubsetBytes, 'r'));
    for (auto _ : state) {
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 1);
        for (WORD i = 0; i < kSubsets; ++i) {
            CPayload item(TypeAt(i));
            benchmark::DoNotOptimize(file.ReadItem(item));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSubsets * kSubsetBytes);
}
BENCHMARK(BM_ReadContainer)->Unit(benchmark::kMillisecond);

void BM_RewriteGrowingSubsets(benchmark::State& state) {
    // Every subset grows once: each moves, its old place joins the free list and is used again.
    CScratchFolder folder;
    int round = 0;
    for (auto _ : state) {
        const CFileSpec spec = folder.File("grow" + std::to_string(round++) + ".smp");
        WriteContainer(spec, std::string(kSubsetBytes, 'g'));
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 4);
        for (WORD i = 0; i < kSubsets; ++i) {
            CPayload item(TypeAt(i));
            item.bytes.assign(kSubsetBytes + 512, 'G');
            file.WriteSubset(item);
        }
    }
}
BENCHMARK(BM_RewriteGrowingSubsets)->Unit(benchmark::kMillisecond);

} // namespace
