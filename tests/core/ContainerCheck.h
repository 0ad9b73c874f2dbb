#pragma once
// A structural check of a subset container file as it lies on disk, for tests that save documents:
// the header, the directory with its segment header, every subset's segment header, the free list,
// that no two of them overlap, and that the attributes read.
#include "core/data/ByteStream.h"
#include "core/storage/Directory.h"
#include "core/storage/SubsetFileFormat.h"
#include "core/storage/SubsetFileImage.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace NContainerCheck {

struct SSpan {
    std::uint64_t start;
    std::uint64_t end;
    std::string what;
};

// A sequential segment's header in the file may carry length 0: its directory entry is what counts.
inline std::string CheckSegment(const std::string& bytes, std::uint64_t offset, WORD type, DWORD bodyLength,
                                bool sequential = false) {
    if (offset + NSubsetFile::kSegmentHeaderSize > bytes.size())
        return "segment header of " + std::to_string(type) + " past the end";
    std::istringstream is(bytes.substr(offset, NSubsetFile::kSegmentHeaderSize), std::ios::binary);
    CSegmentHeader header;
    if (!header.Read(is))
        return "segment header of " + std::to_string(type) + " unreadable";
    if (header.type != type || (header.length != bodyLength && !(sequential && header.length == 0)))
        return "segment header of " + std::to_string(type) + " does not match the directory";
    return {};
}

// Empty when the file is sound; otherwise what is wrong. Subsets from the threshold on are sequential
// segments; a document that keeps plain subsets above the default (a service test keeps its
// recorded blocks there) names its own.
inline std::string CheckContainerFile(const std::string& path,
                                      WORD threshold = CDirectory::kDefaultThreshold) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "cannot open " + path;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::istringstream is(bytes, std::ios::binary);
    CSubsetFileHeader header;
    if (!header.Read(is) || !CheckSubsetHeader(header))
        return "bad file header";
    if (header.directoryOffset < 0 || header.directoryLength < 0)
        return "no directory";
    const auto dirStart = static_cast<std::uint64_t>(header.directoryOffset);
    const auto dirLength = static_cast<DWORD>(header.directoryLength);
    if (std::string problem = CheckSegment(bytes, dirStart, NSubsetFile::kDirectoryType, dirLength);
        !problem.empty())
        return problem;
    const std::uint64_t dirEnd = dirStart + NSubsetFile::kSegmentHeaderSize + dirLength;
    if (dirEnd > bytes.size())
        return "directory past the end";
    std::istringstream body(bytes.substr(dirStart + NSubsetFile::kSegmentHeaderSize, dirLength),
                            std::ios::binary);
    BYTE version = 0;
    CDirectoryData directory;
    directory.legacy = header.IsLegacyVersion();
    if (!NStream::Read(body, version) || !directory.ReadBody(body, version))
        return "directory unreadable";

    std::vector<SSpan> spans{{0, NSubsetFile::kFileHeaderSize, "header"}, {dirStart, dirEnd, "directory"}};
    bool hasAttributes = false;
    for (const SDirectoryEntry& entry : directory.entries) {
        const bool sequential = entry.type >= threshold;
        const DWORD bodyLength = sequential ? entry.length - NSubsetFile::kSegmentHeaderSize : entry.length;
        if (sequential && entry.length < NSubsetFile::kSegmentHeaderSize)
            return "sequential entry too short";
        if (std::string problem = CheckSegment(bytes, entry.offset, entry.type, bodyLength, sequential);
            !problem.empty())
            return problem;
        const std::uint64_t end = entry.offset + NSubsetFile::kSegmentHeaderSize + bodyLength;
        if (end > bytes.size())
            return "subset " + std::to_string(entry.type) + " past the end";
        spans.push_back({entry.offset, end, "subset " + std::to_string(entry.type)});
        hasAttributes = hasAttributes || entry.type == NSubsetFile::kAttributeType;
    }
    for (const SFreeBlock& block : directory.freeList.GetBlocks()) {
        if (block.End() > bytes.size())
            return "free block past the end";
        spans.push_back({block.offset, block.End(), "free block"});
    }
    std::sort(spans.begin(), spans.end(), [](const SSpan& a, const SSpan& b) { return a.start < b.start; });
    for (std::size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].start < spans[i - 1].end)
            return spans[i].what + " overlaps " + spans[i - 1].what;
    }
    if (hasAttributes) {
        std::istringstream image(bytes, std::ios::binary);
        if (!ReadSubsetFileImage(image).valid)
            return "attributes unreadable";
    }
    return {};
}

} // namespace NContainerCheck
