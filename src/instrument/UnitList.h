#pragma once
// The start-up list a unit object was placed in, as the unit object reaches it when it goes: the
// list sits above the unit objects it holds.
class CInstrumentSystemBase;

class IUnitList {
public:
    // Takes the unit out of the list and deletes it; false when the unit object is not in the list.
    virtual bool RemoveUnit(CInstrumentSystemBase* unit, bool closeIfLast) = 0;

protected:
    ~IUnitList() = default;
};
