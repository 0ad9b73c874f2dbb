#pragma once
// The low-pressure servo: a dose volume between a dose valve and an evacuation valve. Every tenth
// tick (5 s) it charges the dose volume half way toward the pressure that brings the volume on
// the dose side to the target, taking gas from (or venting to) what the evacuation side reaches.
// It never acts while its two valves reach each other.
#include "link/sim/MockValve.h"

class CMockGauge;

class CMockServo {
public:
    static constexpr double kInitialPressure = 14.7;
    static constexpr unsigned kTicksPerCharge = 10;

    CMockServo(CMockValve* dose, CMockValve* evac, CMockGauge* gauge);

    void Update();

    // Each clears the dose valve's charge and restarts the count when the value changes; switching
    // on or off also opens or closes both servo valves.
    void SetOn(bool on);
    void SetRaise(bool raise);
    void SetTarget(double target);

    bool IsOn() const { return m_on; }
    bool IsRaise() const { return m_raise; }
    double GetTarget() const { return m_target; }
    double GetChargePressure() const { return m_charge; }
    unsigned GetTickCounter() const { return m_ticks; }

private:
    // What one side reaches: the open sources other than the servo's own valves, and whether the
    // other servo valve is among the members.
    struct SSide {
        int sources = 0;
        double mean = 0.0;
        bool reachesOther = false;
        bool reachesGauge = false;
    };
    SSide Survey(CMockValve* from, const CMockValve* other) const;
    void Reset();
    // The dose pressure this charge moves toward; false when the servo has nothing to do.
    bool NextValue(const SSide& dose, const SSide& evac, double& value) const;

    CMockValve* m_dose;
    CMockValve* m_evac;
    CMockGauge* m_gauge;
    double m_target = kInitialPressure;
    double m_charge = kInitialPressure;
    bool m_on = false;
    bool m_raise = true;
    unsigned m_ticks = 0;
};
