#pragma once
// What a unit's start-up object keeps of the unit objects that registered with it (at most 8; in
// practice one). The last one to leave deletes the start-up object.
#include "instrument/RegisteredUnit.h"
#include "platform/runtime/WinTypes.h"

#include <array>

class CInstrumentComBase {
public:
    static constexpr std::size_t kMaxSystems = 8;

    CInstrumentComBase() = default;
    virtual ~CInstrumentComBase() = default;
    CInstrumentComBase(const CInstrumentComBase&) = delete;
    CInstrumentComBase& operator=(const CInstrumentComBase&) = delete;

    // False when all places are taken.
    bool AddSystem(IRegisteredUnit* system);
    // True when it was the last one.
    bool RemoveSystem(IRegisteredUnit* system);
    std::size_t GetSystemCount() const;
    // Every registered unit object is reported lost; the list is copied first, because unit
    // objects (and this object) may go on the way.
    void CloseAllSystems();
    // Asks the unit again for its calibration block; a start-up object without an
    // initialisation channel has nothing to ask.
    virtual void RequestCalibrationBlock() {}

private:
    std::array<IRegisteredUnit*, kMaxSystems> m_systems{};
};
