// The formula language of user parameters and unit expressions: parsed and, when it parses,
// evaluated, with a few names known so that name look-ups and functions run too.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "core/numeric/SymExpressionParser.h"

namespace NFuzz {
namespace {

class CFuzzContext : public CSymExpressionContext {
public:
    bool IsConstant(const std::string& name) override { return name == "a" || name == "b"; }
    CSymExpression GetConstant(const std::string& name) override {
        return CSymExpression(name == "a" ? 2.5 : -1e300);
    }
    bool IsFunction(const std::string& name) override { return name == "f"; }
    CSymExpression MakeFunction(const std::string& /*name*/, const CSymExpression& argument) override {
        return argument;
    }
};

} // namespace

int Formula(const std::uint8_t* data, std::size_t size) {
    const std::string text(AsText(data, size));
    CFuzzContext context;
    bool error = false;
    CStr errorText;
    const CSymExpression expression = ParseSymExpression(text.c_str(), context, error, errorText);
    bool evalError = false;
    expression.Evaluate(context, evalError);
    return 0;
}

std::vector<std::string> FormulaSeeds() {
    return {"1+2*3", "-(a^2)/b", "f(a) + 3.5e-2 * (b - 1)", "((((1))))", "2^-0.5", "a b", "1/0"};
}

} // namespace NFuzz
