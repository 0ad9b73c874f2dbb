// Writing and reading back a document-sized container: 200 subsets of 10 KB each, so that a change
// to placement, the free list or the flushing order shows up as a change in time.
#include "core/data/ByteStream.h"
#include "core/storage/FAttrTable.h"
#include "core/storage/FileSpec.h"
#include "core/storage/SeqFileSegment.h"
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

// The attribute subset's body as given, version byte included.
class CRawAttributes : public CSubsetItem {
public:
    explicit CRawAttributes(std::string image) : m_image(std::move(image)) {}
    WORD GetSubsetType() const override { return 100; }
    void Clear() override {}
    std::size_t GetSize() const override { return m_image.size(); }
    WORD Write(std::ostream& os) override {
        os.write(m_image.data(), static_cast<std::streamsize>(m_image.size()));
        return os ? 1 : 0;
    }

protected:
    WORD ReadBody(std::istream&) override { return 0; }
    WORD WriteBody(std::ostream&) override { return 0; }

private:
    std::string m_image;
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

// A file whose free list is fragmented (about 1,400 blocks) takes 256 KB of streamed data in 1 KB
// writes: each write must cost the bytes, not a pass over the free list or a directory write.
void BM_SegmentIntoFragmentedFile(benchmark::State& state) {
    CScratchFolder folder;
    const CFileSpec spec = folder.File("fragmented.smp");
    {
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 2);
        for (WORD type = 1; type <= 1400; ++type) {
            if (type == 101 || type == 100 || type == 102)
                continue;
            CPayload item(type);
            item.bytes.assign(64, 'f');
            file.WriteSubset(item);
        }
        file.Commit();
        for (WORD type = 1; type <= 1400; type += 2) {
            if (type != 101)
                file.RemoveSubset(type);
        }
        file.Commit();
    }
    const std::string block(1024, 's');
    for (auto _ : state) {
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 4);
        auto writer = file.OpenWriteSegment(nullptr, 1100);
        for (int i = 0; i < 256; ++i)
            writer->Write(block.data(), static_cast<DWORD>(block.size()));
        writer->Close(0);
        state.PauseTiming();
        file.RemoveSubset(writer->GetSubsetType());
        file.Commit();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 256 * 1024);
}
BENCHMARK(BM_SegmentIntoFragmentedFile)->Unit(benchmark::kMillisecond);

// A hostile attribute subset of 65,535 entries, all of one id: opening the file removes the
// repeats, which must take one pass and not one per pair.
void BM_OpenFileWithManyAttributeRepeats(benchmark::State& state) {
    CScratchFolder folder;
    const CFileSpec spec = folder.File("attributes.smp");
    {
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 2);
        CPayload item(5);
        item.bytes = "x";
        file.WriteSubset(item);
        file.Commit();
    }
    {
        // The attribute subset is rewritten by hand with 65,535 copies of attribute 4.
        CFAttrTable table;
        for (int i = 0; i < 65535; ++i)
            table.Add(CFAttrDesc(4, CStr(u"d")));
        std::ostringstream body(std::ios::binary);
        NStream::Write(body, BYTE{2});
        NStream::Write(body, WORD{0xFFFF});
        table.Write(body);
        CRawAttributes raw(body.str());
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 4);
        file.WriteSubset(raw);
        file.CommitDirectory();
    }
    for (auto _ : state) {
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 1);
        benchmark::DoNotOptimize(file.GetAttributes());
    }
}
BENCHMARK(BM_OpenFileWithManyAttributeRepeats)->Unit(benchmark::kMillisecond);

} // namespace
