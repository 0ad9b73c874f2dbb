/*
 * Gives each distinct name the next free number and finds it again under its lower-cased form. One
 * mutex covers both the look-up and the insertion, so two threads registering the same name get
 * the same number.
 */
#include "platform/runtime/RegisteredMessage.h"

#include <map>
#include <mutex>
#include <string>

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;

std::u16string Folded(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return folded;
}

// Names registered so far: the registry the window layer keeps for the whole run.
std::map<std::u16string, UINT>& Registered() {
    static auto* names = new std::map<std::u16string, UINT>;
    return *names;
}

} // namespace

UINT RegisterWindowMessage(const WCHAR* name) {
    if (!name || !name[0])
        return 0;
    static std::mutex guard;
    const std::lock_guard lock(guard);
    auto& names = Registered();
    const std::u16string key = Folded(name);
    if (const auto it = names.find(key); it != names.end())
        return it->second;
    // The map's size serves as the counter: the first name gets 0xC001, the second 0xC002. This
    // holds only while no entry is ever removed.
    const UINT next = kFirstRegistered + 1 + static_cast<UINT>(names.size());
    if (next > kLastRegistered)
        return 0;
    names.emplace(key, next);
    return next;
}
