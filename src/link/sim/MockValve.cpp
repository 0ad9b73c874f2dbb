/*
 * Links valves into a graph and walks it; the collected set also marks the visited valves, so a
 * loop in the manifold ends the walk.
 */
#include "link/sim/MockValve.h"

void CMockValve::AddNeighbour(CMockValve* other) {
    if (other && other != this)
        m_neighbours.emplace(other->GetId(), other);
}

void CMockValve::Collect(TSet& set) {
    const bool added = set.emplace(m_id, this).second;
    if (!added || !m_open)
        return;
    for (const auto& [id, neighbour] : m_neighbours)
        neighbour->Collect(set);
}

void CMockThreeWayValve::SetOpen(bool open) {
    m_connect->SetOpen(open);
    m_vent->SetOpen(!open);
    m_state = open;
}
