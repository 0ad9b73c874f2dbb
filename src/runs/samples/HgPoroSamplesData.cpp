/*
 * Adds one closing byte to the base class's stream body: the writer puts it last, and the reader
 * fails without it.
 */
#include "runs/samples/HgPoroSamplesData.h"

#include "core/data/ByteStream.h"
#include "sample/document/T2Sample.h"

#include <istream>
#include <ostream>

namespace {
constexpr BYTE kTrailer = 1;
}

CHgPoroSamplesData::CHgPoroSamplesData(UINT slotCount, DWORD clearMask, DWORD acceptMask)
    : CAnalysisSamplesData(kFileType, slotCount, clearMask, acceptMask) {}

CHgPoroSamplesData::~CHgPoroSamplesData() = default;

std::shared_ptr<CT2Sample> CHgPoroSamplesData::GetT2Sample(UINT i) const {
    return std::dynamic_pointer_cast<CT2Sample>(GetSample(i));
}

WORD CHgPoroSamplesData::ReadBody(std::istream& is) {
    if (CAnalysisSamplesData::ReadBody(is) == 0 || !is)
        return 0;
    BYTE trailer = 0;
    // A trailer of 0 or 2 fails the read just as a stream that ends early does, though the base
    // part has been read by then.
    if (!NStream::Read(is, trailer) || trailer != kTrailer)
        return 0;
    return 1;
}

WORD CHgPoroSamplesData::WriteBody(std::ostream& os) {
    if (CAnalysisSamplesData::WriteBody(os) == 0)
        return 0;
    NStream::Write(os, kTrailer);
    // The stream's state also covers the trailer's write.
    return os ? 1 : 0;
}
