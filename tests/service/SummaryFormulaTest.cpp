/*
 * Parses summary formulas against a summary's variables, evaluates them and checks the value, the
 * errors and the list of used variables. One context object carries a formula through these steps:
 * parsing asks it to bind names, evaluation reads the variables through it, and the uses and error
 * lines it gathers on the way are read afterwards. The values come from `given`, which the tests
 * fill by variable name. A context built without data and recordings runs in check mode, where
 * variables count as zero. The number formatting behind the printed variables is tested last,
 * without a summary.
 */
#include "SummaryTestSupport.h"
#include "core/numeric/SymExpressionParser.h"
#include "service/summary/ScrSummaryStrings.h"
#include "service/summary/SymExpressionContextScrFormula.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace NSummaryTest;
using Ctx = CSymExpressionContextScrFormula;

// What one evaluation of a formula gave.
struct SFormulaOutcome {
    // When this is true the formula was not evaluated, and the fields after parseText keep their
    // defaults.
    bool parseError = false;
    std::string parseText;
    // Set by the arithmetic, for example by log(-1). Trouble with a variable's recording goes to
    // errorLines and leaves this false.
    bool error = false;
    double value = 0.0;
    std::string errorLines;
    // Names in the order of evaluation, repeated when the formula uses a variable more than once.
    std::vector<std::string> used;
};

class SummaryFormulaTest : public CSummaryFileTest {
protected:
    // Parses and evaluates with the same context, because the expression reads its variables
    // through the context that bound their names. With check set, the data and the recordings are
    // both null.
    SFormulaOutcome Evaluate(const char* formula, bool check = false) {
        Ctx context(0, &summary.GetVariables(), check ? nullptr : Data(), check ? nullptr : &recordings);
        SFormulaOutcome outcome;
        CStr text;
        const CSymExpression expression = ParseSymExpression(formula, context, outcome.parseError, text);
        outcome.parseText = text.GetNarrow();
        if (outcome.parseError)
            return outcome;
        outcome.value = expression.Evaluate(context, outcome.error);
        CStr lines;
        // Error lines and uses are gathered while the expression runs, so they can be read only
        // after Evaluate.
        context.WriteErrors(lines);
        outcome.errorLines = lines.GetNarrow();
        for (const SScrUsedVariable& used : context.GetUsedVariables())
            outcome.used.push_back(used.variable->GetName().GetNarrow());
        return outcome;
    }
};

TEST_F(SummaryFormulaTest, NamesBindByteForByteToTheFirstVariableOfThatName) {
    AddVariable(u"Flow");
    AddVariable(u"D\u00e9bit");
    AddVariable(u"Dup")->SetLabel(CStr(u"first"));
    AddVariable(u"Dup")->SetLabel(CStr(u"second"));
    // Binding a name needs only the variable list, so data and recordings can be null here.
    Ctx context(0, &summary.GetVariables(), nullptr, nullptr);
    struct SCase {
        std::string identifier;
        // Position in the summary's variable list, or -1 when no variable has this name.
        int index;
        // True for a variable and also for a built-in constant, which is why "pi" has index -1 and
        // still counts as a constant.
        bool constant;
    };
    // The accented names are split after the hex escape because the "b" of "bit" is itself a hex
    // digit and would be read as part of the escape. "Dup" is at both 2 and 3, and the lower index
    // must win.
    const SCase cases[] = {
        {"Flow", 0, true},
        {"flow", -1, false},
        {"FLOW", -1, false},
        {"Flo", -1, false},
        {"Flow2", -1, false},
        {"D\xc3\xa9"
         "bit",
         1, true},
        // The same name in an 8-bit code page is another byte sequence.
        {"D\xe9"
         "bit",
         -1, false},
        {"Dup", 2, true},
        {"pi", -1, true},
        {"", -1, false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(context.FindVariable(c.identifier), c.index) << c.identifier;
        EXPECT_EQ(context.IsConstant(c.identifier), c.constant) << c.identifier;
    }
    // The node made for a name evaluates that variable; "pi" stays the base constant.
    given.Set("Flow", 2.5);
    // Unlike the context above, this one has data and recordings, so evaluating a variable gives
    // its value instead of zero.
    Ctx real(0, &summary.GetVariables(), Data(), &recordings);
    bool error = false;
    EXPECT_DOUBLE_EQ(real.GetConstant("Flow").Evaluate(real, error), 2.5);
    EXPECT_NEAR(real.GetConstant("pi").Evaluate(real, error), M_PI, 1e-12);
    EXPECT_FALSE(error);
    // Two constants were evaluated but one use is listed: "pi" is not a variable and leaves no
    // entry.
    ASSERT_EQ(real.GetUsedVariables().size(), 1u);
    // The entry points at the summary's own variable, not at a copy, so the summary has to outlive
    // the context.
    EXPECT_EQ(real.GetUsedVariables()[0].variable, summary.GetVariables()[0].get());
}

TEST_F(SummaryFormulaTest, FormulasEvaluateOverTheVariablesAndListEveryUse) {
    AddVariable(u"Rise");
    AddVariable(u"Minutes");
    AddVariable(u"Flow");
    given.Set("Rise", 3.0);
    given.Set("Minutes", 2.0);
    given.Set("Flow", -1.0);
    struct SCase {
        const char* formula;
        bool parseError;
        bool error;
        double value;
        std::vector<std::string> used;
    };
    // With Rise 3 and Minutes 2, the first case is 3 / 2 * 60 = 90, taken from left to right. The
    // second is 3 + 9 = 12, so the product binds tighter, and it lists Rise three times. The third
    // is 10 - 4 = 6, with the power taken before the subtraction.
    const SCase cases[] = {
        {"Rise / Minutes * 60", false, false, 90.0, {"Rise", "Minutes"}},
        {"Rise + Rise * Rise", false, false, 12.0, {"Rise", "Rise", "Rise"}},
        {"10 - Minutes ^ 2 + pi - pi", false, false, 6.0, {"Minutes"}},
        {"exp(log(Rise))", false, false, 3.0, {"Rise"}},
        // A logarithm of a value that is not positive fails the evaluation itself.
        {"log(Flow)", false, true, 0.0, {"Flow"}},
        {"rise + 1", true, false, 0.0, {}},
        {"Rise +", true, false, 0.0, {}},
    };
    for (const SCase& c : cases) {
        const SFormulaOutcome outcome = Evaluate(c.formula);
        EXPECT_EQ(outcome.parseError, c.parseError) << c.formula;
        // After a parse error there is no value or use to compare.
        if (c.parseError)
            continue;
        EXPECT_EQ(outcome.error, c.error) << c.formula;
        EXPECT_NEAR(outcome.value, c.value, 1e-9) << c.formula;
        EXPECT_EQ(outcome.used, c.used) << c.formula;
        // Stays empty even for log(Flow), where only the flag reports the failure.
        EXPECT_EQ(outcome.errorLines, "") << c.formula;
    }
    EXPECT_EQ(Evaluate("flow").parseText, "Unknown constant: 'flow'\n");
}

TEST_F(SummaryFormulaTest, CheckModeCountsEveryVariableZeroAndOnlyCollectsTheNames) {
    AddVariable(u"Flow");
    // No recording is called "Nowhere", which would be an error with real data but has no effect
    // in check mode.
    AddVariable(u"Gone", u"Nowhere");
    given.Set("Flow", 5.0);
    // Flow was given 5, yet check mode counts it as 0, so this divides 10 by 0.
    const SFormulaOutcome division = Evaluate("10 / Flow", true);
    EXPECT_FALSE(division.error) << "a division by a number near 0 is no error of the formula";
    EXPECT_TRUE(std::isnan(division.value)) << "its value cannot be formed";
    EXPECT_EQ(division.used, std::vector<std::string>{"Flow"});
    const SFormulaOutcome logarithm = Evaluate("log(Flow) + Gone", true);
    EXPECT_TRUE(logarithm.error) << "the flag is set, and the check does not take it as a formula error";
    EXPECT_EQ(logarithm.errorLines, "") << "no recorded data is looked at";
    // Gone is listed although the logarithm before it failed, so evaluation runs on to the end and
    // the check sees the names after a failure too.
    EXPECT_EQ(logarithm.used, (std::vector<std::string>{"Flow", "Gone"}));
}

TEST_F(SummaryFormulaTest, ErrorsKeepTheFirstOfEachCodeInCodeOrder) {
    AddVariable(u"GoneA", u"Nowhere");
    AddVariable(u"GoneB", u"Elsewhere");
    AddVariable(u"Empty", u"Soak");
    // The recording exists but holds no variable 4, which is reported like an empty recording.
    AddVariable(u"Unrecorded")->Get1D().variable = 4;
    CScrRptSummaryVar* line = AddVariable(u"Line");
    line->SetKind(CScrRptSummaryVar::kStat2D);
    line->Get2D().yVariable = 3;
    CScrRptSummaryVar* xMissing = AddVariable(u"XMissing");
    xMissing->SetKind(CScrRptSummaryVar::kStat2D);
    // Here y is recorded and x is not, so the error can come only from x.
    xMissing->Get2D().xMode = CScr2DComboBoxData::X_VARIABLE;
    xMissing->Get2D().xVariable = 9;
    xMissing->Get2D().yVariable = 3;
    // A kind that is neither of the supported statistics.
    AddVariable(u"Odd")->SetKind(7);
    AddVariable(u"Good");
    given.Set("Good", 4.0);
    // The recording and its variables are fine here; the error comes from the computation of the
    // value.
    given.SetError("Line", Ctx::kNoLinePoints);
    const std::string missing = "Error: " + Text(kIdsSummaryRecordingMissing) + " : ";
    const std::string empty = "Error: " + Text(kIdsSummaryRecordingEmpty) + " : ";
    struct SCase {
        const char* formula;
        std::string lines;
        // A variable whose recording is missing or empty is not listed as used. One that fails
        // later, on an unrecorded variable or in its statistic, is listed.
        std::vector<std::string> used;
    };
    // The long case evaluates Odd first, yet its line comes last: the lines follow the order of
    // the error codes, not of the formula.
    const SCase cases[] = {
        // Both recordings are missing: one line, naming the recording of the first evaluated.
        {"GoneB + GoneA", missing + "Elsewhere\n", {}},
        {"Empty + Good", empty + "Soak\n", {"Good"}},
        {"Unrecorded", empty + "Readings\n", {"Unrecorded"}},
        {"XMissing", empty + "Readings\n", {"XMissing"}},
        {"Line", "Error: The number of line points is 0.\n", {"Line"}},
        {"Odd", "Error: Unsupported statistic.\n", {"Odd"}},
        {"Odd + Line + GoneA + Empty",
         missing + "Nowhere\n" + empty + "Soak\n" + "Error: The number of line points is 0.\n" +
             "Error: Unsupported statistic.\n",
         {"Odd", "Line"}},
        {"Good * 2", "", {"Good"}},
    };
    for (const SCase& c : cases) {
        const SFormulaOutcome outcome = Evaluate(c.formula);
        ASSERT_FALSE(outcome.parseError) << c.formula;
        EXPECT_FALSE(outcome.error) << c.formula << ": the errors do not stop the evaluation";
        EXPECT_EQ(outcome.errorLines, c.lines) << c.formula;
        EXPECT_EQ(outcome.used, c.used) << c.formula;
    }
    // A variable in error takes the most negative double.
    Ctx context(0, &summary.GetVariables(), Data(), &recordings);
    bool error = false;
    EXPECT_EQ(context.GetConstant("Odd").Evaluate(context, error), Ctx::kErrorValue);
    // The use keeps the same error value that the formula was given.
    EXPECT_EQ(context.GetUsedVariables().at(0).value, Ctx::kErrorValue);
}

TEST_F(SummaryFormulaTest, AUsedVariableIsWrittenWithItsLabelDecimalsAndUnits) {
    CScrRptSummaryVar* mean = AddVariable(u"MeanT");
    mean->SetLabel(CStr(u"Mean temperature"));
    mean->SetDecimals(2);
    CScrRptSummaryVar* slope = AddVariable(u"Slope");
    slope->SetKind(CScrRptSummaryVar::kStat2D);
    slope->Get2D().yVariable = 7;
    // Outside the range 0 to 9, so the value is left out of the text.
    slope->SetDecimals(12);
    given.Set("MeanT", 20.2995);
    given.Set("Slope", 0.06);
    Ctx context(0, &summary.GetVariables(), Data(), &recordings);
    bool error = false;
    CStr parseText;
    // The result is dropped; the evaluation is run for the two uses it leaves in the context,
    // MeanT at 0 and Slope at 1.
    ParseSymExpression("MeanT + Slope", context, error, parseText).Evaluate(context, error);
    const SScrVariableDesc* seven = GetScriptVariableTable(0).GetVariable(7);
    ASSERT_NE(seven, nullptr);
    const std::string units = CStr(static_cast<UINT>(seven->secondId)).GetNarrow();
    EXPECT_EQ(std::string(context.FormatUsedVariable(0).GetNarrow()), "Mean temperature = 20.30 " + units);
    // Decimals outside 0 to 9 write no value; a time x gives minutes.
    EXPECT_EQ(std::string(context.FormatUsedVariable(1).GetNarrow()),
              "Slope =  " + units + "/" + Text(kIdsSummaryMinutes));
    // Two uses were recorded, so index 2 is past the end and gives an empty text.
    EXPECT_EQ(std::string(context.FormatUsedVariable(2).GetNarrow()), "");
}

TEST(SummaryValueText, DecimalsFrom0To9SelectTheFixedNotationAndOthersGiveNothing) {
    struct SCase {
        double value;
        int decimals;
        const char* text;
    };
    // A negative value that rounds to zero keeps its sign, as -0.004 shows. Nine decimals is the
    // last count that gives text; 10 and -1 give none.
    const SCase cases[] = {
        {1.23456, 2, "1.23"},    {1.5, 0, "2"}, {-0.004, 2, "-0.00"},
        {3.6, 9, "3.600000000"}, {3.6, 10, ""}, {3.6, -1, ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(std::string(FormatScrSummaryValue(c.value, c.decimals).GetNarrow()), c.text) << c.value;
    // The longest text there is: a minus sign, 309 digits before the point, the point and 9
    // decimals make 320 characters.
    EXPECT_EQ(FormatScrSummaryValue(CSymExpressionContextScrFormula::kErrorValue, 9).GetLength(), 320);
}

} // namespace
