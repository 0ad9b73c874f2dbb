#pragma once
// The fuzz targets: one entry per reader of outside bytes. Each entry is a plain function that the
// libFuzzer program of its target and the corpus replay test of the normal suite both call, so the
// inputs that once failed stay fixed without clang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NFuzz {

using TEntry = int (*)(const std::uint8_t* data, std::size_t size);
using TSeeds = std::vector<std::string> (*)();

struct STarget {
    const char* name;
    TEntry entry;
    // Small valid inputs written by the program's own writers: the start of the target's corpus.
    TSeeds seeds;
};

const std::vector<STarget>& Targets();
const STarget* FindTarget(const std::string& name);

// The entries. Each returns 0; a fault shows as a crash, a sanitizer report or a failed Check.
int SubsetFile(const std::uint8_t* data, std::size_t size);
int DataContainers(const std::uint8_t* data, std::size_t size);
int SampleSubsets(const std::uint8_t* data, std::size_t size);
int ReportTypes(const std::uint8_t* data, std::size_t size);
int Ini(const std::uint8_t* data, std::size_t size);
int Formula(const std::uint8_t* data, std::size_t size);
int TextImport(const std::uint8_t* data, std::size_t size);
int LinkFrames(const std::uint8_t* data, std::size_t size);
int ChannelStreams(const std::uint8_t* data, std::size_t size);
int ReportFile(const std::uint8_t* data, std::size_t size);
int Rtf(const std::uint8_t* data, std::size_t size);
int Pictures(const std::uint8_t* data, std::size_t size);
int EventLog(const std::uint8_t* data, std::size_t size);
int Scripts(const std::uint8_t* data, std::size_t size);
int RunRecords(const std::uint8_t* data, std::size_t size);
int CalDiag(const std::uint8_t* data, std::size_t size);
int StyleFiles(const std::uint8_t* data, std::size_t size);

std::vector<std::string> SubsetFileSeeds();
std::vector<std::string> DataContainersSeeds();
std::vector<std::string> SampleSubsetsSeeds();
std::vector<std::string> ReportTypesSeeds();
std::vector<std::string> IniSeeds();
std::vector<std::string> FormulaSeeds();
std::vector<std::string> TextImportSeeds();
std::vector<std::string> LinkFramesSeeds();
std::vector<std::string> ChannelStreamsSeeds();
std::vector<std::string> ReportFileSeeds();
std::vector<std::string> RtfSeeds();
std::vector<std::string> PicturesSeeds();
std::vector<std::string> EventLogSeeds();
std::vector<std::string> ScriptsSeeds();
std::vector<std::string> RunRecordsSeeds();
std::vector<std::string> CalDiagSeeds();
std::vector<std::string> StyleFilesSeeds();

} // namespace NFuzz
