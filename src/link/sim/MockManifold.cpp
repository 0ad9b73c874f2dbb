/*
 * Builds a fixed network of named valve nodes and looks them up by name. The constructor creates
 * the nodes first, then links them in both directions from a table, and last hands nodes to the
 * servo and the three-way valves. The manifold owns the nodes; these helpers and the gauge pointer
 * only refer to them.
 */
#include "link/sim/MockManifold.h"

#include "link/sim/MockGauge.h"
#include "link/sim/MockServo.h"

namespace {

// Each connection once; both sides are linked.
struct SLinks {
    const char* valve;
    std::vector<std::string> others;
};

// Each name must match a node added by the constructor, because Connect uses what FindValve
// returns without a check. Valve 10 is in no row, so it gets no neighbours here.
const SLinks kLinks[] = {
    {"1", {"2", "5", "6", "8", "9Conn", "9Vent", "ServoDose", "Gauge"}},
    {"2", {"3", "5", "6", "7Conn", "8", "9Conn", "9Vent", "Vac", "Gauge"}},
    {"3", {"4", "7Conn", "8", "ServoEvac", "Vac"}},
    {"4", {"8", "ServoEvac", "Gas"}},
    {"5", {"6", "7Conn", "7Vent", "8", "9Conn", "9Vent", "Gauge"}},
    {"6", {"7Conn", "7Vent", "8", "9Conn", "9Vent", "Gauge"}},
    {"7Conn", {"Vac"}},
    {"7Vent", {"Atm1"}},
    {"8", {"9Conn", "9Vent", "ServoEvac", "Gauge"}},
    {"9Conn", {"Gauge"}},
    {"9Vent", {"Atm2", "Gauge"}},
};

} // namespace

CMockManifold::CMockManifold() {
    for (const char* name : {"1", "2", "3", "4", "5", "6", "7Conn", "7Vent", "8", "9Conn", "9Vent", "10",
                             "ServoDose", "ServoEvac"})
        AddValve(name);
    AddSource("Atm1", kAtmosphere);
    AddSource("Atm2", kAtmosphere);
    AddSource("Vac", kVacuum);
    AddSource("Gas", kGasSupply);
    // The id is the node's index in the list; after 14 valves and 4 sources the gauge gets 18.
    auto gauge = std::make_unique<CMockGauge>(static_cast<int>(m_valves.size()));
    m_gauge = gauge.get();
    Add(std::move(gauge))->SetOpen(true);
    // Linking looks nodes up by name, so it has to wait until the gauge is in the list too.
    ConnectAll();

    m_servo = std::make_unique<CMockServo>(FindValve("ServoDose"), FindValve("ServoEvac"), m_gauge);
    m_threeWay7 = std::make_unique<CMockThreeWayValve>(FindValve("7Conn"), FindValve("7Vent"));
    m_threeWay9 = std::make_unique<CMockThreeWayValve>(FindValve("9Conn"), FindValve("9Vent"));
    m_threeWay7->SetOpen(false);
    m_threeWay9->SetOpen(true);
}

// Defined here because destroying the servo's unique_ptr needs the complete type, which the header
// only declares.
CMockManifold::~CMockManifold() = default;

// The returned pointer stays good as the list grows, since only the owning pointers move, not the
// nodes.
CMockValve* CMockManifold::Add(std::unique_ptr<CMockValve> valve) {
    m_valves.push_back(std::move(valve));
    return m_valves.back().get();
}

CMockValve* CMockManifold::AddValve(const std::string& name) {
    return Add(std::make_unique<CMockValve>(name, static_cast<int>(m_valves.size())));
}

CMockValve* CMockManifold::AddSource(const std::string& name, double pressure) {
    CMockValve* source = AddValve(name);
    source->SetSource(true);
    source->SetOpen(true);
    source->SetPressure(pressure);
    return source;
}

void CMockManifold::Connect(const std::string& a, const std::vector<std::string>& others) {
    CMockValve* from = FindValve(a);
    for (const std::string& name : others) {
        CMockValve* to = FindValve(name);
        from->AddNeighbour(to);
        to->AddNeighbour(from);
    }
}

void CMockManifold::ConnectAll() {
    for (const SLinks& links : kLinks)
        Connect(links.valve, links.others);
}

CMockValve* CMockManifold::FindValve(const std::string& name) const {
    for (const auto& valve : m_valves) {
        if (valve->GetName() == name)
            return valve.get();
    }
    return nullptr;
}
