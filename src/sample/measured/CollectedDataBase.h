#pragma once
// The header every sample's collected data start with (position, program, dates, done flag), and the
// rule that keeps two holders of one sample file from overwriting each other's measured data: a copy
// made while another holder edits the file re-reads the file instead of writing over it.
#include "core/runtime/DateTime.h"
#include "core/storage/CoordSubset.h"

#include <ctime>

// Hub requests and notices about the collected data of a file.
inline constexpr DWORD kCollectedWriteAccess = 7; // may I write; also: I wrote, read again
inline constexpr DWORD kCollectedReloaded = 9;    // I read the file again
// The status of a sample file that a run writes in place.
inline constexpr int kRunWriteStatus = 5;
inline constexpr int kFullWriteStatus = 8;

class CollectedDataBase : public CCoordSubset {
public:
    explicit CollectedDataBase(CCoordSubset* parent);

    int OnQuery(const CHubKey& key, CBaseRequest& request) override;
    // Answers false when the data were not written: the hub refused, and the file's content was read
    // back in their place.
    bool WriteSubset(CSubsetFile* file) override;
    virtual bool ReloadFromFile(CSubsetFile* file) = 0;
    // The holder that wrote the file (a run) let it go: the refusal is asked anew, the copy reads
    // what that holder left in the file and tells the views on it.
    virtual void FollowLetGo(CSubsetFile* file);

    // The header's fields back to their defaults; whether a write was refused stays.
    void SetHeaderDefaults();
    std::size_t GetHeaderSize() const;
    bool ReadHeader(std::istream& is);
    bool WriteHeader(std::ostream& os) const;

    CStr GetPositionLetter() const;
    CStr GetDate1Text();
    CStr GetDate2Text();
    const CDateTime& GetDate1() const { return m_date1; }
    const CDateTime& GetDate2() const { return m_date2; }
    const CDateTime& GetDate3() const { return m_date3; }
    void SetDate1FromTime(std::time_t time) { m_date1.SetTime64(time); }
    void SetDate2FromTime(std::time_t time) { m_date2.SetTime64(time); }
    void SetPositionCode(BYTE code) { m_positionCode = code; }
    BYTE GetPositionCode() const { return m_positionCode; }
    void SetHeaderWord1(WORD value) { m_headerWord1 = value; }
    WORD GetHeaderWord1() const { return m_headerWord1; }
    WORD GetHeaderWord2() const { return m_headerWord2; }
    void SetHeaderText3(const CStr& text) { m_headerText3 = text; }
    const CStr& GetHeaderText3() const { return m_headerText3; }
    const CStr& GetHeaderText1() const { return m_headerText1; }
    void SetProgramText(const CStr& text) { m_programText = text; }
    const CStr& GetProgramText() const { return m_programText; }
    WORD GetDoneFlag() const { return m_doneFlag; }
    void SetDoneFlag(WORD flag) { m_doneFlag = flag; }
    DWORD GetHeaderValue1() const { return m_headerValue1; }
    DWORD GetHeaderValue2() const { return m_headerValue2; }
    bool IsWriteRefused() const { return m_writeRefused != 0; }

protected:
    // Called by the derived class once it is bound: another holder editing the file makes this copy
    // read the file again at every save.
    void CheckWriteAccess();
    bool IsOwnSubsetKey(const CHubKey& key) const;

private:
    // The refusal asked anew, as the holder that wrote the file may have let it go since; lifted,
    // the copy first reads what that holder left in the file.
    void CheckWriteAccessAgain(CSubsetFile* file);

    BYTE m_positionCode = ' ';
    WORD m_headerWord1 = 0;
    WORD m_headerWord2 = 0;
    CStr m_headerText1;
    CStr m_programText;
    CStr m_headerText3;
    WORD m_doneFlag = 0;
    CDateTime m_date1;
    CDateTime m_date2;
    DWORD m_headerValue1 = 0;
    DWORD m_headerValue2 = 0;
    CDateTime m_date3;
    DWORD m_writeRefused = 0;
};
