/*
 * Simulates a pump's pressure, one step per Update. The command methods choose direction, mode and
 * goal, mostly through Apply, and Update then moves the pressure by the rule of the current mode.
 * Rate runs are computed from a start pressure and a step count, so both restart together when the
 * command changes.
 */
#include "link/sim/MockPump.h"

#include <algorithm>
#include <cmath>

void CMockPump::Update() {
    // The count before this tick is used, so the first rate step after a change has an exponent of
    // 0.
    const unsigned steps = m_steps;
    switch (m_mode) {
    case MODE_TARGET:
        StepToTarget();
        break;
    case MODE_RATE:
        StepAtRate(steps);
        break;
    case MODE_FIXED_POWER:
        StepAtPower();
        break;
    case MODE_OFF:
        break;
    }
    ++m_steps;
}

void CMockPump::StepToTarget() {
    double distance = 0.0;
    if (m_up && m_pressure < m_target)
        distance = m_target - m_pressure;
    else if (!m_up && m_pressure > m_target)
        distance = m_pressure - m_target;
    distance = std::min(distance, kLargestStep);
    // Near the target each tick halves the gap, so the pressure closes in without overshooting;
    // farther away it moves by the full step.
    if (distance < kLargestStep)
        m_pressure = (m_target + m_pressure) / 2.0;
    else
        m_pressure += m_up ? kLargestStep : -kLargestStep;
}

// Deliberately without a clamp at the limits: a run down may end a little below the minimum.
void CMockPump::StepAtRate(unsigned steps) {
    // When rate times factor is 1, 60 steps make one decade, a tenfold change; kLargestStep limits
    // the move per tick.
    const double decades = m_rate * kRateFactor * steps / 60.0;
    if (m_up && m_pressure < kMaximum)
        m_pressure = std::min(m_start * std::pow(10.0, decades), m_pressure + kLargestStep);
    else if (!m_up && m_pressure > kMinimum)
        m_pressure = std::max(m_start * std::pow(10.0, -decades), m_pressure - kLargestStep);
}

void CMockPump::StepAtPower() {
    // A step that reaches the limit lands on it exactly, so that the limit words show it.
    const double step = m_power * kLargestStep;
    if (m_up && m_pressure < kMaximum)
        m_pressure = kMaximum - m_pressure <= step ? kMaximum : m_pressure + step;
    else if (!m_up && m_pressure > kMinimum)
        m_pressure = m_pressure - kMinimum <= step ? kMinimum : m_pressure - step;
}

void CMockPump::Apply(bool up, EMode mode, bool running) {
    // Repeating a command with the same direction, mode and running flag keeps the start and
    // count, so a rate run continues along its curve.
    if (up != m_up || mode != m_mode || running != m_running) {
        m_start = m_pressure;
        m_steps = 0;
    }
    m_up = up;
    m_mode = mode;
    m_running = running;
}

void CMockPump::Off() {
    Apply(m_up, MODE_OFF, false);
}

void CMockPump::GoToTarget(double target) {
    // Direction comes from the pressure before the move; an equal target counts as up.
    Apply(!(target < m_pressure), MODE_TARGET, true);
    m_target = std::clamp(target, kMinimum, kMaximum);
}

void CMockPump::RunAtRate(double rate) {
    Apply(!(rate < 0.0), MODE_RATE, true);
    // The sign has already set the direction: -2 runs down at 2.
    m_rate = std::fabs(rate);
}

void CMockPump::GoDown() {
    Apply(false, MODE_TARGET, true);
    m_target = kMinimum;
}

void CMockPump::SetDirection(bool up) {
    // Marked running, but with the mode off Update leaves the pressure alone.
    Apply(up, MODE_OFF, true);
}

void CMockPump::RunFixedPower(double percent, bool up) {
    Apply(up, MODE_FIXED_POWER, true);
    // Stored as a fraction: 25 gives 0.25, and 150 is limited to 1.
    m_power = std::clamp(percent, 0.0, 100.0) / 100.0;
}

void CMockPump::SetPlaybackPoint(double pressure, bool up) {
    m_pressure = pressure;
    // Target equals pressure, so a pump in target mode holds this point.
    m_target = pressure;
    m_up = up;
    m_steps = 0;
}
