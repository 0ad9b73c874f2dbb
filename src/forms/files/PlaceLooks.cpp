#include "forms/files/PlaceLooks.h"

#include "platform/runtime/FileSystem.h"

#include <atomic>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Never destroyed: a look the system holds may end while the program ends.
struct SPlaceLooks {
    std::mutex mutex;
    // The answers waiting for each place looked at now.
    std::map<std::string, std::vector<PlaceAnswer>> waiting;
    std::atomic<int> running{0};
};

SPlaceLooks& Looks() {
    static auto* looks = new SPlaceLooks;
    return *looks;
}

void Answer(const std::string& path, bool folder) {
    SPlaceLooks& looks = Looks();
    std::vector<PlaceAnswer> answers;
    {
        const std::lock_guard lock(looks.mutex);
        const auto found = looks.waiting.find(path);
        if (found != looks.waiting.end()) {
            answers = std::move(found->second);
            looks.waiting.erase(found);
        }
    }
    for (const PlaceAnswer& answer : answers)
        answer(folder);
}

} // namespace

void AskWhetherPlaceIsFolder(const std::string& path, PlaceAnswer answer) {
    SPlaceLooks& looks = Looks();
    {
        const std::lock_guard lock(looks.mutex);
        auto& waiting = looks.waiting[path];
        waiting.push_back(std::move(answer));
        if (waiting.size() > 1)
            return;
    }
    ++looks.running;
    try {
        std::thread([path] {
            std::error_code ec;
            Answer(path, NPlatform::IsDirectory(path, ec));
            --Looks().running;
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the place is not shown, rather than looked at on the asking thread.
        Answer(path, false);
        --looks.running;
    }
}

int RunningPlaceLooks() {
    return Looks().running.load();
}
