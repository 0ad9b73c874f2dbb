// Listing a folder of 5,000 small documents through its attribute cache: cold (no cache database, so
// every document is opened once), warm in the same cache (nothing opened, the database not read), and
// warm in a new cache (the database read, nothing opened). A warm listing that opens a file fails.
#include "core/catalogue/FolderAttrCache.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "platform/runtime/TextCodec.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kDocuments = 5000;

CFileSpec SpecOf(const fs::path& path) {
    return CFileSpec(CStr(NPlatform::Utf8ToUtf16(path.string())));
}

// Opens each document read-only, as the catalogue does for the cache, and counts the opens.
class CCountingReader : public IFileAttributeReader {
public:
    bool ReadAttributes(const CFileSpec& spec, CFAttrGroup& attributes) override {
        ++opens;
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 3);
        if (!file.IsValid() || !file.GetAttributes())
            return false;
        attributes = *file.GetAttributes();
        return true;
    }
    long opens = 0;
};

// Goes on reading however many documents are new.
class CAlwaysYes : public IUserMessageService {
public:
    CAlwaysYes() : m_previous(InstallUserMessageService(this)) {}
    ~CAlwaysYes() override { InstallUserMessageService(m_previous); }
    int Show(int, const CStr&, HWND, DWORD) override { return 0; }

private:
    IUserMessageService* m_previous;
};

// One folder of documents for the whole run: one document written, then copied under 5,000 names.
class CDocumentFolder {
public:
    CDocumentFolder() {
        std::random_device seed;
        m_path = fs::temp_directory_path() / ("hgporo-bench-list-" + std::to_string(seed()));
        fs::create_directories(m_path / "data");
        const fs::path model = m_path / "model.SMP";
        {
            CSubsetFile file(nullptr, SpecOf(model), CHubKey{0, SpecOf(model).GetPath()}, 2);
            file.CreateFile();
            file.SetAttribute(FATTR_APPNAME, CStr(u"T410"));
            file.SetAttribute(FATTR_KIND, CStr(u"Sample"));
            file.SetAttribute(FATTR_STATUS, CStr(u"2"));
            file.SetAttribute(FATTR_DESCRIPTION, CStr(u"A sample of the listing benchmark"));
            file.SetAttribute(FATTR_IDENTIFICATION, CStr(u"LOT-0001"));
            file.Commit();
        }
        for (int i = 0; i < kDocuments; ++i)
            fs::copy_file(model, Folder() / ("S" + std::to_string(100000 + i) + ".SMP"));
    }
    ~CDocumentFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }

    fs::path Folder() const { return m_path / "data"; }
    CFileSpec FolderSpec() const { return SpecOf(Folder() / "any.SMP"); }
    void DropCache() const {
        std::error_code ignored;
        fs::remove(Folder() / "QVNDIR.DB3", ignored);
        fs::remove(Folder() / "QVNDIR.DB3-journal", ignored);
    }

private:
    fs::path m_path;
};

const CDocumentFolder& Documents() {
    static const CDocumentFolder folder;
    return folder;
}

const std::vector<CAppNameEntry> kInclude = {{FATTR_APPNAME, CStr(u"T410"), 4}};

void List(benchmark::State& state, CFolderAttrCache& cache) {
    std::vector<CatalogRecord> records;
    cache.ReloadAndRefresh(records, {}, {});
    if (records.size() != static_cast<std::size_t>(kDocuments))
        state.SkipWithError("not every document was listed");
}

void BM_ListFolderCold(benchmark::State& state) {
    const CDocumentFolder& documents = Documents();
    CAlwaysYes yes;
    CCountingReader reader;
    for (auto _ : state) {
        state.PauseTiming();
        documents.DropCache();
        reader.opens = 0;
        state.ResumeTiming();
        CFolderAttrCache cache(reader, documents.FolderSpec(), kInclude);
        List(state, cache);
    }
    state.counters["opens"] = static_cast<double>(reader.opens);
}

void BM_ListFolderWarm(benchmark::State& state) {
    const CDocumentFolder& documents = Documents();
    CAlwaysYes yes;
    CCountingReader reader;
    CFolderAttrCache cache(reader, documents.FolderSpec(), kInclude);
    List(state, cache);
    reader.opens = 0;
    for (auto _ : state)
        List(state, cache);
    if (reader.opens != 0)
        state.SkipWithError("a warm listing opened a file");
    state.counters["opens"] = static_cast<double>(reader.opens);
}

// Another program instance: a new cache reads the filled database and opens nothing.
void BM_ListFolderWarmNewCache(benchmark::State& state) {
    const CDocumentFolder& documents = Documents();
    CAlwaysYes yes;
    CCountingReader reader;
    {
        CFolderAttrCache fill(reader, documents.FolderSpec(), kInclude);
        List(state, fill);
    }
    reader.opens = 0;
    for (auto _ : state) {
        CFolderAttrCache cache(reader, documents.FolderSpec(), kInclude);
        List(state, cache);
    }
    if (reader.opens != 0)
        state.SkipWithError("a warm listing opened a file");
    state.counters["opens"] = static_cast<double>(reader.opens);
}

BENCHMARK(BM_ListFolderCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListFolderWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFolderWarmNewCache)->Unit(benchmark::kMillisecond);

} // namespace
