#pragma once
// The valves and volumes of the simulated instrument's manifold. Every node is a valve: open or
// closed, with a pressure, and linked to its neighbours. A source is a node with a fixed pressure
// (an atmosphere inlet, the vacuum pump, the gas supply) that feeds whatever it is connected to.
#include <map>
#include <string>

class CMockValveInterface {
public:
    virtual bool IsOpen() const = 0;
    virtual void SetOpen(bool open) = 0;

protected:
    // Valves are owned and deleted as what they are, never through this interface.
    ~CMockValveInterface() = default;
};

class CMockValve : public CMockValveInterface {
public:
    // Members of a collection keyed by id.
    using TSet = std::map<int, CMockValve*>;

    CMockValve(std::string name, int id) : m_name(std::move(name)), m_id(id) {}
    virtual ~CMockValve() = default;
    CMockValve(const CMockValve&) = delete;
    CMockValve& operator=(const CMockValve&) = delete;

    bool IsOpen() const override { return m_open; }
    void SetOpen(bool open) override { m_open = open; }
    bool IsSource() const { return m_source; }
    void SetSource(bool source) { m_source = source; }
    double GetPressure() const { return m_pressure; }
    void SetPressure(double pressure) { m_pressure = pressure; }
    const std::string& GetName() const { return m_name; }
    int GetId() const { return m_id; }
    const TSet& GetNeighbours() const { return m_neighbours; }

    // One side of a connection; the manifold links both.
    void AddNeighbour(CMockValve* other);
    // Everything reachable from here: this valve, and through it when it is open, its neighbours
    // and on. A closed valve is a member, but nothing is reached through it.
    void Collect(TSet& set);

private:
    std::string m_name;
    int m_id;
    bool m_open = false;
    bool m_source = false;
    double m_pressure = 0.0;
    TSet m_neighbours;
};

// A three-way valve: open joins the connect side, closed the vent side.
class CMockThreeWayValve final : public CMockValveInterface {
public:
    CMockThreeWayValve(CMockValve* connect, CMockValve* vent) : m_connect(connect), m_vent(vent) {}

    bool IsOpen() const override { return m_state; }
    void SetOpen(bool open) override;

private:
    CMockValve* m_connect;
    CMockValve* m_vent;
    bool m_state = false;
};
