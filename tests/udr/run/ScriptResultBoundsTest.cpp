// What a script hands back is read within bounds: a value that holds itself, nesting without end,
// a text of megabytes (or many references to one), a dictionary keyed by something other than a
// text and a handful of references that multiply into billions of values each end the run with
// an error that names the result key, and the program, its interpreter thread included, goes on.
#include "ScriptTestSupport.h"

#include "udr/controls/UDRControlSet.h"

#include <gtest/gtest.h>

#include <string>

using namespace NScriptTest;

namespace {

struct SBoundCase {
    const char* name;
    const char* script;
    const char* message; // a part of the job's message
};

std::string Controls(const std::string& setValue) {
    return "import qvn\nqvn._control.append({'set id': 'x', 'control set': " + setValue + "})\n";
}

class ScriptResultBounds : public testing::TestWithParam<SBoundCase> {};

TEST_P(ScriptResultBounds, EndTheRunWithAnErrorNamingTheKey) {
    auto job = RunJob(GetParam().script);
    EXPECT_NE(job->GetMessageUtf8().find(GetParam().message), std::string::npos) << job->GetMessageUtf8();
    EXPECT_TRUE(Results(*job).empty());

    // The interpreter thread takes the next job as usual.
    auto next = RunJob("summary('After').add('S', ['a'], ['1'])\n");
    EXPECT_EQ(next->GetMessageUtf8(), "");
    EXPECT_EQ(Results(*next).size(), 1u);
}

const std::string kScripts[] = {
    "import qvn\na = []\na.append(a)\nqvn._control.append({'set id': 'x', 'control set': a})\n",
    "import qvn\nd = {'type': 'text', 'id': 't'}\nd['value'] = d\n"
    "qvn._control.append({'set id': 'x', 'control set': [d]})\n",
    "import qvn\na = []\nfor i in range(10000):\n    a = [a]\n"
    "qvn._control.append({'set id': 'x', 'control set': a})\n",
    Controls("[{'type': 'text', 'id': 't', 'value': 'x' * (2 << 20)}]"),
    Controls("[{'type': 'text', 'id': 't%d' % i, 'value': 'y' * (512 << 10)} for i in range(200)]"),
    Controls("[{'type': 'sample', 'id': 's', 'subtype': '', 'label': '', 'default description': '', "
             "'value': {1: 'one'}}]"),
    Controls("[{'type': 'sample', 'id': 's', 'subtype': '', 'label': '', 'default description': '', "
             "'value': {(1, 2): 'pair'}}]"),
    "import qvn\nl = [0.5]\nfor i in range(40):\n    l = [l, l]\n"
    "qvn._control.append({'set id': 'x', 'control set': [{'type': 'listbox', 'id': 'l', 'label': '', "
    "'value': l}]})\n",
    "table('T').addtable('A').addcolumn('c', ['x' * (2 << 20)])\n",
    "summary('S').add('A', ['label'], ['v' * (2 << 20)])\n",
    "graph('z' * (2 << 20), 'x', 'y')\ngraph.add('c', [1.0], [1.0])\n",
};

INSTANTIATE_TEST_SUITE_P(
    Script, ScriptResultBounds,
    testing::Values(
        SBoundCase{"CyclicList", kScripts[0].c_str(), "'control set' holds a value that contains itself"},
        SBoundCase{"CyclicDictionary", kScripts[1].c_str(),
                   "'control set' holds a value that contains itself"},
        SBoundCase{"TenThousandDeep", kScripts[2].c_str(), "'control set' nests deeper than 64 levels"},
        SBoundCase{"HugeText", kScripts[3].c_str(),
                   "'control set' holds a text of 2097152 bytes, more than 1048576"},
        SBoundCase{"ManyCopiesOfALongText", kScripts[4].c_str(),
                   "'control set' makes the results hold more than 67108864 bytes of text"},
        SBoundCase{"NumberAsDictionaryKey", kScripts[5].c_str(),
                   "'control set' holds a dictionary key that is not a text: 1"},
        SBoundCase{"TupleAsDictionaryKey", kScripts[6].c_str(),
                   "'control set' holds a dictionary key that is not a text: (1, 2)"},
        SBoundCase{"SharedListsMultiplied", kScripts[7].c_str(),
                   "'control set' makes the results hold more than 1000000 values"},
        SBoundCase{"HugeTableCell", kScripts[8].c_str(), "'columns' holds a text of 2097152 bytes"},
        SBoundCase{"HugeSummaryValue", kScripts[9].c_str(), "'values' holds a text of 2097152 bytes"},
        SBoundCase{"HugeGraphTitle", kScripts[10].c_str(), "'title' holds a text of 2097152 bytes"}),
    [](const testing::TestParamInfo<SBoundCase>& info) { return std::string(info.param.name); });

TEST(ScriptResultBoundsWithin, NestingAndSharingBelowTheBoundsAreRead) {
    // A DFT kernel is a list of rows; rows shared by reference are read as copies.
    auto job = RunJob(Controls(
        "[{'type': 'dft model', 'id': 'd', 'sample id': 'S', 'value': {'identifier': 'k', 'gas': 'N2', "
        "'bath temperature': 77.3, 'type': 'dft', 'geometry': 'slit', 'rho min': 0.1, 'pressures': [1.0, "
        "2.0], "
        "'widths': [3.0, 4.0, 5.0], 'kernel': [[0.5, 0.25, 0.125]] * 2}}]"));
    ASSERT_EQ(job->GetMessageUtf8(), "");
    auto* model = dynamic_cast<CUDRDFTModel*>(job->GetControlSet(0).Find(CStr(u"d")));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->kernel.GetRowCount(), 2u);
    ASSERT_EQ(model->kernel.GetColumnCount(), 3u);
    EXPECT_EQ(model->kernel[1][2], 0.125);
}

} // namespace
