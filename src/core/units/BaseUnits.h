#pragma once
// The user's active unit for every kind of quantity, and the conversions and labels worked out
// from it. Families that depend on another (a pressure rate, an inverse pressure) follow the unit
// of their master. Every change is reported to the observers (CBaseUnitsNotify).
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "core/units/ActiveUnitsArray.h"
#include "core/units/UnitExpression.h"

#include <vector>

// One group of radio buttons of the units dialog.
struct SUnitsDialogEntry {
    const CUnitsType* family = nullptr;
    WORD firstControlId = 0;
    WORD choiceCount = 0;
    // The unit code of each button in control-id order; unused places hold 32767.
    WORD codes[4] = {UNIT_CODE_UNKNOWN, UNIT_CODE_UNKNOWN, UNIT_CODE_UNKNOWN, UNIT_CODE_UNKNOWN};

    // The button that stands for code; the first when none does.
    WORD IndexOfCode(short code) const;
};

class CBaseUnits {
public:
    // The program's one set of active units, built on first use.
    static CBaseUnits& Instance();

    // Every master family at its default code, the dependents linked behind their masters.
    CBaseUnits();
    CBaseUnits(const CBaseUnits&) = delete;
    CBaseUnits& operator=(const CBaseUnits&) = delete;
    virtual ~CBaseUnits() = default;

    // Keeps the units dialog's template and appends its radio groups.
    void Configure(WORD templateId, WORD entryCount, const SUnitsDialogEntry* entries);
    WORD GetDialogTemplateId() const { return m_templateId; }
    const std::vector<SUnitsDialogEntry>& GetDialogEntries() const { return m_dialogEntries; }

    // 32767 for a single-unit family or one without an entry.
    short GetActiveUnit(const CUnitsType& family) const;
    // Sets the family and its dependents to code (not checked against the family's records; a
    // single-unit family keeps its unit) and tells every observer. Always true.
    bool SetActiveUnit(const CUnitsType& family, short code);
    // Tells every observer that units changed, after a set of changes such as the units dialog's.
    void NotifyUnitsChanged() const;

    // The choices are kept in the INI file's "private" section as the style-0 label text of each
    // family's unit. A missing file, key, or a text that matches no label leaves the code.
    void LoadUserUnits(const CFileSpec& iniFile);
    void SaveUserUnits(const CFileSpec& iniFile) const;

    double ToDisplay(double base, const UnitExpression& expression) const;
    // Undoes ToDisplay: the families are applied in the reverse order, so that a unit with an
    // offset (degrees Celsius) comes back exactly when it is combined with others.
    double ToBase(double display, const UnitExpression& expression) const;
    // The product of the active scales; 1 for the empty expression.
    double GetScale(const UnitExpression& expression) const;
    CStr GetLabel(const UnitExpression& expression, int style) const;

    CActiveUnitsArray& GetActiveUnits() { return m_active; }
    const CActiveUnitsArray& GetActiveUnits() const { return m_active; }

private:
    CActiveUnitsArray m_active;
    WORD m_templateId = 0;
    std::vector<SUnitsDialogEntry> m_dialogEntries;
};
