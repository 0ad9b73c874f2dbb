#pragma once
// A build under the address sanitiser takes many times as long for every step, the more so on a
// busy machine: a test's bound on how long something may take is set from this, so that the bound
// still tells what it guards against (a wait on something held) from a slow turn.
namespace NSanitisedBuild {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitised = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitised = true;
#else
inline constexpr bool kSanitised = false;
#endif
#else
inline constexpr bool kSanitised = false;
#endif

} // namespace NSanitisedBuild
