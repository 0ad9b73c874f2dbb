#pragma once
// What the fuzz entries share: a check that stops the run with a message, files in the program
// folder, and the reading of stored records picked by the input's first byte, each read one
// written again and read back.
#include "core/data/DataContainer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace NFuzz {

// A broken promise of the code under test: the message goes to stderr and the process aborts, so
// the fuzzer keeps the input and the replay test fails.
void Check(bool condition, const char* what);

std::string_view AsText(const std::uint8_t* data, std::size_t size);
// A path in the program folder (HGPORO_HOME), where the entries keep the files they read.
std::string ScratchPath(const std::string& name);
void WriteFile(const std::string& path, std::string_view bytes);
// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Reads the record from the bytes; when that succeeds, writes it (its promised size must be what
// it writes) and reads the written bytes back, which must succeed too.
void ReadWriteRead(CBaseDataContainer& record, std::string_view bytes);

// Records of several kinds behind one entry: the first byte picks the kind, the rest is its stream.
using TRecordFactory = std::function<std::unique_ptr<CBaseDataContainer>()>;
int ReadRecordKinds(const std::vector<TRecordFactory>& kinds, const std::uint8_t* data, std::size_t size);
// One seed per kind: its selector byte and what a fresh record of the kind writes.
std::vector<std::string> SeedRecordKinds(const std::vector<TRecordFactory>& kinds);
// As SeedRecordKinds for one record already filled in.
std::string SeedOf(std::size_t kind, CBaseDataContainer& record);

template <class T, class... Args> TRecordFactory Make(Args... args) {
    return [=]() -> std::unique_ptr<CBaseDataContainer> { return std::make_unique<T>(args...); };
}

} // namespace NFuzz
