#pragma once
// Follows a mass initialisation that a unit was found running when the program connected: a
// monitor that finds its side's state code at 1 when it is made is active. It then holds the side
// busy and the run-once entry, shows a fixed text, lets the operator stop the unit's script, and
// ends by itself when the side's script channel reports the script stopped. The program never
// starts a mass initialisation; an inactive monitor only offers the stop.
#include "forms/wizard/WizzardHandler.h"
#include "link/ScrCommTransport.h"
#include "runs/service/ServiceWizzard.h"

class CMassInitWizzard : public CWizzardHandler, public CScrStateNotify {
public:
    static constexpr UINT kIdsLPText = 30276;
    static constexpr UINT kIdsHPText = 30275;

    // Tests the side's state code, sets the buttons and joins the side's script channel, whose
    // replayed run state arrives at once.
    CMassInitWizzard(const SServiceUnit& unit, bool highPressure);
    ~CMassInitWizzard() override;

    void OnButton3() override;
    void Leave() override;
    CMMFrameInterface* CreateView(CWizzardView* wizardView) override;
    void OnRunState(std::int8_t state) override;

    bool IsActive() const { return m_active; }
    bool IsHighPressure() const { return m_highPressure; }

private:
    void SetSideBusy(bool busy);

    SServiceUnit m_unit;
    bool m_highPressure;
    bool m_active = false;
};
