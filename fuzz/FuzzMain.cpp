// The libFuzzer side of one target: the build names the entry (HGPORO_FUZZ_ENTRY), so each
// program defines the two libFuzzer functions once and calls the same entry the replay test calls.
#include "fuzz/FuzzHost.h"
#include "fuzz/FuzzTargets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    NFuzz::StartFuzzHost(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return HGPORO_FUZZ_ENTRY(data, size);
}
