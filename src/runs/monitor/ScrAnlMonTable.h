#pragma once
// The data-array fetcher of a run monitor. The unit records into up to 128 data arrays, each a
// ring of numbered blocks, and reports per array the oldest block it still holds, the block it is
// filling and the points already in that block. The table asks for one block at a time: whole
// blocks first (the array with the largest backlog, the lower array on a tie), then a block still
// being filled (the array that waited longest; while the run goes on only after 5,000 ms
// without a block, in the final fetch at once). The choice is made once a whole status is in
// (the ctrl's OnStatusDone), when a block arrives, and every 5,000 ms while nothing is asked for.
// Every received block goes to the run state with the index of its first point not delivered
// before.
//
// Block numbers are 16-bit and wrap: every comparison takes the difference modulo 2^16, with
// differences of 0x8000 and more counting as "behind".
//
// Every request has a time-out; a block that does not come, or comes wrong, is asked for again,
// and after kMaxAttempts it is given up and reported as skipped (as are blocks the unit dropped
// before they were fetched), so neither a silent unit nor a malformed answer stalls the run.
#include "core/runtime/Stopwatch.h"
#include "core/runtime/TimeOneShot.h"
#include "link/ScrCommTransport.h"

#include <array>
#include <iosfwd>

class CScrAnlMon;

class CScrAnlMonTable : public CScrDataNotify {
public:
    static constexpr UINT kArrays = 128;
    static constexpr DWORD kPollMs = 5'000;
    static constexpr DWORD kPartialAfterMs = 5'000;
    static constexpr DWORD kRequestTimeoutMs = 30'000;
    static constexpr int kMaxAttempts = 4;
    static constexpr WORD kVersion = 1;
    // u16 version, then five tables of 128 u16.
    static constexpr UINT kSavedSize = 2 + 5 * kArrays * 2;

    enum EMode : int { kIdle = 0, kFollowing = 1, kFinal = 2 };

    CScrAnlMonTable(CScrCommTransport* transport, CScrAnlMon& mon);
    ~CScrAnlMonTable() override;

    // Stores the entry; ignored for an array beyond the table.
    void OnArrayStatus(UINT array, WORD oldest, WORD current, WORD points) override;
    void OnRecordedBlock(const SScrBlockView* view) override;

    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    bool IsBusy() const { return m_busy; }
    void FetchNext();
    void OnTimerId(int id);
    // The final fetch is given up: what is still held unfetched is reported skipped.
    void Abandon();

    void Save(std::ostream& os) const;
    // A version other than 1 fails the stream and reads no further.
    bool Load(std::istream& is);

    WORD GetCurrent(UINT array) const { return m_current[array]; }
    WORD GetOldest(UINT array) const { return m_oldest[array]; }
    WORD GetPointsInCurrent(UINT array) const { return m_pointsInCurrent[array]; }
    WORD GetNextBlock(UINT array) const { return m_nextBlock[array]; }
    WORD GetPointsFetched(UINT array) const { return m_pointsFetched[array]; }
    WORD GetRequestedArray() const { return m_requestedArray; }
    WORD GetRequestedBlock() const { return m_requestedBlock; }

private:
    enum ETimer : int { kPollTimer = 1, kRequestTimer = 2 };

    // The array to fetch from, or kArrays for none.
    UINT ChooseWholeBlock() const;
    UINT ChoosePartialBlock() const;
    void Request(UINT array);
    // An answer that brought nothing (or never came): the next FetchNext asks again, up to the
    // limit.
    void Failed();
    void GiveUp(UINT array, WORD block);
    bool Deliver(const SScrBlockView& view);
    void Finish();

    CScrAnlMon& m_mon;
    std::array<WORD, kArrays> m_current{};
    std::array<WORD, kArrays> m_oldest{};
    std::array<WORD, kArrays> m_pointsInCurrent{};
    std::array<WORD, kArrays> m_nextBlock{};
    std::array<WORD, kArrays> m_pointsFetched{};
    std::array<CStopwatch, kArrays> m_lastFetch;
    CTimeIDOneShot<CScrAnlMonTable, int> m_pollTimer{this, kPollTimer};
    CTimeIDOneShot<CScrAnlMonTable, int> m_requestTimer{this, kRequestTimer};
    int m_mode = kIdle;
    WORD m_requestedArray = 0;
    WORD m_requestedBlock = 0;
    bool m_busy = false;
    // Requests of the same block without a block delivered.
    int m_attempts = 0;
    WORD m_attemptArray = 0xFFFF;
    WORD m_attemptBlock = 0;
};
