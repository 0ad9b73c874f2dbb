#pragma once
// Standard stream buffers over sequential segments, so that data objects read and write a segment
// with their ordinary stream code. A closed segment reads as end of file and fails a write, which the
// stream then reports to whoever is reading or writing through it.
#include <cstdint>
#include <memory>
#include <streambuf>
#include <vector>

class CReadSegment;
class CWriteSegment;

class CSeqSegmentStreambuff : public std::streambuf {
public:
    static constexpr std::size_t kMinBufferSize = 1024;

    // Reads its first block at once.
    CSeqSegmentStreambuff(std::shared_ptr<CReadSegment> segment, std::size_t size);
    CSeqSegmentStreambuff(std::shared_ptr<CWriteSegment> segment, std::size_t size);
    // Passes on what is still buffered.
    ~CSeqSegmentStreambuff() override;
    CSeqSegmentStreambuff(const CSeqSegmentStreambuff&) = delete;
    CSeqSegmentStreambuff& operator=(const CSeqSegmentStreambuff&) = delete;

protected:
    int_type overflow(int_type ch) override;
    int sync() override;
    int_type underflow() override;
    // Only the position query answers: bytes passed plus those buffered when writing, the offset in
    // the current block when reading. Moving the position is not possible and reports 0.
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    bool PassBuffered();
    bool Refill();

    std::shared_ptr<CReadSegment> m_reader;
    std::shared_ptr<CWriteSegment> m_writer;
    std::vector<char> m_buffer;
    std::uint64_t m_passed = 0;
};
