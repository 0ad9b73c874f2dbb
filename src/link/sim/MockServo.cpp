/*
 * Moves the charge of the dose volume toward the pressure that brings its side to the target.
 * Update opens both valves, surveys what each one reaches and, on a charge tick, asks NextValue
 * where to go. A charge makes the dose valve a source and shuts the evacuation valve until the
 * next tick. A changed setting goes through Reset, which starts the count over.
 */
#include "link/sim/MockServo.h"

#include "link/sim/MockGauge.h"

#include <algorithm>

CMockServo::CMockServo(CMockValve* dose, CMockValve* evac, CMockGauge* gauge)
    : m_dose(dose), m_evac(evac), m_gauge(gauge) {}

CMockServo::SSide CMockServo::Survey(CMockValve* from, const CMockValve* other) const {
    CMockValve::TSet reached;
    from->Collect(reached);
    SSide side;
    double sum = 0.0;
    for (const auto& [id, valve] : reached) {
        if (valve == other)
            side.reachesOther = true;
        if (valve == m_gauge)
            side.reachesGauge = true;
        if (valve == m_dose || valve == m_evac || !valve->IsOpen() || !valve->IsSource())
            continue;
        sum += valve->GetPressure();
        ++side.sources;
    }
    if (side.sources > 0)
        side.mean = sum / side.sources;
    return side;
}

bool CMockServo::NextValue(const SSide& dose, const SSide& evac, double& value) const {
    // The dose volume counts as one more equal share beside the sources: with one source at 4 and
    // a target of 10, needed is 2 × 10 − 4 = 16, and the mean of 16 and 4 is 10.
    const double needed = (dose.sources + 1) * m_target - dose.sources * dose.mean;
    if (m_raise) {
        if (!(m_charge < needed && dose.mean < evac.mean))
            return false;
        value = std::min(evac.mean, needed);
        return true;
    }
    if (!(m_charge > needed && dose.mean > evac.mean))
        return false;
    value = std::max(evac.mean, needed);
    return true;
}

void CMockServo::Update() {
    if (!m_on) {
        m_ticks = 0;
        return;
    }
    m_dose->SetOpen(true);
    m_evac->SetOpen(true);
    SSide dose = Survey(m_dose, m_evac);
    // With no source on the dose side, a reached gauge stands in as the only one.
    if (dose.sources == 0 && dose.reachesGauge) {
        dose.sources = 1;
        dose.mean = m_gauge->GetPressure();
    }
    const SSide evac = Survey(m_evac, m_dose);
    if (dose.reachesOther || evac.reachesOther) {
        m_dose->SetOpen(false);
        m_evac->SetOpen(false);
        m_ticks = 0;
        return;
    }
    if (dose.sources == 0 || evac.sources == 0) {
        m_ticks = 0;
        return;
    }
    if (m_ticks == 0)
        m_charge = dose.mean;
    const unsigned before = m_ticks++;
    // Testing the count before its increment puts a charge on the first tick, then on every tenth
    // after it.
    if (before % kTicksPerCharge != 0)
        return;
    double value = 0.0;
    if (!NextValue(dose, evac, value))
        return;
    m_charge = (value + m_charge) / 2.0;
    m_dose->SetPressure(m_charge);
    m_dose->SetSource(true);
    m_dose->SetOpen(true);
    m_evac->SetOpen(false);
}

void CMockServo::Reset() {
    m_dose->SetSource(false);
    m_evac->SetSource(false);
    m_ticks = 0;
}

void CMockServo::SetOn(bool on) {
    m_dose->SetOpen(on);
    m_evac->SetOpen(on);
    if (on == m_on)
        return;
    m_on = on;
    Reset();
}

void CMockServo::SetRaise(bool raise) {
    if (raise == m_raise)
        return;
    m_raise = raise;
    Reset();
}

void CMockServo::SetTarget(double target) {
    if (target == m_target)
        return;
    m_target = target;
    Reset();
}
