#include "platform/runtime/FolderProbe.h"

#include "platform/runtime/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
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

// A step down the folder's path at a time, so that a slow share is seen answering each call.
EFolderAnswer AskFileSystem(const std::string& folder, const std::function<void()>& answered) {
    if (const FolderProbeHook hook = CurrentProbeHook())
        hook(folder);
    return IsDirectoryStepByStep(folder, answered) ? EFolderAnswer::kFolder : EFolderAnswer::kNoFolder;
}

} // namespace

// What the file system has answered the probe's questions so far; shared by the probe and the
// threads that ask, whichever goes last frees it.
struct CFolderProbe::SAnswers {
    std::mutex mutex;
    std::condition_variable answered;
    // When the file system last answered one of the questions.
    SClock::time_point lastAnswer = SClock::time_point::min();
};

// Guarded by the answers' mutex.
struct CFolderProbe::SQuestion {
    bool done = false;
    EFolderAnswer answer = EFolderAnswer::kNoAnswer;
    std::vector<std::string> names;
    bool namesRead = false;
};

CFolderProbe::CFolderProbe(std::chrono::milliseconds bound)
    : m_bound(bound), m_start(SClock::now()), m_answers(std::make_shared<SAnswers>()) {}

CFolderProbe::~CFolderProbe() = default;

void CFolderProbe::Ask(const std::string& folder) {
    SClock::time_point from;
    Find(folder, false, from);
}

void CFolderProbe::AskNames(const std::string& folder) {
    SClock::time_point from;
    Find(folder, true, from);
}

EFolderAnswer CFolderProbe::Answer(const std::string& folder) {
    SClock::time_point from;
    const std::shared_ptr<SQuestion> question = Find(folder, false, from);
    return Wait(*question, from);
}

EFolderAnswer CFolderProbe::AnswerNames(const std::string& folder, std::vector<std::string>& names,
                                        bool& read) {
    SClock::time_point from;
    const std::shared_ptr<SQuestion> question = Find(folder, true, from);
    const EFolderAnswer answer = Wait(*question, from);
    const std::lock_guard lock(m_answers->mutex);
    read = answer == EFolderAnswer::kFolder && question->namesRead;
    names = read ? question->names : std::vector<std::string>();
    return answer;
}

EFolderAnswer CFolderProbe::AnswerNow(const std::string& folder) const {
    for (const bool names : {false, true}) {
        const auto found = m_questions.find({folder, names});
        if (found == m_questions.end())
            continue;
        const std::lock_guard lock(m_answers->mutex);
        if (found->second->done)
            return found->second->answer;
    }
    return EFolderAnswer::kNoAnswer;
}

// The folder's question, started now when it was not asked yet; from: whence the file system's
// silence counts for it.
std::shared_ptr<CFolderProbe::SQuestion> CFolderProbe::Find(const std::string& folder, bool names,
                                                            SClock::time_point& from) {
    from = m_start;
    auto found = m_questions.find({folder, names});
    if (found == m_questions.end()) {
        // A folder first asked once the probe's bound may be over gets a bound of its own.
        from = SClock::now();
        found = m_questions.emplace(std::make_pair(folder, names), Start(folder, names)).first;
    }
    return found->second;
}

EFolderAnswer CFolderProbe::Wait(SQuestion& question, SClock::time_point from) {
    std::unique_lock lock(m_answers->mutex);
    for (;;) {
        if (question.done)
            return question.answer;
        const SClock::time_point end = std::max(from, m_answers->lastAnswer) + m_bound;
        if (SClock::now() >= end)
            return EFolderAnswer::kNoAnswer;
        m_answers->answered.wait_until(lock, end);
    }
}

std::shared_ptr<CFolderProbe::SQuestion> CFolderProbe::Start(const std::string& folder, bool names) {
    auto question = std::make_shared<SQuestion>();
    SProbeRegistry& registry = ProbeRegistry();
    ++registry.running;
    auto ask = [question, answers = m_answers, folder, names, &registry] {
        const auto answered = [&answers] {
            {
                const std::lock_guard lock(answers->mutex);
                answers->lastAnswer = SClock::now();
            }
            answers->answered.notify_all();
        };
        const EFolderAnswer answer = AskFileSystem(folder, answered);
        std::vector<std::string> read;
        std::error_code ec;
        if (names && answer == EFolderAnswer::kFolder)
            read = ListFolder(folder, ec);
        {
            const std::lock_guard lock(answers->mutex);
            question->answer = answer;
            question->names = std::move(read);
            question->namesRead = names && answer == EFolderAnswer::kFolder && !ec;
            question->done = true;
            answers->lastAnswer = SClock::now();
        }
        answers->answered.notify_all();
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
