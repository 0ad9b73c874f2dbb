#pragma once
// The SPC values of a porosimetry sample: computed from the sample document, its reduction and its
// summary, and written back into the sample file when asked to.
#include "spc/values/SPCData.h"

class CT2PreparedData;
class CT2Sample;
class CPorosimetrySummary;
struct SSPCVariableRow;

class CT3SPCData : public CBaseSPCData {
public:
    // A record of a sample file written to the log when its values could not be stored.
    static constexpr UINT kIdsNotWritten = 19851;
    // The reasons a write-back names: a file this user may not write, one that a window holds.
    static constexpr UINT kIdsReadOnly = 19853;
    static constexpr UINT kIdsHeldByWindow = 19854;

    // On the catalogue of the program's file subsystem.
    explicit CT3SPCData(const CFileSpec& sampleFile);
    CT3SPCData(Hub* hub, const CFileSpec& sampleFile);
    CT3SPCData(Hub* hub, const CFileSpec& sampleFile, int mode);

    // The record of a sample file; one that a window edits exclusively is held for reading, so that
    // its values are computed but never written. Unbound when the file cannot be opened.
    static std::unique_ptr<CT3SPCData> Open(Hub* hub, const CFileSpec& sampleFile);

    void UpdateValues(const CBaseSPCVarList& list, bool force, bool save) override;

    // A value that the row keeps for a sample; values that are no finite number never are.
    static bool IsKept(const SSPCVariableRow& row, double value);

private:
    // Why the values may not be written into the file, empty when they may: a file open for
    // reading only, or one that another window edits (whose unsaved copy the document read), keeps
    // what it stores.
    CStr WriteRefusal();
    // Writes the values back; the reason when they could not be written.
    CStr WriteBack();
};

// Makes the SPC record of a sample file for the reports.
class CMakeSPCData {
public:
    virtual ~CMakeSPCData() = default;
    // Status 5 and a record the caller owns; 18 and none when the file could not be opened.
    virtual void MakeSPCData(DWORD& status, const CFileSpec& sampleFile, CBaseSPCData*& out) = 0;
    // The catalogue category of the sample files the maker serves.
    virtual int GetUnfilteredCategory() const = 0;
};

class CT3MakeSPCData : public CMakeSPCData {
public:
    static constexpr DWORD kMade = 5;
    static constexpr DWORD kNotOpened = 18;

    void MakeSPCData(DWORD& status, const CFileSpec& sampleFile, CBaseSPCData*& out) override;
    int GetUnfilteredCategory() const override { return 4; }
};
