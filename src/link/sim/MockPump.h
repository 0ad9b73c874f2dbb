#pragma once
// The high-pressure pump: moves its pressure once per tick toward a target, at a rate in decades
// per minute, or at a fixed fraction of its largest step. Pressures in psia.
class CMockPump {
public:
    enum EMode { MODE_OFF = 0, MODE_TARGET = 1, MODE_RATE = 2, MODE_FIXED_POWER = 3 };

    static constexpr double kMinimum = 14.7;
    static constexpr double kMaximum = 60000.0;
    static constexpr double kLargestStep = 1200.3;
    // Ticks of 500 ms: steps × factor / 60 is the time in minutes.
    static constexpr double kRateFactor = 0.5;

    void Update();

    void Off();
    // Up unless the target lies below the pressure; the target is kept within the limits.
    void GoToTarget(double target);
    // The sign of the rate is the direction.
    void RunAtRate(double rate);
    void GoDown();
    void SetDirection(bool up);
    // Percent of the largest step, kept within 0..100.
    void RunFixedPower(double percent, bool up);

    // The analysis playback moves the pump itself: pressure, target and direction, counting anew.
    void SetPlaybackPoint(double pressure, bool up);

    double GetPressure() const { return m_pressure; }
    double GetTarget() const { return m_target; }
    double GetRate() const { return m_rate; }
    double GetPowerFraction() const { return m_power; }
    unsigned GetStepCount() const { return m_steps; }
    bool IsRunning() const { return m_running; }
    bool IsUp() const { return m_up; }
    // Reported with the others; nothing sets it.
    bool GetUnsetFlag() const { return m_unset; }
    EMode GetMode() const { return m_mode; }
    bool IsAtMaximum() const { return m_pressure >= kMaximum; }
    bool IsAtMinimum() const { return kMinimum >= m_pressure; }

private:
    // A command that changes the direction, the mode or the running flag starts counting anew from
    // the present pressure.
    void Apply(bool up, EMode mode, bool running);
    void StepToTarget();
    void StepAtRate(unsigned steps);
    void StepAtPower();

    double m_start = kMinimum;
    double m_pressure = kMinimum;
    double m_target = kMinimum;
    double m_rate = 1.0;
    double m_power = 0.0;
    unsigned m_steps = 0;
    bool m_running = false;
    bool m_up = true;
    bool m_unset = false;
    EMode m_mode = MODE_TARGET;
};
