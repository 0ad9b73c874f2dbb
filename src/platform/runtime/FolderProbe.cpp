#include "platform/runtime/FolderProbe.h"

#include "platform/runtime/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace NPlatform {

namespace {

// Never destroyed: a thread the system holds may still look at it while the program ends.
struct SProbeRegistry {
    std::mutex mutex;
    FolderProbeHook hook;
    std::atomic<int> running{0};
};

SProbeRegistry& ProbeRegistry() {
    static auto* registry = new SProbeRegistry;
    return *registry;
}

FolderProbeHook CurrentProbeHook() {
    SProbeRegistry& registry = ProbeRegistry();
    const std::lock_guard lock(registry.mutex);
    return registry.hook;
}

EFolderAnswer AskFileSystem(const std::string& folder) {
    if (const FolderProbeHook hook = CurrentProbeHook())
        hook(folder);
    std::error_code ec;
    return IsDirectory(folder, ec) ? EFolderAnswer::kFolder : EFolderAnswer::kNoFolder;
}

} // namespace

// Shared by the probe and the thread that asks: whichever goes last frees it.
struct CFolderProbe::SQuestion {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    EFolderAnswer answer = EFolderAnswer::kNoAnswer;
};

CFolderProbe::CFolderProbe(std::chrono::milliseconds bound) : m_bound(bound), m_end(SClock::now() + bound) {}

CFolderProbe::~CFolderProbe() = default;

void CFolderProbe::Ask(const std::string& folder) {
    if (!m_questions.contains(folder))
        m_questions.emplace(folder, Start(folder));
}

EFolderAnswer CFolderProbe::Answer(const std::string& folder) {
    auto found = m_questions.find(folder);
    SClock::time_point end = m_end;
    if (found == m_questions.end()) {
        found = m_questions.emplace(folder, Start(folder)).first;
        end = std::max(end, SClock::now() + m_bound);
    }
    SQuestion& question = *found->second;
    std::unique_lock lock(question.mutex);
    question.answered.wait_until(lock, end, [&question] { return question.done; });
    return question.done ? question.answer : EFolderAnswer::kNoAnswer;
}

std::shared_ptr<CFolderProbe::SQuestion> CFolderProbe::Start(const std::string& folder) {
    auto question = std::make_shared<SQuestion>();
    SProbeRegistry& registry = ProbeRegistry();
    ++registry.running;
    auto ask = [question, folder, &registry] {
        const EFolderAnswer answer = AskFileSystem(folder);
        {
            const std::lock_guard lock(question->mutex);
            question->answer = answer;
            question->done = true;
        }
        question->answered.notify_all();
        --registry.running;
    };
    try {
        std::thread(ask).detach();
    } catch (const std::system_error&) {
        // No thread to be had: asked here, as before there were probes.
        ask();
    }
    return question;
}

FolderProbeHook InstallFolderProbeHook(FolderProbeHook hook) {
    SProbeRegistry& registry = ProbeRegistry();
    const std::lock_guard lock(registry.mutex);
    return std::exchange(registry.hook, std::move(hook));
}

int RunningFolderProbes() {
    return ProbeRegistry().running.load();
}

} // namespace NPlatform
