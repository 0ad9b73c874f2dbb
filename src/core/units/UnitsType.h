#pragma once
// Unit families: every quantity is kept in one base unit of its family and shown in the unit the
// user has chosen. A family is a small class derived from CUnitsType with a constant table of unit
// records; on first use it registers in the process-wide control table and then only carries its
// index there.
#include "core/data/DynamicTable.h"
#include "core/text/Str.h"

#include <cstdint>

// One unit of a family: display = base * scale + offset.
struct UnitTableRecord {
    short code;
    WORD labelId0; // string resource of the label in style 0 (the name stored in the INI file)
    WORD labelId1; // style 1 (the label shown beside values)
    WORD reserved;
    double scale;
    double offset;
};

// Codes with a meaning of their own.
enum EUnitCode : short {
    UNIT_CODE_SINGLE = 32765,  // the one record of a single-unit family
    UNIT_CODE_END = 32766,     // closes every record array
    UNIT_CODE_UNKNOWN = 32767, // nothing known about the family; also the invalid family's record
};

// The label of records that have none of their own.
constexpr WORD kNoUnitLabelId = 1100;

struct SUnitsControlEntry {
    WORD typeId = 100;
    CStr iniKey;
    WORD labelShown = 1;
    WORD singleUnit = 0;
    const UnitTableRecord* records = nullptr;
};

// The registered families in registration order. The table is only ever held in memory (its
// entries point at constant record arrays), so it is a plain growable table rather than a data
// container with a stream form.
class CUnitsControlTable : public TDynamicTableBase<SUnitsControlEntry> {
public:
    CUnitsControlTable();
    // The default element for an index at or beyond the count.
    const SUnitsControlEntry& GetEntry(WORD index) const;
    // The index of the entry with that type id, or the count when there is none.
    WORD FindTypeId(WORD typeId) const;
};

class CUnitsType {
public:
    // Registers the family on first construction; later constructions with a registered type id
    // take its index and ignore the other arguments.
    CUnitsType(WORD typeId, const UnitTableRecord* records, const WCHAR* iniKey, WORD labelShown,
               WORD singleUnit);
    CUnitsType(const CUnitsType& other);
    CUnitsType& operator=(const CUnitsType& other);
    virtual ~CUnitsType();

    // Families are the same when their type ids are; indexes and addresses say nothing.
    bool IsSameType(const CUnitsType& other) const { return GetTypeId() == other.GetTypeId(); }

    // A code the family lacks converts nothing: scale 1, value unchanged, label untouched.
    double GetScale(short code) const;
    double ToDisplay(double base, short code) const;
    double ToBase(double display, short code) const;
    // Style 0 takes the first label id, any other style the second. out is replaced by the label,
    // or left as it was when the family has no record for the code.
    CStr& GetUnitLabel(CStr& out, short code, int style) const;

    WORD GetIndex() const { return m_index; }
    WORD GetTypeId() const;
    CStr GetIniKey() const;
    bool IsLabelShown() const;
    bool IsSingleUnit() const;
    const UnitTableRecord* GetRecords() const;

    // The control table while any family object lives; null before the first registration and
    // after the last object is gone.
    static const CUnitsControlTable* GetControlTable();
    // How many family objects (statics, copies and temporaries) are alive.
    static std::uint32_t GetLiveCount();

private:
    const UnitTableRecord* FindRecord(short code) const;

    WORD m_index = 0;
};
