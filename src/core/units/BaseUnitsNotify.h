#pragma once
// Observers of the active units: views, fields, grids and editors that show quantities and must
// show them again when the user picks another unit. Every observer is on one process-wide list,
// newest first, from construction to destruction.
#include "core/units/UnitsType.h"

#include <functional>

class CBaseUnitsNotify {
public:
    CBaseUnitsNotify();
    // A copy is a new observer with a place of its own on the list.
    CBaseUnitsNotify(const CBaseUnitsNotify&);
    CBaseUnitsNotify& operator=(const CBaseUnitsNotify&) { return *this; }
    virtual ~CBaseUnitsNotify();

    virtual void OnUnitChanged(CUnitsType /*family*/, short /*code*/) {}
    virtual void OnUnitsChanged() {}

    // Calls visit on every observer from the head of the list. An observer may remove itself or
    // any other observer from inside its call: the walk never touches one that is gone. Observers
    // added during the walk are not visited by it.
    static void ForEach(const std::function<void(CBaseUnitsNotify&)>& visit);

private:
    struct SWalk;

    void Unlink();

    CBaseUnitsNotify* m_next = nullptr;

    static CBaseUnitsNotify* s_head;
    static SWalk* s_walks;
};
