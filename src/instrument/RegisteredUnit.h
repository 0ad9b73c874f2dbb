#pragma once
// What a unit's start-up object asks of the unit objects registered with it; the unit object
// implements it, so that the start-up object needs nothing else of it.
class IRegisteredUnit {
public:
    // The unit is gone: `notify` reports it to the user and the unit's event log.
    virtual void UnitLost(bool ask, bool notify) = 0;

protected:
    ~IRegisteredUnit() = default;
};
