/*
 * Couples a standard stream to one segment, in one direction per object, with m_buffer as either
 * the get area or the put area. Reading runs from underflow through Refill; writing collects bytes
 * until overflow, sync or the destructor hands them on through PassBuffered. The shared pointer
 * keeps the segment object alive as long as the buffer.
 */
#include "core/storage/SeqSegmentStreambuff.h"

#include "core/storage/SeqFileSegment.h"

#include <algorithm>

CSeqSegmentStreambuff::CSeqSegmentStreambuff(std::shared_ptr<CReadSegment> segment, std::size_t size)
    : m_reader(std::move(segment)), m_buffer(std::max(size, kMinBufferSize)) {
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
    Refill();
}

CSeqSegmentStreambuff::CSeqSegmentStreambuff(std::shared_ptr<CWriteSegment> segment, std::size_t size)
    : m_writer(std::move(segment)), m_buffer(std::max(size, kMinBufferSize)) {
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

CSeqSegmentStreambuff::~CSeqSegmentStreambuff() {
    if (m_writer)
        PassBuffered();
}

bool CSeqSegmentStreambuff::Refill() {
    if (!m_reader)
        return false;
    // Must start at 0, because a closed segment returns without setting the count.
    DWORD got = 0;
    m_reader->Read(m_buffer.data(), static_cast<DWORD>(m_buffer.size()), &got);
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + got);
    return got > 0;
}

bool CSeqSegmentStreambuff::PassBuffered() {
    const auto count = static_cast<DWORD>(pptr() - pbase());
    if (count == 0)
        return true;
    if (!m_writer)
        return false;
    m_writer->Write(pbase(), count);
    // A write that closes the segment for size still stored its bytes; the next one fails.
    const DWORD passed = m_writer->GetLastCount();
    // Only recorded bytes count towards the position. The buffer is emptied after a failed write
    // too, so those bytes are not offered again.
    m_passed += passed;
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return passed == count;
}

CSeqSegmentStreambuff::int_type CSeqSegmentStreambuff::overflow(int_type ch) {
    if (!m_writer || !PassBuffered())
        return traits_type::eof();
    // An overflow without a character only empties the buffer; not_eof keeps that success from
    // looking like a failure.
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    // PassBuffered has just emptied the put area, so there is room for this character.
    pbump(1);
    return ch;
}

int CSeqSegmentStreambuff::sync() {
    if (!m_writer)
        return 0;
    return PassBuffered() ? 0 : -1;
}

CSeqSegmentStreambuff::int_type CSeqSegmentStreambuff::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (!Refill())
        return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

CSeqSegmentStreambuff::pos_type CSeqSegmentStreambuff::seekoff(off_type offset, std::ios_base::seekdir dir,
                                                               std::ios_base::openmode /*which*/) {
    if (offset != 0 || dir != std::ios_base::cur)
        return pos_type(0);
    // With 3000 bytes passed and 20 buffered, tellp gets 3020.
    if (m_writer)
        return pos_type(static_cast<off_type>(m_passed + static_cast<std::uint64_t>(pptr() - pbase())));
    return pos_type(static_cast<off_type>(gptr() - eback()));
}

CSeqSegmentStreambuff::pos_type CSeqSegmentStreambuff::seekpos(pos_type /*position*/,
                                                               std::ios_base::openmode /*which*/) {
    return pos_type(0);
}
