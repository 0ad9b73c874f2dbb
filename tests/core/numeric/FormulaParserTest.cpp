/*
 * Runs formula texts through the parser and evaluator and compares the value, the two error flags
 * and the message text. A text is parsed against a context that resolves its names, and the
 * resulting expression handle is then evaluated against the same context. Syntax errors and
 * unresolved names show up while parsing, an undefined logarithm only on evaluation, and a value
 * that cannot be formed comes out as NaN with both flags clear. Derived contexts add names of
 * their own, and a few tests build expression nodes by hand to check shared ownership and
 * undefined operator codes.
 */
#include "core/numeric/SymExpressionParser.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// Keeps the two flags apart because they vary independently: "log(0)" parses cleanly and fails on
// evaluation, while "PI" fails to parse and still evaluates without error.
struct Parsed {
    double value = 0;
    bool parseError = false;
    bool evalError = false;
    std::string messages;
};

// Evaluates even when the parse reported an error, so a test can see what the returned expression
// is worth: 0 after a syntax error, or the value with replacements after an unknown name.
Parsed ParseAndEvaluate(const std::string& text, CSymExpressionContext& context) {
    Parsed out;
    CStr errorText;
    const CSymExpression e = ParseSymExpression(text.c_str(), context, out.parseError, errorText);
    out.messages = errorText.GetNarrow();
    out.value = e.Evaluate(context, out.evalError);
    return out;
}

// Each call gets a fresh base context, so only the built-in names resolve and nothing carries over
// between texts.
Parsed ParseAndEvaluate(const std::string& text) {
    CSymExpressionContext context;
    return ParseAndEvaluate(text, context);
}

// Nested(2, "1") gives "((1))". The count must not be negative, as the cast to an unsigned size
// would turn it into a huge length.
std::string Nested(int pairs, const std::string& inner) {
    return std::string(static_cast<std::size_t>(pairs), '(') + inner +
           std::string(static_cast<std::size_t>(pairs), ')');
}

// Knows "r" and, by parsing a formula of its own while the outer parse runs, "tau".
class CTestContext : public CSymExpressionContext {
public:
    bool IsConstant(const std::string& name) override {
        return name == "r" || name == "tau" || CSymExpressionContext::IsConstant(name);
    }
    // Resolving "tau" re-enters the parser with this same context. The recursion ends because
    // "2*pi" does not mention "tau", and the inner parse gets its own flag and text, since parsing
    // clears both on entry and would wipe the outer messages.
    CSymExpression GetConstant(const std::string& name) override {
        if (name == "r")
            return CSymExpression(2.0);
        if (name == "tau") {
            bool error = false;
            CStr text;
            return ParseSymExpression("2*pi", *this, error, text);
        }
        return CSymExpressionContext::GetConstant(name);
    }
};

// Reports its own deletion through a counter it only refers to, so the counter must outlive every
// handle to the node. The fixed value 42 makes a sum of the node with itself 84.
class CCountedNode : public CSymExpressionImp {
public:
    explicit CCountedNode(int& deleted) : m_deleted(deleted) {}
    ~CCountedNode() override { ++m_deleted; }
    double Evaluate(CSymExpressionContext&, bool&) const override { return 42; }

private:
    int& m_deleted;
};

} // namespace

// Pins down precedence and grouping. Differences and quotients group from the left, (1-2)-3 = -4,
// but powers from the right, 2^(3^2) = 512. A leading minus binds tighter than the power, so
// "-2^2" is (-2)^2 = 4. In the mixed case the power comes first: 1 - 2*81/5 + 6 = -25.4.
TEST(FormulaParser, Values) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1-2-3", -4},
        {"8/4/2", 1},
        {"2^3^2", 512},
        {"-2^2", 4},
        {"2^-1", 0.5},
        {"1-2*3^4/5+6", -25.4},
        {" \texp ( 1 ) \t", std::exp(1.0)},
        {"exp(1)", std::exp(1.0)},
        {"1.5E+2", 150},
        {".5", 0.5},
        {"5.", 5},
        {"1.e2", 100},
        {"2.5e-1", 0.25},
        {"12.375", 12.375},
        {"007", 7},
        {"pi", 3.141592653589793},
        {"2 * pi", 2 * 3.141592653589793},
        {"- - 3", 3},
        {"2--3", 5},
        {"2*-3", -6},
        {"-(1+2)*4", -12},
        {"(((1)))", 1},
        {"log(exp(2))", 2},
        {"exp(-6/3)", std::exp(-2.0)},
        {"2147483647", 2147483647.0},
    };
    for (const Case& c : cases) {
        const Parsed p = ParseAndEvaluate(c.text);
        // Tolerates a few units in the last place; the next test compares some values exactly.
        EXPECT_DOUBLE_EQ(p.value, c.value) << c.text;
        EXPECT_FALSE(p.evalError) << c.text;
        EXPECT_FALSE(p.parseError) << c.text;
        EXPECT_EQ(p.messages, "") << c.text;
    }
}

// Compares without tolerance, so the order of the floating-point steps counts. "1.5e-3" has to be
// the mantissa times a power of ten, which can differ in the last bit from the literal 1.5e-3.
TEST(FormulaParser, ValuesFollowTheStatedArithmeticExactly) {
    EXPECT_EQ(ParseAndEvaluate("1-2*3^4/5+6").value, 1 - 2 * std::pow(3.0, 4.0) / 5 + 6);
    EXPECT_EQ(ParseAndEvaluate("0.1").value, 0.1);
    EXPECT_EQ(ParseAndEvaluate("1.5e-3").value, 1.5 * std::pow(10.0, -3));
}

// Two kinds of trouble share the message text, one line each. A syntax error ends the parse, while
// an unknown name is reported and parsing goes on, so several lines can add up. They appear in the
// order the names are resolved: in "foo(PI)" the argument is complete before the call, so PI is
// reported ahead of foo.
TEST(FormulaParser, Messages) {
    struct Case {
        std::string text;
        std::string messages;
        bool stops; // a syntax error: the result is a constant 0
    };
    // An 'e' directly after a number starts an exponent and must be followed by digits, so "1ex"
    // stops at 'x'. With a space between, as in "1 e3", the 'e' is itself the unexpected input. In
    // "x y" the unknown x is already reported when y stops the parse, hence two lines.
    const Case cases[] = {
        {"exp()", "Unexpected ')'\n", true},
        {"exp(1,2)", "Unexpected ','\n", true},
        {"1e", "Unexpected eof\n", true},
        {"1e+", "Unexpected eof\n", true},
        {"1ex", "Unexpected 'x'\n", true},
        {"1 e3", "Unexpected 'e'\n", true},
        {"", "Unexpected eof\n", true},
        {"   ", "Unexpected eof\n", true},
        {"1+", "Unexpected eof\n", true},
        {"+1", "Unexpected '+'\n", true},
        {"2pi", "Unexpected 'p'\n", true},
        {"1\n", "Unexpected input\n", true},
        {"1\r", "Unexpected input\n", true},
        {"1\\2", "Unexpected input\n", true},
        {"1\xE9", "Unexpected input\n", true},
        {"1)", "Unexpected ')'\n", true},
        {"(1", "Unexpected eof\n", true},
        {".", "Unexpected eof\n", true},
        {"1.5.3", "Unexpected '.'\n", true},
        {"2(3)", "Unexpected '('\n", true},
        {"x y", "Unknown constant: 'x'\nUnexpected 'y'\n", true},
        {"PI", "Unknown constant: 'PI'\n", false},
        {"foo(3)", "Unknown function: 'foo'\n", false},
        {"PI+QI", "Unknown constant: 'PI'\nUnknown constant: 'QI'\n", false},
        {"Exp(pi)+PI", "Unknown function: 'Exp'\nUnknown constant: 'PI'\n", false},
        {"foo(PI)", "Unknown constant: 'PI'\nUnknown function: 'foo'\n", false},
    };
    for (const Case& c : cases) {
        CSymExpressionContext context;
        bool error = false;
        CStr text;
        const CSymExpression e = ParseSymExpression(c.text.c_str(), context, error, text);
        EXPECT_TRUE(error) << c.text;
        EXPECT_EQ(std::string(text.GetNarrow()), c.messages) << c.text;
        // Unresolved names are left out here, because their formula keeps its structure and need
        // not be 0: "foo(3)" is worth 3.
        if (c.stops) {
            bool evalError = false;
            EXPECT_EQ(e.Evaluate(context, evalError), 0) << c.text;
            // A value of 0 alone could come from a half-built formula; the node type shows that it
            // was replaced by a plain constant.
            EXPECT_NE(dynamic_cast<const CSymExpressionImpConst*>(e.GetImp()), nullptr) << c.text;
        }
    }
}

// An unknown constant counts as 0 and an unknown function hands its argument through, so "PI+QI+1"
// is 0+0+1 = 1 and "foo(3)" is 3. The evaluation flag stays clear, so only the parse flag tells a
// caller that something was replaced.
TEST(FormulaParser, UnresolvedNamesParseOnWithReplacements) {
    const Parsed constant = ParseAndEvaluate("PI");
    EXPECT_EQ(constant.value, 0);
    EXPECT_FALSE(constant.evalError);
    const Parsed function = ParseAndEvaluate("foo(3)");
    EXPECT_EQ(function.value, 3);
    EXPECT_EQ(ParseAndEvaluate("PI+QI+1").value, 1);
}

// A logarithm of zero or less sets the flag, and the whole formula then gives 0: "log(0)*0+7" is
// 0, not 7. Small divisors are no error as such. 3e-52 still divides, while the next test has
// 2e-52 count as zero, so the limit lies between the two.
TEST(FormulaParser, EvaluationErrors) {
    struct Case {
        const char* text;
        double value;
        bool error;
    };
    const Case cases[] = {
        {"log(0)", 0, true},      {"log(-1)", 0, true},      {"log(0)*0+7", 0, true},
        {"-log(0)", 0, true},     {"exp(log(-1))", 0, true}, {"1/3e-52", 1 / 3e-52, false},
        {"1/1e-20", 1e20, false}, {"0/5", 0, false},
    };
    for (const Case& c : cases) {
        const Parsed p = ParseAndEvaluate(c.text);
        EXPECT_FALSE(p.parseError) << c.text;
        EXPECT_EQ(p.value, c.value) << c.text;
        EXPECT_EQ(p.evalError, c.error) << c.text;
    }
}

// A zero divisor or a result that is not finite gives a value that cannot be formed: not a number,
// never 0, and nothing above it in the formula turns it back into a number. The formula itself is
// not in error (the error flag stays clear), so it still serves other data.
TEST(FormulaParser, ValuesThatCannotBeFormedAreNotANumber) {
    // Several texts would come back as ordinary numbers under plain floating-point rules: pow(x,
    // 0) is 1 even for NaN, and 1 divided by infinity is 0. "(1/0)^0" and "1/exp(1000)" therefore
    // fail if an operation does not check its operands and result.
    const char* const texts[] = {
        "1/0",        "1/2e-52",    "1/1e-53",   "1/-2e-52",     "(2-2)/(3-3)", "5/(1-1)*0",    "(1/0)^0",
        "0*(1/0)",    "1/(1/0)",    "exp(1000)", "exp(1000)*0",  "1/exp(1000)", "-(1/0)",       "log(1/0)",
        "exp(1/0)",   "(-8)^(1/3)", "10^400",    "1e300*1e300",  "1e308+1e308", "-1e308-1e308", "7+1/0-7",
        "pi/(pi-pi)", "1e400",      "1e400*0",   "1e2147483647",
    };
    for (const char* text : texts) {
        const Parsed p = ParseAndEvaluate(text);
        EXPECT_FALSE(p.parseError) << text;
        // NaN compares unequal even to itself, so an equality check could not be used here.
        EXPECT_TRUE(std::isnan(p.value)) << text << " gave " << p.value;
        EXPECT_FALSE(p.evalError) << text;
    }
}

// The flag is input as well as output: evaluation does not clear it, and "1+2" gives 0 instead of
// 3 when it starts out set. Callers must reset it before each independent evaluation.
TEST(FormulaParser, AnErrorFlagAlreadySetMakesEveryNodeZero) {
    CSymExpressionContext context;
    bool error = false;
    CStr text;
    const CSymExpression e = ParseSymExpression("1+2", context, error, text);
    bool evalError = true;
    EXPECT_EQ(e.Evaluate(context, evalError), 0);
    EXPECT_TRUE(evalError);
}

// Unlike evaluation, parsing starts by clearing both outputs, so a caller may reuse them from one
// parse to the next.
TEST(FormulaParser, FlagAndTextAreClearedOnEntry) {
    CSymExpressionContext context;
    bool error = true;
    CStr text(u"old line\n");
    ParseSymExpression("1", context, error, text);
    EXPECT_FALSE(error);
    EXPECT_TRUE(text.IsEmpty());
    // A null text reads like an empty one and gives the same message.
    ParseSymExpression(nullptr, context, error, text);
    EXPECT_EQ(std::string(text.GetNarrow()), "Unexpected eof\n");
}

// Every open parenthesis stays on the parser stack until its partner arrives, and 40 are too many.
// The overflow ends the parse at once, so the missing operand in the second text and the dangling
// '+' in the third add no message of their own.
TEST(FormulaParser, FortyNestedParenthesesOverflowTheParserStack) {
    const Parsed p = ParseAndEvaluate(Nested(40, "1"));
    EXPECT_TRUE(p.parseError);
    EXPECT_EQ(p.messages, "Parser stack overflow.\n");
    EXPECT_EQ(p.value, 0);
    EXPECT_EQ(ParseAndEvaluate(Nested(40, "")).messages, "Parser stack overflow.\n");
    EXPECT_EQ(ParseAndEvaluate(Nested(40, "1") + "+").messages, "Parser stack overflow.\n");
}

// Twenty levels still fit, and the grouping holds: (1+2)*3 = 9.
TEST(FormulaParser, ModerateNestingParses) {
    const Parsed nested = ParseAndEvaluate(Nested(20, "1+2") + "*3");
    EXPECT_FALSE(nested.parseError) << nested.messages;
    EXPECT_EQ(nested.value, 9);
    std::string calls = "2^(1/2)";
    // Wraps from the inside out, giving exp(log(exp(log(-(-(2^(1/2))))))). The two minus signs
    // cancel before the first logarithm sees the value, and each exp undoes a log, which leaves
    // the square root of 2.
    for (const char* wrap : {"-(", "-(", "log(", "exp(", "log(", "exp("})
        calls = wrap + calls + ")";
    const Parsed called = ParseAndEvaluate(calls);
    EXPECT_FALSE(called.parseError) << called.messages;
    EXPECT_DOUBLE_EQ(called.value, std::sqrt(2.0));
}

// Right grouping means that each base waits on the stack for the rest of its chain, and each minus
// waits for its operand, so 40 of either overflow without any parenthesis. A short chain shows the
// grouping: 2^(2^(2^2)) = 2^16 = 65536.
TEST(FormulaParser, PowerChainsAndNegationsAlsoNest) {
    std::string chain = "1";
    for (int i = 0; i < 40; ++i)
        chain += "^1";
    EXPECT_EQ(ParseAndEvaluate(chain).messages, "Parser stack overflow.\n");
    EXPECT_EQ(ParseAndEvaluate(std::string(40, '-') + "1").messages, "Parser stack overflow.\n");
    EXPECT_EQ(ParseAndEvaluate("2^2^2^2").value, 65536);
}

// Left grouping lets the parser finish each operation before it reads the next operand, so its
// stack does not grow with the length. Evaluating and freeing the result must cope with 200000
// operations as well.
TEST(FormulaParser, SumsAndProductsOfAnyLengthStayShallow) {
    std::string sum = "0";
    std::string product = "1";
    for (int i = 0; i < 200000; ++i) {
        sum += "+1";
        product += "*1";
    }
    const Parsed s = ParseAndEvaluate(sum);
    // Cuts the output of a failure short, as the message text could be long.
    EXPECT_FALSE(s.parseError) << s.messages.substr(0, 80);
    EXPECT_EQ(s.value, 200000);
    EXPECT_EQ(ParseAndEvaluate(product).value, 1);
    // The failing logarithm is the very last operand, yet it still turns the whole sum into 0.
    EXPECT_EQ(ParseAndEvaluate(sum + "+log(0)").value, 0);
}

// A name may have 255 characters, and the 256th is refused as unexpected input. The name is then
// not looked up, so no unknown-constant line appears. In the last text 254 letters and the first
// '7' fill the name, and the second '7' is the one refused.
TEST(FormulaParser, OverlongNamesAreRefused) {
    const std::string longest(255, 'a');
    EXPECT_EQ(ParseAndEvaluate(longest).messages, "Unknown constant: '" + longest + "'\n");
    EXPECT_EQ(ParseAndEvaluate(longest + "b").messages, "Unexpected 'b'\n");
    EXPECT_EQ(ParseAndEvaluate(std::string(5000, 'z') + "(1)").messages, "Unexpected 'z'\n");
    EXPECT_EQ(ParseAndEvaluate("1+" + std::string(254, 'q') + "77").messages, "Unexpected '7'\n");
}

// The whole part and the exponent may each reach 2147483647. "2147483648" fails at its last digit,
// and the row of nines at the tenth, since 999999999 still fits. Leading zeros add nothing, and
// the digits of a fraction have no such limit.
TEST(FormulaParser, NumbersBeyondTheirAccumulatorsAreRefused) {
    struct Case {
        std::string text;
        std::string messages;
    };
    const Case cases[] = {
        {"2147483648", "Unexpected '8'\n"},   {"99999999999", "Unexpected '9'\n"},
        {"1e2147483648", "Unexpected '8'\n"}, {"1e-99999999999", "Unexpected '9'\n"},
        {"1." + std::string(5000, '3'), ""},  {"00000000000000000000001", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseAndEvaluate(c.text).messages, c.messages) << c.text.substr(0, 20);
    // 1.333... is 4/3; five thousand digits must neither overflow nor spoil the scaling of the
    // fraction.
    EXPECT_DOUBLE_EQ(ParseAndEvaluate("1." + std::string(5000, '3')).value, 4.0 / 3);
}

// With r = 2 the area is 2*pi*4 = 8*pi. In the second formula "tau" brings in 2*pi through the
// nested parse and the unknown PI adds 0.
TEST(FormulaParser, DerivedContextsResolveMoreNamesAndMayParseWhileResolving) {
    CTestContext context;
    const Parsed area = ParseAndEvaluate("2*pi*r^2", context);
    EXPECT_FALSE(area.parseError);
    EXPECT_DOUBLE_EQ(area.value, 8 * 3.141592653589793);
    const Parsed tau = ParseAndEvaluate("tau + PI", context);
    EXPECT_EQ(tau.messages, "Unknown constant: 'PI'\n") << "the inner parse leaves the outer messages alone";
    EXPECT_DOUBLE_EQ(tau.value, 2 * 3.141592653589793);
}

// Names are case-sensitive. Asked directly for a name it does not know, the context still returns
// an expression that evaluates to 0 without error. For a function this differs from the parser,
// where "foo(3)" keeps its argument.
TEST(FormulaParser, BaseContext) {
    CSymExpressionContext context;
    EXPECT_TRUE(context.IsConstant("pi"));
    EXPECT_FALSE(context.IsConstant("Pi"));
    EXPECT_TRUE(context.IsFunction("exp"));
    EXPECT_TRUE(context.IsFunction("log"));
    EXPECT_FALSE(context.IsFunction("sqrt"));
    bool error = false;
    EXPECT_EQ(context.GetConstant("e").Evaluate(context, error), 0);
    EXPECT_EQ(context.MakeFunction("sqrt", CSymExpression(4.0)).Evaluate(context, error), 0);
    EXPECT_FALSE(error);
}

// Follows the reference count through copying, assignment and use as an operand. The counter is
// declared outside the block so that it is still there when the last handle goes.
TEST(SymExpression, HandlesShareNodesAndTheLastOneDeletesIt) {
    int deleted = 0;
    {
        // The handle takes over the new node, whose count is then 1; nothing else deletes it.
        CSymExpression a(new CCountedNode(deleted));
        EXPECT_EQ(a.GetImp()->GetRefCount(), 1);
        {
            CSymExpression b(a);
            CSymExpression c;
            c = b;
            EXPECT_EQ(a.GetImp()->GetRefCount(), 3);
            // Through a reference: assigning a handle to itself must keep its count.
            const CSymExpression& self = c;
            c = self;
            EXPECT_EQ(a.GetImp()->GetRefCount(), 3);
        }
        EXPECT_EQ(a.GetImp()->GetRefCount(), 1);
        // Both operands hold the node, so the count rises by two, from 1 to 3.
        const CSymExpression sum(new CSymExpressionImpBinary(a, CSymExpressionImpBinary::kAdd, a));
        EXPECT_EQ(a.GetImp()->GetRefCount(), 3);
        CSymExpressionContext context;
        bool error = false;
        EXPECT_EQ(sum.Evaluate(context, error), 84);
        // Drops one of three references. The two operands keep the node alive until the sum goes
        // at the end of the block, and the counter must then read 1, as a second deletion would
        // make it 2.
        a = CSymExpression(1.0);
        EXPECT_EQ(deleted, 0) << "the sum still holds the node";
    }
    EXPECT_EQ(deleted, 1);
}

// A node accepts an operator code it does not know, and the failure appears only on evaluation, as
// value 0 with the flag set. The flag is cleared in between because a set one would make the
// second check pass by itself.
TEST(SymExpression, UndefinedOperationsSetTheFlag) {
    CSymExpressionContext context;
    bool error = false;
    const CSymExpression unary(new CSymExpressionImpUnary(7, CSymExpression(1.0)));
    EXPECT_EQ(unary.Evaluate(context, error), 0);
    EXPECT_TRUE(error);
    error = false;
    const CSymExpression binary(new CSymExpressionImpBinary(CSymExpression(1.0), 9, CSymExpression(2.0)));
    EXPECT_EQ(binary.Evaluate(context, error), 0);
    EXPECT_TRUE(error);
}

namespace {

// Names as lab people write them: letters outside ASCII arrive as UTF-8.
class CLettersContext : public CSymExpressionContext {
public:
    // Uses 0 as the sign for an unknown name, so no entry in the table may have the value 0.
    bool IsConstant(const std::string& name) override { return Value(name) != 0; }
    CSymExpression GetConstant(const std::string& name) override { return CSymExpression(Value(name)); }

private:
    static double Value(const std::string& name) {
        // Literals are split where a hex digit follows an escape: "\xA9" directly before "bit"
        // would take the b into the escape.
        static const std::pair<const char*, double> kNames[] = {
            {"D\xC3\xA9"
             "bit",
             2},
            {"Durchflu\xC3\x9F", 3},
            {"\xCE\x94p", 5},
            {"temp\xC3\xA9rature2", 7},
            {"\xE6\xB8\xA9\xE5\xBA\xA6", 11},
            {"_\xC3\xB1", 13},
        };
        for (const auto& [known, value] : kNames) {
            // Compares bytes, so case matters and "BIT" does not match "bit".
            if (name == known)
                return value;
        }
        return 0;
    }
};

} // namespace

// Names are read as UTF-8, and a letter of several bytes counts as part of the name: 3+5 = 8 for
// the second text and 11-13 = -2 for the fourth. A byte sequence that is no letter ends the name
// before it. In "D\xE9" followed by "bit", D is looked up and reported first, then the stray byte
// stops the parse.
TEST(FormulaParser, NamesMayHoldLettersOutsideAscii) {
    struct Case {
        const char* text;
        double value;
        const char* messages;
    };
    const Case cases[] = {
        {"D\xC3\xA9"
         "bit * 10",
         20, ""},
        {"Durchflu\xC3\x9F+\xCE\x94p", 8, ""},
        {"temp\xC3\xA9rature2 ^ 2", 49, ""},
        {"\xE6\xB8\xA9\xE5\xBA\xA6 - _\xC3\xB1", -2, ""},
        {"log(D\xC3\xA9"
         "bit)*0 + 1",
         1, ""},
        // Not a letter: the degree sign and the multiplication sign stay invalid input.
        {"5\xC2\xB0", 0, "Unexpected input\n"},
        {"2\xC3\x97"
         "3",
         0, "Unexpected input\n"},
        // Bytes that are no UTF-8 letter: a Windows-1252 é, a cut sequence, an overlong form.
        {"D\xE9"
         "bit",
         0, "Unknown constant: 'D'\nUnexpected input\n"},
        {"D\xC3", 0, "Unknown constant: 'D'\nUnexpected input\n"},
        {"\xC1\xA9", 0, "Unexpected input\n"},
        {"D\xC3\xA9"
         "BIT",
         0,
         "Unknown constant: 'D\xC3\xA9"
         "BIT'\n"},
    };
    for (const Case& c : cases) {
        CLettersContext context;
        const Parsed p = ParseAndEvaluate(c.text, context);
        EXPECT_EQ(p.messages, c.messages) << c.text;
        // Values are compared only where no message is expected; the 0 in the other rows is a
        // filler.
        if (*c.messages == 0) {
            EXPECT_DOUBLE_EQ(p.value, c.value) << c.text;
        }
    }
}

// The limit of 255 is in bytes: 127 two-byte letters make 254, and one ASCII letter fills the
// name. Another two-byte letter would need 256, so it is refused whole and reported as invalid
// input, not as a character.
TEST(FormulaParser, NameLengthCountsBytesOfLettersOutsideAscii) {
    std::string name;
    for (int i = 0; i < 127; ++i)
        name += "\xC3\xA9";
    EXPECT_EQ(ParseAndEvaluate(name + "a").messages, "Unknown constant: '" + name + "a'\n");
    EXPECT_EQ(ParseAndEvaluate(name + "\xC3\xA9").messages, "Unexpected input\n");
}
