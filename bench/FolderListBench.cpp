// Listing a folder of 5,000 small documents through the file catalogue and its attribute cache: cold
// (no cache database, so every document is opened once for its attributes), warm in the same
// catalogue (nothing opened), and in a new catalogue over the filled database.
#include "BenchFolderSupport.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "platform/runtime/TextCodec.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kDocuments = 5000;

using NBench::CAlwaysYes;
using NBench::SpecOf;

// One folder of documents for the whole run: one sample copied under 5,000 names.
class CDocumentFolder : public NBench::CCopiedSampleFolder {
public:
    CDocumentFolder()
        : CCopiedSampleFolder("hgporo-bench-list-", kDocuments, CStr(u"A sample of the listing benchmark")) {}

    CFileSpec FolderSpec() const { return SpecOf(Folder() / "any.SMP"); }
    void DropCache() const {
        std::error_code ignored;
        fs::remove(Folder() / "QVNDIR.DB3", ignored);
        fs::remove(Folder() / "QVNDIR.DB3-journal", ignored);
    }
};

const CDocumentFolder& Documents() {
    static const CDocumentFolder folder;
    return folder;
}

const std::vector<CAppNameEntry> kInclude = {{FATTR_APPNAME, CStr(u"T410"), 4}};

void List(benchmark::State& state, CFileManager& catalogue) {
    std::vector<CatalogRecord> records;
    catalogue.CollectFileData(Documents().FolderSpec(), records, {}, {});
    if (records.size() != static_cast<std::size_t>(kDocuments))
        state.SkipWithError("not every document was listed");
}

double MillisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Through the program's own path: the catalogue makes the folder's cache, which opens every
// document for its attributes alone. Each round lists cold (no cache database, a new catalogue)
// and then warm (the same catalogue again), so that both figures and their ratio come from one run.
void BM_CatalogueListing(benchmark::State& state) {
    const CDocumentFolder& documents = Documents();
    CAlwaysYes yes;
    double cold = 0;
    double warm = 0;
    constexpr int kWarmRounds = 5;
    for (auto _ : state) {
        documents.DropCache();
        CFileManager catalogue(CStr(u"T410"));
        catalogue.SetIncludeList(kInclude);
        cold += MillisecondsOf([&] { List(state, catalogue); });
        for (int round = 0; round < kWarmRounds; ++round)
            warm += MillisecondsOf([&] { List(state, catalogue); }) / kWarmRounds;
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["cold_ms"] = cold / rounds;
    state.counters["warm_ms"] = warm / rounds;
    state.counters["cold_over_warm"] = warm > 0 ? cold / warm : 0;
}

// Another program instance: a new catalogue over the filled database reads it and opens nothing.
void BM_CatalogueListingNewInstance(benchmark::State& state) {
    CAlwaysYes yes;
    {
        CFileManager fill(CStr(u"T410"));
        fill.SetIncludeList(kInclude);
        List(state, fill);
    }
    for (auto _ : state) {
        CFileManager catalogue(CStr(u"T410"));
        catalogue.SetIncludeList(kInclude);
        List(state, catalogue);
    }
}

BENCHMARK(BM_CatalogueListing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CatalogueListingNewInstance)->Unit(benchmark::kMillisecond);

} // namespace
