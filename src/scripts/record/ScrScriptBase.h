#pragma once
// The byte buffer that every script writer fills: typed records {i32 type, i32 payload length
// (a multiple of 8), payload}, little-endian, back to back. The control records that structure
// a script (start, step and phase markers, repeat and conditional blocks, data recording) are
// appended here; the model records of the instrument live in CScrScriptT410.
//
// The buffer is zero-filled when it is made, so payload words that a record leaves unwritten and
// the bytes after the last record never carry stale memory to the instrument.
#include "platform/runtime/WinTypes.h"

#include <cstdint>
#include <vector>

class CScrScriptBase {
public:
    static constexpr int kScriptStart = 0x7FF0;
    static constexpr int kPhaseMarker = 0x7FF1;
    static constexpr int kRepeatStart = 0x7FF2;
    static constexpr int kRepeatEnd = 0x7FF3;
    static constexpr int kControl7FF4 = 0x7FF4;
    static constexpr int kRepeatUntil = 0x7FF5;
    static constexpr int kDoIfStart = 0x7FF6;
    static constexpr int kDoIfEnd = 0x7FF7;
    static constexpr int kArrayCount = 0x7FF8;
    static constexpr int kArrayDefine = 0x7FF9;
    static constexpr int kRecordStart = 0x7FFA;
    static constexpr int kRecordEnd = 0x7FFB;
    static constexpr int kStorePoint = 0x7FFC;
    static constexpr int kStepMarker = 0x7FFD;

    // Buffer sizes of the writers: a run script, a wizard's command script, a widget's script.
    static constexpr int kRunScriptSize = 1024000;
    static constexpr int kWizardScriptSize = 2048;
    static constexpr int kWidgetScriptSize = 1024;

    explicit CScrScriptBase(int capacity);
    virtual ~CScrScriptBase() = default;
    CScrScriptBase(const CScrScriptBase&) = delete;
    CScrScriptBase& operator=(const CScrScriptBase&) = delete;

    const BYTE* GetData() const { return m_buffer.data(); }
    int GetCapacity() const { return static_cast<int>(m_buffer.size()); }
    int GetUsed() const { return m_used; }
    bool HasOverflow() const { return m_overflow; }
    bool HasError() const { return m_error; }
    void SetError() { m_error = true; }
    // Whether the script may go to an instrument: neither an append failed nor the compiler
    // found the script invalid.
    bool IsDownloadable() const { return !m_overflow && !m_error; }

    void AddScriptStart();
    void AddPhaseMarker(WORD n);
    void AddRepeatStart(WORD count);
    void AddRepeatEnd();
    void AddControl7FF4();
    void AddBytes7FF5(WORD a, WORD b, const BYTE* bytes, int n);
    void AddBytes7FF6(WORD a, const BYTE* bytes, int n);
    void AddDoIfEnd();
    void AddControl7FF8(WORD n);
    void AddControl7FF9(WORD a, WORD b);
    void AddWordList7FFA(WORD array, DWORD interval, WORD count, const WORD* words);
    void AddRecordEnd();
    void AddWordList7FFC(WORD array, WORD count, const WORD* words);
    void AddStepMarker(WORD index);

protected:
    // Reserves a record of `payloadLength` bytes (rounded up to a multiple of 8) and writes its
    // frame; null when it does not fit, with the overflow flag set. The payload is zero.
    BYTE* Reserve(int type, int payloadLength);
    void AddEmpty(int type) { Reserve(type, 0); }
    // Records whose payload is {u16 a, u16 b, u32 0}.
    void AddWordPair(int type, WORD a, WORD b);

private:
    void AddBlock(int type, WORD a, WORD b, const BYTE* bytes, int n);
    void AddWordList(int type, DWORD head, WORD array, WORD count, const WORD* words, bool intervalFirst);

    std::vector<BYTE> m_buffer;
    int m_used = 0;
    bool m_error = false;
    bool m_overflow = false;
};
