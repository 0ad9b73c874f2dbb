#include "core/numeric/SymExpression.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Divisors this small leave a quotient that cannot be formed.
constexpr double kTinyDivisor = 2e-52;
// A value that cannot be formed: a division by (almost) zero, or a result that is not finite. It
// is not an error of the formula, which stays valid for other data; it travels up the tree so
// that nothing above it can turn it into a plausible number (0 * x, x ^ 0, 1 / x).
constexpr double kNotFormed = std::numeric_limits<double>::quiet_NaN();

double Formed(double value) {
    return std::isfinite(value) ? value : kNotFormed;
}

} // namespace

void CSymExpressionImp::Release() {
    if (--m_refCount == 0)
        delete this;
}

CSymExpression::CSymExpression(double value) : m_node(new CSymExpressionImpConst(value)) {}

CSymExpression::CSymExpression(const CSymExpression& other) : m_node(other.m_node) {
    m_node->AddRef();
}

CSymExpression& CSymExpression::operator=(const CSymExpression& other) {
    if (m_node == other.m_node)
        return *this;
    other.m_node->AddRef();
    m_node->Release();
    m_node = other.m_node;
    return *this;
}

CSymExpression::~CSymExpression() {
    m_node->Release();
}

double CSymExpression::Evaluate(CSymExpressionContext& context, bool& error) const {
    return m_node->Evaluate(context, error);
}

double CSymExpressionImpConst::Evaluate(CSymExpressionContext&, bool&) const {
    return Formed(m_value);
}

double CSymExpressionImpUnary::Evaluate(CSymExpressionContext& context, bool& error) const {
    const double v = m_operand.Evaluate(context, error);
    if (error)
        return 0.0;
    if (!std::isfinite(v) && m_operation >= kNegate && m_operation <= kExp)
        return kNotFormed;
    switch (m_operation) {
    case kNegate:
        return -v;
    case kLog:
        if (v > 0)
            return std::log(v);
        error = true;
        return 0.0;
    case kExp:
        return Formed(std::exp(v));
    default:
        error = true;
        return 0.0;
    }
}

// A sum or product of many terms is a left-deep chain of binary nodes as long as the formula;
// the chain is released link by link so that its length cannot exhaust the call stack.
CSymExpressionImpBinary::~CSymExpressionImpBinary() {
    for (;;) {
        auto* next = dynamic_cast<const CSymExpressionImpBinary*>(m_left.GetImp());
        if (!next || next->GetRefCount() != 1)
            return;
        const CSymExpression grandchild = next->m_left;
        m_left = grandchild;
    }
}

double CSymExpressionImpBinary::Apply(double left, double right, bool& error) const {
    const bool formed = std::isfinite(left) && std::isfinite(right);
    switch (m_operation) {
    case kMultiply:
        return formed ? Formed(left * right) : kNotFormed;
    case kDivide:
        return formed && std::fabs(right) > kTinyDivisor ? Formed(left / right) : kNotFormed;
    case kAdd:
        return formed ? Formed(left + right) : kNotFormed;
    case kSubtract:
        return formed ? Formed(left - right) : kNotFormed;
    case kPower:
        return formed ? Formed(std::pow(left, right)) : kNotFormed;
    default:
        error = true;
        return 0.0;
    }
}

// Left operand first, then right, as a recursive walk would, but along the left chain in a
// loop (see the destructor).
double CSymExpressionImpBinary::Evaluate(CSymExpressionContext& context, bool& error) const {
    std::vector<const CSymExpressionImpBinary*> chain{this};
    while (auto* next = dynamic_cast<const CSymExpressionImpBinary*>(chain.back()->m_left.GetImp()))
        chain.push_back(next);
    double value = chain.back()->m_left.Evaluate(context, error);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const double right = (*it)->m_right.Evaluate(context, error);
        value = error ? 0.0 : (*it)->Apply(value, right, error);
    }
    return value;
}

bool CSymExpressionContext::IsConstant(const std::string& name) {
    return name == "pi";
}

CSymExpression CSymExpressionContext::GetConstant(const std::string& name) {
    return CSymExpression(name == "pi" ? 3.141592653589793 : 0.0);
}

bool CSymExpressionContext::IsFunction(const std::string& name) {
    return name == "exp" || name == "log";
}

CSymExpression CSymExpressionContext::MakeFunction(const std::string& name, const CSymExpression& argument) {
    if (name == "exp")
        return CSymExpression(new CSymExpressionImpUnary(CSymExpressionImpUnary::kExp, argument));
    if (name == "log")
        return CSymExpression(new CSymExpressionImpUnary(CSymExpressionImpUnary::kLog, argument));
    return CSymExpression(0.0);
}
