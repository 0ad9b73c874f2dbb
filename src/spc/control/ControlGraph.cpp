/*
 * Holds, copies and streams the settings of one chart. The chart owns its variable through a
 * pointer that is filled at construction and replaced only by clones, so two charts do not share
 * one. Copy construction and assignment both go through Assign. ReadBody and WriteBody must keep
 * the same order: variable, axis, the two modes, then sigma, centre value and the two limits.
 */
#include "spc/control/ControlGraph.h"

#include "core/data/ByteStream.h"

namespace {

// Centre and limit modes, four doubles.
constexpr std::size_t kSettingsBytes = 36;

} // namespace

// The variable object must exist before Clear, which uses m_variable without a null test, as the
// other methods do.
CControlGraph::CControlGraph() : axis(DGeneric()), m_variable(std::make_unique<CBaseSPCVariable>()) {
    Clear();
}

CControlGraph::CControlGraph(const CControlGraph& other) : CControlGraph() {
    Assign(other);
}

CControlGraph& CControlGraph::operator=(const CControlGraph& other) {
    if (this != &other)
        Assign(other);
    return *this;
}

CControlGraph::~CControlGraph() = default;

void CControlGraph::Clear() {
    m_variable->Clear();
    axis.Clear();
    centerMode = kNoCenter;
    limitMode = kNoLimits;
    sigma.SetValue(DNSigma::Formatter().GetDefault());
    centerValue.SetValue(DGeneric::Formatter().GetDefault());
    limit1.SetValue(DGeneric::Formatter().GetDefault());
    limit2.SetValue(DGeneric::Formatter().GetDefault());
}

// The fixed part is two shorts and four doubles, 2 * 2 + 4 * 8 = 36 bytes, and has to follow any
// change to the two body methods.
std::size_t CControlGraph::GetSize() const {
    return m_variable->GetSize() + axis.GetSize() + kSettingsBytes;
}

void CControlGraph::Assign(const CControlGraph& other) {
    SetVariable(*other.m_variable);
    axis.Assign(other.axis);
    centerMode = other.centerMode;
    limitMode = other.limitMode;
    sigma = other.sigma;
    centerValue = other.centerValue;
    limit1 = other.limit1;
    limit2 = other.limit2;
}

// The clone is made before the old variable is released, so passing the chart's own variable
// works.
void CControlGraph::SetVariable(const CBaseSPCVariable& variable) {
    m_variable = variable.Clone();
}

WORD CControlGraph::ReadBody(std::istream& is) {
    short center = 0;
    short limit = 0;
    double values[4] = {};
    if (m_variable->Read(is) == 0 || axis.Read(is) == 0)
        return 0;
    if (!NStream::Read(is, center) || !NStream::Read(is, limit))
        return 0;
    for (double& value : values) {
        if (!NStream::Read(is, value))
            return 0;
    }
    // Modes and values reach the members only after all six were read, so a stream that ends early
    // leaves these members as they were.
    centerMode = center;
    limitMode = limit;
    // A stored value outside what an operator may type stays as it is (the value setter keeps it).
    sigma.SetValue(values[0]);
    centerValue.SetValue(values[1]);
    limit1.SetValue(values[2]);
    limit2.SetValue(values[3]);
    return 1;
}

WORD CControlGraph::WriteBody(std::ostream& os) {
    if (m_variable->Write(os) == 0 || axis.Write(os) == 0)
        return 0;
    NStream::Write(os, centerMode);
    NStream::Write(os, limitMode);
    for (double value : {sigma.GetValue(), centerValue.GetValue(), limit1.GetValue(), limit2.GetValue()})
        NStream::Write(os, value);
    return os ? 1 : 0;
}
