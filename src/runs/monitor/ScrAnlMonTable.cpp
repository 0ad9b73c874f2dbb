// The run monitor's data-array fetcher.

#include "runs/monitor/ScrAnlMonTable.h"

#include "core/data/ByteStream.h"
#include "link/ScrRecBlockSet.h"
#include "runs/monitor/RecordVersion.h"
#include "runs/monitor/ScrAnlMon.h"

#include <istream>
#include <ostream>

namespace {

// How far `to` is ahead of `from` on the 16-bit circle; 0 when it is not ahead.
WORD Ahead(WORD from, WORD to) {
    const WORD difference = static_cast<WORD>(to - from);
    return difference < 0x8000 ? difference : WORD{0};
}

} // namespace

CScrAnlMonTable::CScrAnlMonTable(CScrCommTransport* transport, CScrAnlMon& mon)
    : CScrDataNotify(transport), m_mon(mon) {}

CScrAnlMonTable::~CScrAnlMonTable() {
    m_pollTimer.Stop();
    m_requestTimer.Stop();
    Unregister();
}

void CScrAnlMonTable::OnArrayStatus(UINT array, WORD oldest, WORD current, WORD points) {
    if (array >= kArrays)
        return;
    m_oldest[array] = oldest;
    m_current[array] = current;
    m_pointsInCurrent[array] = points;
    // The choice waits for the whole status (the ctrl's OnStatusDone): the entries arrive one by
    // one, and the largest backlog may be in a later one.
}

UINT CScrAnlMonTable::ChooseWholeBlock() const {
    UINT chosen = kArrays;
    WORD largest = 0;
    for (UINT array = 0; array < kArrays; ++array) {
        const WORD backlog = Ahead(m_nextBlock[array], m_current[array]);
        if (backlog > largest) {
            largest = backlog;
            chosen = array;
        }
    }
    return chosen;
}

UINT CScrAnlMonTable::ChoosePartialBlock() const {
    UINT chosen = kArrays;
    DWORD longest = 0;
    for (UINT array = 0; array < kArrays; ++array) {
        // Only points the unit reports beyond those already fetched: a status older than the
        // last block fetched must not make the same points be asked for again and again.
        if (m_nextBlock[array] != m_current[array] || m_pointsFetched[array] >= m_pointsInCurrent[array])
            continue;
        const DWORD waited = m_lastFetch[array].GetElapsed();
        if (m_mode == kFollowing && waited <= kPartialAfterMs)
            continue;
        if (chosen == kArrays || waited > longest) {
            longest = waited;
            chosen = array;
        }
    }
    return chosen;
}

void CScrAnlMonTable::FetchNext() {
    while (!m_busy && m_mode != kIdle) {
        UINT array = ChooseWholeBlock();
        if (array == kArrays)
            array = ChoosePartialBlock();
        if (array == kArrays) {
            if (m_mode == kFinal) {
                Finish();
            } else if (!m_pollTimer.IsArmed()) {
                m_pollTimer.Start(kPollMs);
            }
            return;
        }
        // Blocks the unit no longer holds are skipped: the oldest it holds is asked for.
        if (const WORD lost = Ahead(m_nextBlock[array], m_oldest[array]); lost != 0) {
            m_mon.GetHooks().OnBlocksSkipped(array, m_nextBlock[array], lost);
            m_nextBlock[array] = m_oldest[array];
            m_pointsFetched[array] = 0;
        }
        const WORD block = m_nextBlock[array];
        if (m_attemptArray != array || m_attemptBlock != block) {
            m_attemptArray = static_cast<WORD>(array);
            m_attemptBlock = block;
            m_attempts = 0;
        }
        if (m_attempts >= kMaxAttempts) {
            GiveUp(array, block);
            continue;
        }
        ++m_attempts;
        Request(array);
    }
}

void CScrAnlMonTable::Request(UINT array) {
    m_requestedArray = static_cast<WORD>(array);
    m_requestedBlock = m_nextBlock[array];
    m_pollTimer.Stop();
    m_busy = true;
    m_requestTimer.Start(kRequestTimeoutMs);
    CScrCommTransport* channel = GetChannel();
    if (channel && channel->RequestRecordedBlocks(m_requestedArray, m_requestedBlock, this))
        return;
    // Not even sent (no link): asked again at the next poll, without counting as an attempt.
    m_requestTimer.Stop();
    m_busy = false;
    --m_attempts;
    m_pollTimer.Start(kPollMs);
}

void CScrAnlMonTable::GiveUp(UINT array, WORD block) {
    m_mon.GetHooks().OnBlocksSkipped(array, block, 1);
    m_nextBlock[array] = static_cast<WORD>(block + 1);
    m_pointsFetched[array] = 0;
    m_lastFetch[array].Start();
    m_attempts = 0;
    m_attemptArray = 0xFFFF;
}

bool CScrAnlMonTable::Deliver(const SScrBlockView& view) {
    NScrRecBlock::SHeader header;
    if (!view.block || !NScrRecBlock::ReadHeader(view.block, view.length, header))
        return false;
    if (header.array >= kArrays || header.array != m_requestedArray || header.number != m_requestedBlock ||
        header.records == 0)
        return false;
    const UINT array = header.array;
    const WORD first = header.number == m_nextBlock[array] ? m_pointsFetched[array] : WORD{0};
    // A block that brings no point beyond those already delivered is no progress.
    if (header.records <= first && header.full == 0)
        return false;
    // The position moves before the run state sees the points, so that a record the state saves
    // meanwhile never offers the same points again after a restart.
    m_nextBlock[array] = header.number;
    m_pointsFetched[array] = header.records;
    if (header.full != 0) {
        m_nextBlock[array] = static_cast<WORD>(header.number + 1);
        m_pointsFetched[array] = 0;
    }
    m_lastFetch[array].Start();
    m_attempts = 0;
    m_attemptArray = 0xFFFF;
    if (header.records > first)
        m_mon.GetHooks().OnDataBlock(view.block, view.length, first);
    return true;
}

void CScrAnlMonTable::OnRecordedBlock(const SScrBlockView* view) {
    if (!m_busy)
        return;
    m_requestTimer.Stop();
    if (view)
        Deliver(*view);
    m_mon.GetHooks().SaveSamples();
    m_busy = false;
    FetchNext();
}

void CScrAnlMonTable::OnTimerId(int id) {
    if (id == kPollTimer) {
        FetchNext();
        return;
    }
    if (!m_busy)
        return;
    // The answer did not come: the request is made again (up to the limit).
    m_busy = false;
    FetchNext();
}

void CScrAnlMonTable::Finish() {
    m_mode = kIdle;
    m_mon.CountDown();
}

void CScrAnlMonTable::Abandon() {
    m_pollTimer.Stop();
    m_requestTimer.Stop();
    for (UINT array = 0; array < kArrays; ++array) {
        // The whole blocks still held, and the block being filled when it has points not fetched.
        WORD left = Ahead(m_nextBlock[array], m_current[array]);
        if (left != 0 ? m_pointsInCurrent[array] != 0 : m_pointsFetched[array] < m_pointsInCurrent[array])
            ++left;
        if (left != 0)
            m_mon.GetHooks().OnBlocksSkipped(array, m_nextBlock[array], left);
    }
    m_busy = false;
    if (m_mode != kIdle)
        Finish();
}

void CScrAnlMonTable::Save(std::ostream& os) const {
    NStream::Write<WORD>(os, kVersion);
    for (const auto* table : {&m_current, &m_oldest, &m_pointsInCurrent, &m_nextBlock, &m_pointsFetched}) {
        for (const WORD value : *table)
            NStream::Write<WORD>(os, value);
    }
}

bool CScrAnlMonTable::Load(std::istream& is) {
    if (!NRunRecord::ReadVersion(is, kVersion))
        return false;
    std::array<std::array<WORD, kArrays>, 5> tables{};
    for (auto& table : tables) {
        for (WORD& value : table) {
            if (!NStream::Read(is, value))
                return false;
        }
    }
    // Taken only whole, so a short record leaves the table as it was.
    m_current = tables[0];
    m_oldest = tables[1];
    m_pointsInCurrent = tables[2];
    m_nextBlock = tables[3];
    m_pointsFetched = tables[4];
    for (CStopwatch& watch : m_lastFetch)
        watch.Start();
    return true;
}
