#pragma once
// The simulated instrument's valve network: 19 nodes (valves 1 to 6, 8 and 10, the two sides of
// the three-way valves 7 and 9, the servo's dose and evacuation valves, two atmosphere inlets,
// the vacuum source, the gas supply and the gauge), with the gauge and the low-pressure servo.
#include "link/sim/MockValve.h"

#include <memory>
#include <string>
#include <vector>

class CMockGauge;
class CMockServo;

class CMockManifold {
public:
    static constexpr double kAtmosphere = 14.7;
    static constexpr double kVacuum = 0.00003867;
    static constexpr double kGasSupply = 50.0;

    CMockManifold();
    ~CMockManifold();
    CMockManifold(const CMockManifold&) = delete;
    CMockManifold& operator=(const CMockManifold&) = delete;

    // The first valve of that name, or null.
    CMockValve* FindValve(const std::string& name) const;
    const std::vector<std::unique_ptr<CMockValve>>& GetValves() const { return m_valves; }
    CMockGauge& GetGauge() const { return *m_gauge; }
    CMockServo& GetServo() const { return *m_servo; }
    CMockThreeWayValve& GetThreeWay7() const { return *m_threeWay7; }
    CMockThreeWayValve& GetThreeWay9() const { return *m_threeWay9; }

private:
    CMockValve* Add(std::unique_ptr<CMockValve> valve);
    CMockValve* AddValve(const std::string& name);
    CMockValve* AddSource(const std::string& name, double pressure);
    void Connect(const std::string& a, const std::vector<std::string>& others);
    void ConnectAll();

    std::vector<std::unique_ptr<CMockValve>> m_valves;
    CMockGauge* m_gauge = nullptr;
    std::unique_ptr<CMockServo> m_servo;
    std::unique_ptr<CMockThreeWayValve> m_threeWay7;
    std::unique_ptr<CMockThreeWayValve> m_threeWay9;
};
