// Control declarations that scripts append to the module's control list, read into the job's
// control sets: identifiers, values and their defaults, the dialog identifiers handed out, the
// lookup order, copies, and a ragged DFT kernel.
#include "run/ScriptTestSupport.h"

#include "udr/controls/ScriptControlReader.h"
#include "udr/controls/UDRControlSet.h"

#include <gtest/gtest.h>

using namespace NScriptTest;

namespace {

// Runs a script that appends the given control-set dictionaries (Python source) to the module's list.
std::shared_ptr<CTestScript> Declare(const std::string& sets) {
    // The declarations are spliced into a Python list literal, so several sets joined by commas
    // are appended in the order they are written. The append sits on its own indented line because
    // it is the body of the loop.
    return RunJob("import qvn\nfor s in [" + sets + "]:\n    qvn._control.append(s)\n");
}

// The controls text is zero or more dictionary literals already joined by commas. Nothing is
// escaped here: an identifier holding a single quote would end the Python string early and make
// the script a syntax error.
std::string Set(const std::string& id, const std::string& controls) {
    return "{'set id': '" + id + "', 'control set': [" + controls + "]}";
}

TEST(ScriptControls, SecondDeclarationOfAnIdUpdatesTheFirst) {
    auto job = Declare(
        Set("main", "{'type': 'text', 'id': 't', 'value': 'one'}, {'type': 'text', 'id': 't', 'value': "
                    "'two'}"));
    // An empty message means the script ran without a failure. It is asserted before the control
    // set is looked at, so a script error shows its own text instead of a confusing mismatch
    // further down.
    ASSERT_EQ(job->GetMessageUtf8(), "");
    CUDRControlSet& set = job->GetControlSet(0);
    // Both dictionaries carry the id 't', so the second one finds the first control and overwrites
    // its value: one text, one entry in the order list, and the value goes from "one" to "two".
    ASSERT_EQ(set.texts.size(), 1u);
    EXPECT_EQ(U(set.texts.front().value), "two");
    EXPECT_EQ(set.order.size(), 1u);
    EXPECT_EQ(U(set.setId), "main");
}

TEST(ScriptControls, NumericLimitsAndUnits) {
    // Three declarations with different flaws: 'a' has a minimum above its maximum, 'b' lacks one
    // limit and 'c' lacks its value. None of them counts as an error, as the empty message below
    // shows.
    auto job =
        Declare(Set("s", "{'type': 'numeric', 'id': 'a', 'value': 2, 'min': 5, 'max': 1, 'label': 'A', "
                         "'units': 'mm'},"
                         "{'type': 'numeric', 'id': 'b', 'value': 2.5, 'min': None, 'max': 3, 'label': 'B'},"
                         "{'type': 'numeric', 'id': 'c', 'value': None, 'min': 1, 'max': 3, 'label': 'C'}"));
    ASSERT_EQ(job->GetMessageUtf8(), "");
    CUDRControlSet& set = job->GetControlSet(0);
    auto* a = dynamic_cast<CUDRNumericField*>(set.Find(CStr(u"a")));
    auto* b = dynamic_cast<CUDRNumericField*>(set.Find(CStr(u"b")));
    ASSERT_TRUE(a && b);
    // Reversed limits are kept as declared, 5 as the minimum and 1 as the maximum; they are
    // neither swapped nor rejected. The units read "degrees" even though the dictionary says 'mm'.
    EXPECT_EQ(a->minimum, 5.0);
    EXPECT_EQ(a->maximum, 1.0);
    EXPECT_EQ(U(a->units), "degrees");
    // A limit of None drops the pair as a whole: the declared maximum of 3 is not used, and both
    // ends take the defaults of -1000 and 1000. The value 2.5 is still taken.
    EXPECT_EQ(b->minimum, -1000.0);
    EXPECT_EQ(b->maximum, 1000.0);
    EXPECT_EQ(b->value, 2.5);
    // A value of None stops the reading of 'c' halfway. The control exists and can be found by its
    // id, but it is missing from the order list, so code that walks the order does not meet it.
    EXPECT_NE(set.Find(CStr(u"c")), nullptr) << "made";
    EXPECT_EQ(set.order, (std::list<CStr>{CStr(u"a"), CStr(u"b")})) << "but not entered in order";
}

TEST(ScriptControls, GraphBarsTakeOneOrTwoBounds) {
    // The id 'two' is used twice on purpose, by a graph bar and by a text. Controls of different
    // kinds do not update each other, so the order in which Find searches the kinds decides which
    // of them is returned.
    auto job = Declare(Set("s", "{'type': 'xbar', 'id': 'two', 'value': (7.0, 2.0)},"
                                "{'type': 'xbar', 'id': 'one', 'value': (3.0, None)},"
                                "{'type': 'text', 'id': 'two', 'value': 'hidden'}"));
    ASSERT_EQ(job->GetMessageUtf8(), "");
    CUDRControlSet& set = job->GetControlSet(0);
    auto* two = dynamic_cast<CUDRGraphBars*>(set.Find(CStr(u"two")));
    auto* one = dynamic_cast<CUDRGraphBars*>(set.Find(CStr(u"one")));
    ASSERT_TRUE(two && one) << "graph bars are found before a text of the same id";
    // Two bounds give mode 1 and are sorted on reading, so (7.0, 2.0) becomes low 2 and high 7.
    // With None as the second bound the mode is 2 and the single number goes into low.
    EXPECT_EQ(two->barMode, 1);
    EXPECT_EQ(two->low, 2.0);
    EXPECT_EQ(two->high, 7.0);
    EXPECT_EQ(one->barMode, 2);
    EXPECT_EQ(one->low, 3.0);
}

TEST(ScriptControls, SampleListBoxAndUnknownType) {
    auto job =
        Declare(Set("s", "{'type': 'sample', 'id': 'smp', 'subtype': 'mercury', 'label': 'Pick', "
                         "'default description': 'none', 'value': {'sample description': 'Clay µ', "
                         "'mass': 1.5, 'list': [1, 2]}},"
                         "{'type': 'listbox', 'id': 'lb', 'label': 'L', 'value': ['bare', ('item', True)]},"
                         "{'type': 'gizmo', 'id': 'g'}"));
    ASSERT_EQ(job->GetMessageUtf8(), "");
    CUDRControlSet& set = job->GetControlSet(0);
    auto* sample = dynamic_cast<CUDRSample*>(set.Find(CStr(u"smp")));
    ASSERT_NE(sample, nullptr);
    // The description comes from the 'sample description' inside the value, not from the 'default
    // description', which is 'none' here. The micro sign checks that text outside ASCII survives
    // the way from Python.
    EXPECT_EQ(U(sample->description), "Clay µ");
    EXPECT_EQ(U(sample->subtype), "mercury");
    // The entries of the value dictionary are kept by their Python type: numbers are read with
    // GetNumber, strings with GetText, and lists of numbers from sampleLists, where the integers 1
    // and 2 have become doubles. A number that was not given reads as 0.
    EXPECT_EQ(sample->GetNumber("mass"), 1.5);
    EXPECT_EQ(sample->GetNumber("absent"), 0.0);
    EXPECT_EQ(U(sample->GetText("sample description")), "Clay µ");
    EXPECT_EQ(sample->sampleLists["list"], (std::vector<double>{1.0, 2.0}));
    auto* list = dynamic_cast<CUDRListBox*>(set.Find(CStr(u"lb")));
    ASSERT_NE(list, nullptr);
    // A list box item has to be a pair of text and check state. The bare string is passed over
    // without an error, so one item is left of the two, and its True is stored as 1.
    ASSERT_EQ(list->items.size(), 1u);
    EXPECT_EQ(U(list->items[0].text), "item");
    EXPECT_EQ(list->items[0].checkState, 1);
    // An unknown type makes no control and does not fail the run, so the sets of such a script
    // remain usable.
    EXPECT_EQ(set.Find(CStr(u"g")), nullptr);
}

TEST(ScriptControls, NewSetHandsOutItsIdentifiers) {
    auto job =
        Declare(Set("s", "{'type': 'dft model', 'id': 'd', 'sample id': '', 'value': {}},"
                         "{'type': 'numeric', 'id': 'n', 'value': 1, 'min': 0, 'max': 2, 'label': 'N'},"
                         "{'type': 'subdialog', 'id': 'sd', 'label': 'More', 'controls': 'nested'},"
                         "{'type': 'checkbox', 'id': 'cb', 'value': True},"
                         "{'type': 'listbox', 'id': 'lb', 'label': 'L', 'value': []},"
                         "{'type': 'static', 'id': 'st', 'value': 'text'}"));
    ASSERT_EQ(job->GetMessageUtf8(), "");
    CUDRControlSet& set = job->GetControlSet(0);
    auto* dft = dynamic_cast<CUDRDFTModel*>(set.Find(CStr(u"d")));
    ASSERT_NE(dft, nullptr);
    // The first editor slot of the model gets no identifier and stays 0. The control identifier
    // equals the last of the four editor identifiers, 2587.
    EXPECT_EQ(dft->editorIds[0], 0);
    EXPECT_EQ(dft->editorIds[1], 2586);
    EXPECT_EQ(dft->editorIds[2], 2575);
    EXPECT_EQ(dft->editorIds[3], 2587);
    EXPECT_EQ(dft->controlId, 2587);
    auto* numeric = dynamic_cast<CUDRNumericField*>(set.Find(CStr(u"n")));
    // The numbers depend on the order of the declarations. The model's 2575, the list box label's
    // 2576 and the static text's 2577 follow one another, although a numeric field, a sub-dialog
    // and a check box are declared between them. A control added to this script can therefore
    // shift the numbers expected for those after it.
    EXPECT_EQ(numeric->labelId, 2555);
    EXPECT_EQ(numeric->controlId, 2550);
    EXPECT_EQ(set.Find(CStr(u"sd"))->controlId, 2570);
    EXPECT_EQ(set.Find(CStr(u"cb"))->controlId, 2580);
    auto* list = dynamic_cast<CUDRListBox*>(set.Find(CStr(u"lb")));
    EXPECT_EQ(list->labelId, 2576);
    EXPECT_EQ(list->controlId, 2585);
    EXPECT_EQ(set.Find(CStr(u"st"))->controlId, 2577);
    EXPECT_EQ(U(dynamic_cast<CUDRSubDialog*>(set.Find(CStr(u"sd")))->nestedSetId), "nested");

    // A copy takes over the controls and their order but not the state tied to a dialog: the next
    // edit identifier restarts at 0 and there is no view.
    CUDRControlSet copy(set);
    EXPECT_EQ(copy.nextEditId, 0);
    EXPECT_EQ(copy.view, nullptr);
    EXPECT_EQ(copy.order, set.order);
    EXPECT_NE(copy.Find(CStr(u"d")), nullptr);
}

TEST(ScriptControls, LaterSetsAllLandInTheSecondControlSet) {
    auto job = Declare(Set("s0", "{'type': 'text', 'id': 'a', 'value': '0'}") + "," +
                       Set("s1", "{'type': 'text', 'id': 'b', 'value': '1'}") + "," +
                       Set("s2", "{'type': 'text', 'id': 'c', 'value': '2'}") + "," +
                       Set("s3", "{'type': 'text', 'id': 'd', 'value': '3'}"));
    ASSERT_EQ(job->GetMessageUtf8(), "");
    // The job has two places for four sets. The first set takes index 0 and the other three are
    // merged into index 1, which ends up with the texts 'b', 'c' and 'd' and the id of the set
    // read last, "s3".
    EXPECT_EQ(job->GetControlSet(0).texts.size(), 1u);
    EXPECT_EQ(job->GetControlSet(1).texts.size(), 3u);
    EXPECT_EQ(U(job->GetControlSet(1).setId), "s3");
}

TEST(ScriptControls, DftModelValues) {
    auto job =
        Declare(Set("s", "{'type': 'dft model', 'id': 'd', 'sample id': 'smp', 'value': {'identifier': 'N2', "
                         "'gas': 'N2', 'bath temperature': 77.3, 'type': 'dft', 'geometry': 'slit', "
                         "'rho min': 0.5, 'pressures': [1, 2], 'widths': [3, 4, 5], "
                         "'kernel': [[1, 2, 3], [4, 5, 6]]}},"
                         "{'type': 'dft model', 'id': 'e', 'sample id': '', 'value': {'gas': 'Ar'}}"));
    ASSERT_EQ(job->GetMessageUtf8(), "");
    auto* d = dynamic_cast<CUDRDFTModel*>(job->GetControlSet(0).Find(CStr(u"d")));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->rhoMin, 0.5);
    // The kernel has one row for each pressure and one column for each width, here 2 by 3, so
    // [1][2] is the last number of the second row.
    EXPECT_EQ(d->widths.size(), 3u);
    ASSERT_EQ(d->kernel.GetRowCount(), 2u);
    ASSERT_EQ(d->kernel.GetColumnCount(), 3u);
    EXPECT_EQ(d->kernel[1][2], 6.0);
    EXPECT_EQ(U(d->spec.GetGas()), "N2");
    EXPECT_EQ(d->spec.GetKind(), 0);
    EXPECT_EQ(U(d->sampleId), "smp");
    auto* e = dynamic_cast<CUDRDFTModel*>(job->GetControlSet(0).Find(CStr(u"e")));
    ASSERT_NE(e, nullptr);
    // The second model gives a gas but none of the other values. It is made without an error, yet
    // the gas is not taken over and the minimum density stays 0.
    EXPECT_TRUE(e->spec.GetGas().IsEmpty());
    EXPECT_EQ(e->rhoMin, 0.0);

    // With the empty model registry a model change leaves no model data.
    d->OnModelChanged();
    // The 0.5, the pressures and the kernel that the script supplied are gone after the change, so
    // script data does not outlive the model it was given for.
    EXPECT_EQ(d->rhoMin, 0.0);
    EXPECT_TRUE(d->pressures.empty());
    EXPECT_TRUE(d->kernel.IsEmpty());
}

TEST(ScriptControls, RaggedKernelFailsNamingTheControlAndRow) {
    // With two widths, the first kernel row fits and the second, with four numbers, does not. Rows
    // are counted from 0, so the message has to say "row 1".
    auto job =
        Declare(Set("s", "{'type': 'dft model', 'id': 'dd', 'sample id': '', 'value': {'identifier': 'x', "
                         "'gas': 'N2', 'bath temperature': 77, 'type': 'dft', 'geometry': 'slit', "
                         "'rho min': 0.5, 'pressures': [1, 2], 'widths': [3, 4], "
                         "'kernel': [[1, 2], [4, 5, 6, 7]]}}"));
    const std::string message = job->GetMessageUtf8();
    EXPECT_NE(message.find("row 1"), std::string::npos) << message;
    EXPECT_NE(message.find("'dd'"), std::string::npos) << message;
    // The control itself remains in the set after the failure, but none of the values checked here
    // is half applied: the kernel is empty and the minimum density is 0 although the script gave
    // 0.5.
    auto* d = dynamic_cast<CUDRDFTModel*>(job->GetControlSet(0).Find(CStr(u"dd")));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->kernel.IsEmpty());
    EXPECT_EQ(d->rhoMin, 0.0);
}

TEST(ScriptControls, MissingKeyFailsTheRun) {
    auto job = Declare(Set("s", "{'type': 'checkbox', 'id': 'cb'}"));
    // A key that is required but absent is reported in Python's own form, the exception name
    // followed by the quoted key, so the author of a script sees which entry to add.
    EXPECT_NE(job->GetMessageUtf8().find("KeyError: 'value'"), std::string::npos) << job->GetMessageUtf8();
}

TEST(ScriptControls, KindNames) {
    // The position in this table is the contract: the kind is the index plus 1, so "text" is 1 and
    // "dft model" is 10. Zero is left for a name that is not known, and the comparison respects
    // case.
    const char* names[] = {"text",   "sample",    "file select", "xbar",    "numeric",
                           "static", "subdialog", "checkbox",    "listbox", "dft model"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ControlKindFromType(names[i]), i + 1);
    EXPECT_EQ(ControlKindFromType("Text"), 0);
}

} // namespace
