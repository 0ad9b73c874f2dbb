// The run of one report script: parameters in, the stored module and the user's script run,
// results read back into the job's own records. Everything here runs on the interpreter thread
// with the interpreter lock held; no interpreter object outlives RunReportScript.
#include <pybind11/embed.h>

#include "udr/engine/ScriptRunner.h"

#include "platform/runtime/TextCodec.h"
#include "udr/controls/ScriptControlReader.h"
#include "udr/engine/PyValueConversion.h"
#include "udr/run/UDRScript.h"

namespace py = pybind11;

namespace {

// Used when formatting a traceback fails itself, so it needs no interpreter call.
constexpr const char* kFallbackMessage = "UDR - Error while attempting to create error message.";

CStr Wide(const std::string& utf8) {
    return CStr(NPlatform::Utf8ToUtf16(utf8));
}

// error_already_set takes over the interpreter's current error when it is constructed, so the
// error must be set first. The helpers below throw it the same way after a failed interpreter
// call.
[[noreturn]] void Raise(PyObject* type, const std::string& text) {
    PyErr_SetString(type, text.c_str());
    throw py::error_already_set();
}

void RequireDict(py::handle value, const char* what) {
    if (!PyDict_Check(value.ptr()))
        Raise(PyExc_TypeError, std::string(what) + " must be a dictionary");
}

// A missing key is a KeyError naming it; a key that is present with None is returned as None and
// left to the caller's type check.
py::object Entry(py::handle dict, const char* key) {
    PyObject* value = PyDict_GetItemString(dict.ptr(), key);
    if (!value) {
        PyErr_SetObject(PyExc_KeyError, py::str(key).ptr());
        throw py::error_already_set();
    }
    // PyDict_GetItemString lends its reference; taking one keeps the value alive if the dictionary
    // changes later.
    return py::reinterpret_borrow<py::object>(value);
}

// A text shown as it stands (captured output, a traceback): cut at the bound of one text, so a
// script that printed without end still leaves a readable message.
std::string ShownUtf8Of(py::handle text) {
    // Charges no budget, so long output is shortened where a result text of that size would fail
    // the run. A text without a UTF-8 form throws.
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (!data)
        throw py::error_already_set();
    constexpr std::size_t kCut = CPyReadBudget::kMaxTextBytes;
    if (static_cast<std::size_t>(size) <= kCut)
        return std::string(data, static_cast<std::size_t>(size));
    return std::string(data, kCut) + "\n...";
}

// Only a real str passes, with no conversion through str(); the key doubles as the name in the
// budget's error.
std::string TextEntry(py::handle dict, const char* key, CPyReadBudget& budget) {
    py::object value = Entry(dict, key);
    if (!PyUnicode_Check(value.ptr()))
        Raise(PyExc_TypeError, std::string("'") + key + "' must be a text");
    return budget.Text(value.ptr(), key);
}

// Strict on purpose of type: 1, 0 and None are refused, only True and False pass.
bool BoolEntry(py::handle dict, const char* key) {
    py::object value = Entry(dict, key);
    if (!PyBool_Check(value.ptr()))
        Raise(PyExc_TypeError, std::string("'") + key + "' must be a bool");
    return value.ptr() == Py_True;
}

// Accepts whatever has __index__, so a numpy integer or True (as 1) passes and 1.0 does not. A
// value beyond 64 bits throws the interpreter's OverflowError.
long long IntEntry(py::handle dict, const char* key) {
    py::object value = Entry(dict, key);
    if (!PyIndex_Check(value.ptr()))
        Raise(PyExc_TypeError, std::string("'") + key + "' must be an integer");
    const long long result = PyLong_AsLongLong(value.ptr());
    if (result == -1 && PyErr_Occurred())
        throw py::error_already_set();
    return result;
}

// Only lists, tuples and their subclasses count; a str or a numpy array does not, although both
// can be indexed.
bool IsSequence(py::handle value) {
    return PyList_Check(value.ptr()) || PyTuple_Check(value.ptr());
}

py::object ListEntry(py::handle dict, const char* key) {
    py::object value = Entry(dict, key);
    if (!IsSequence(value))
        Raise(PyExc_TypeError, std::string("'") + key + "' must be a list");
    return value;
}

// Accepts the same types as ListEntry; only the message differs.
py::object TupleEntry(py::handle dict, const char* key) {
    py::object value = Entry(dict, key);
    if (!IsSequence(value))
        Raise(PyExc_TypeError, std::string("'") + key + "' must be a tuple");
    return value;
}

// Converts with str() first, so numbers and None become texts too. Unlike the reader behind
// ReadPyObject, a str() that raises fails the run here.
std::string StrOf(py::handle value, const char* key, CPyReadBudget& budget) {
    return budget.Text(py::str(value).ptr(), key);
}

// False for None and for anything that does not convert, with the error cleared. After a failed
// conversion out holds -1.0, so callers must go by the return value.
bool ToDouble(py::handle value, double& out) {
    if (value.is_none())
        return false;
    out = PyFloat_AsDouble(value.ptr());
    if (out == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    return true;
}

double FloatOf(py::handle value) {
    const double result = PyFloat_AsDouble(value.ptr());
    if (result == -1.0 && PyErr_Occurred())
        throw py::error_already_set();
    return result;
}

Py_ssize_t LengthOf(py::handle sequence) {
    const Py_ssize_t length = PySequence_Size(sequence.ptr());
    if (length < 0)
        throw py::error_already_set();
    return length;
}

// PySequence_GetItem checks the index and returns a new reference, so a list that shrank since its
// length was read gives an IndexError instead of a read past its end.
py::object ItemOf(py::handle sequence, Py_ssize_t index) {
    PyObject* item = PySequence_GetItem(sequence.ptr(), index);
    if (!item)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(item);
}

// Python's own truth test: None, 0, "" and empty containers are false. It can run script code and
// raise, hence the third outcome.
bool IsTrue(py::handle value) {
    const int truth = PyObject_IsTrue(value.ptr());
    if (truth < 0)
        throw py::error_already_set();
    return truth != 0;
}

// Each element of a result list: a dictionary, or something false that is skipped.
template <class F> void ForEachDict(py::handle list, const char* what, F&& read) {
    // The length is taken once, so items appended during the walk are not visited. An empty
    // dictionary is false and is skipped as well; a true item of another type throws.
    const Py_ssize_t length = LengthOf(list);
    for (Py_ssize_t i = 0; i < length; ++i) {
        py::object item = ItemOf(list, i);
        if (!IsTrue(item))
            continue;
        RequireDict(item, what);
        read(item);
    }
}

} // namespace

// A bound that is None or does not convert becomes automatic with the value 0.0: (None, 10) gives
// autoMinimum 1, minimum 0.0, autoMaximum 0, maximum 10.0. Zero is a fixed bound, since the
// conversion decides and not the truth value. Fewer than two items throw an IndexError.
void ReadAxisRange(py::handle bounds, SUDRAxisRange& range) {
    double value = 0.0;
    const bool hasMinimum = ToDouble(ItemOf(bounds, 0), value);
    range.autoMinimum = hasMinimum ? 0 : 1;
    range.minimum = hasMinimum ? value : 0.0;
    const bool hasMaximum = ToDouble(ItemOf(bounds, 1), value);
    range.autoMaximum = hasMaximum ? 0 : 1;
    range.maximum = hasMaximum ? value : 0.0;
}

namespace {

// Appends one record to the job's results for each usable report. A record is built apart and
// appended last, so an exception part way leaves no half-read one in the list. The job and the
// budget are held by reference and must outlive the reader.
class CResultReader {
public:
    CResultReader(CUDRScript& job, CPyReadBudget& budget)
        : m_job(job), m_results(job.GetResults()), m_budget(budget) {}

    void ReadGraphs(py::handle list) {
        ForEachDict(list, "a graph", [this](py::handle g) { ReadGraph(g); });
    }
    void ReadTables(py::handle list) {
        ForEachDict(list, "a table report", [this](py::handle t) { ReadTable(t); });
    }
    void ReadSummaries(py::handle list) {
        ForEachDict(list, "a summary report", [this](py::handle s) { ReadSummary(s); });
    }

private:
    // The job's title ("name :") and the script's, a blank between them.
    CStr Titled(const std::string& title) const { return Wide(m_job.GetTitleUtf8() + " " + title); }
    std::string Text(py::handle dict, const char* key) { return TextEntry(dict, key, m_budget); }
    std::string Str(py::handle value, const char* key) { return StrOf(value, key, m_budget); }

    // Every key is read before the graph can be skipped, so a missing key or a wrong type fails
    // the run even for a graph that would be left out.
    void ReadGraph(py::handle dict) {
        auto graph = std::make_shared<SUDRGraph>();
        const std::string title = Text(dict, "title");
        const std::string xLabel = Text(dict, "xlabel");
        const std::string yLabel = Text(dict, "ylabel");
        graph->yyLabel = Wide(Text(dict, "yylabel"));
        graph->barControlId = Wide(Text(dict, "xbars_id"));
        graph->xLinear = BoolEntry(dict, "xlinear") ? 1 : 0;
        graph->yLinear = BoolEntry(dict, "ylinear") ? 1 : 0;
        graph->yyLinear = BoolEntry(dict, "yylinear") ? 1 : 0;
        ReadAxisRange(TupleEntry(dict, "xrange"), graph->xRange);
        ReadAxisRange(TupleEntry(dict, "yrange"), graph->yRange);
        ReadAxisRange(TupleEntry(dict, "yyrange"), graph->yyRange);
        py::object curves = ListEntry(dict, "graph");
        // Without these the graph is dropped silently; yylabel and xbars_id may be empty.
        if (title.empty() || xLabel.empty() || yLabel.empty() || !IsTrue(curves))
            return;
        graph->title = Titled(title);
        graph->xLabel = Wide(xLabel);
        graph->yLabel = Wide(yLabel);
        ForEachDict(curves, "a curve", [this, &graph](py::handle c) { ReadCurve(c, *graph); });
        // Curves can be skipped too, and a graph left with none is not reported.
        if (!graph->curves.empty())
            m_results.emplace_back(std::move(graph));
    }

    // As in ReadGraph, all keys are checked first; a curve without a name or points is then
    // skipped.
    void ReadCurve(py::handle dict, SUDRGraph& graph) {
        const std::string name = Text(dict, "name");
        py::object x = ListEntry(dict, "x");
        py::object y = ListEntry(dict, "y");
        const bool yAxis = BoolEntry(dict, "yaxis");
        const long long colour = IntEntry(dict, "color");
        const long long lineStyle = IntEntry(dict, "linestyle");
        const long long marker = IntEntry(dict, "marker");
        const long long graphType = IntEntry(dict, "graphtype");
        if (name.empty() || !IsTrue(x) || !IsTrue(y))
            return;
        SUDRCurve curve;
        curve.name = Wide(name);
        curve.yAxis = yAxis ? 1 : 0;
        curve.colour = static_cast<int>(colour);
        // Out-of-range codes fall back to a fixed one instead of failing: linestyle 7 becomes 0,
        // marker 11 becomes 10 and graphtype -1 becomes 3.
        curve.lineStyle = lineStyle >= 0 && lineStyle <= 4 ? static_cast<int>(lineStyle) : 0;
        curve.marker = marker >= 0 && marker <= 10 ? static_cast<int>(marker) : 10;
        curve.graphType = graphType >= 0 && graphType <= 3 ? static_cast<int>(graphType) : 3;
        // Surplus values of the longer list are ignored: five x and three y give three points.
        const Py_ssize_t count = std::min(LengthOf(x), LengthOf(y));
        for (Py_ssize_t k = 0; k < count; ++k) {
            // A point counts as one value against the run's bound, charged before it is stored.
            m_budget.ChargeValue("graph");
            curve.points.emplace_back(FloatOf(ItemOf(x, k)), FloatOf(ItemOf(y, k)));
        }
        graph.curves.push_back(std::move(curve));
    }

    // The table report is kept only when at least one cell was read in one of its tables; stored
    // carries that out of the nested loops.
    void ReadTable(py::handle dict) {
        const std::string title = Text(dict, "title");
        py::object tables = ListEntry(dict, "tables");
        if (title.empty() || !IsTrue(tables))
            return;
        auto table = std::make_shared<SUDRTable>();
        table->title = Titled(title);
        bool stored = false;
        ForEachDict(tables, "a table", [&](py::handle entryDict) {
            const std::string name = Text(entryDict, "name");
            py::object columns = ListEntry(entryDict, "columns");
            if (name.empty() || !IsTrue(columns))
                return;
            SUDRTableEntry entry;
            entry.name = Wide(name);
            const Py_ssize_t count = LengthOf(columns);
            for (Py_ssize_t c = 0; c < count; ++c) {
                py::object column = ItemOf(columns, c);
                // An empty column leaves no gap: [["a"], [], ["b"]] gives two columns, "a" and
                // "b".
                if (!IsTrue(column))
                    continue;
                // Without this test a str column would be split into one cell for each character.
                if (!IsSequence(column))
                    Raise(PyExc_TypeError, "a table column must be a list");
                std::vector<CStr> texts;
                const Py_ssize_t cells = LengthOf(column);
                for (Py_ssize_t k = 0; k < cells; ++k)
                    texts.push_back(Wide(Str(ItemOf(column, k), "columns")));
                stored = stored || !texts.empty();
                entry.columns.push_back(std::move(texts));
            }
            table->entries.push_back(std::move(entry));
        });
        if (stored)
            m_results.emplace_back(std::move(table));
    }

    // Follows ReadTable: the report is kept only when a section produced at least one row.
    void ReadSummary(py::handle dict) {
        const std::string title = Text(dict, "title");
        py::object sections = ListEntry(dict, "summaries");
        if (title.empty() || !IsTrue(sections))
            return;
        auto summary = std::make_shared<SUDRSummary>();
        summary->title = Titled(title);
        bool stored = false;
        ForEachDict(sections, "a summary section", [&](py::handle sectionDict) {
            const std::string name = Text(sectionDict, "name");
            py::object labels = ListEntry(sectionDict, "labels");
            py::object values = ListEntry(sectionDict, "values");
            if (name.empty() || !IsTrue(labels) || !IsTrue(values))
                return;
            SUDRSummarySection section;
            section.name = Wide(name);
            // Labels and values are paired by position; three labels with two values give two
            // rows.
            const Py_ssize_t count = std::min(LengthOf(labels), LengthOf(values));
            for (Py_ssize_t k = 0; k < count; ++k)
                section.rows.emplace_back(Wide(Str(ItemOf(labels, k), "labels")),
                                          Wide(Str(ItemOf(values, k), "values")));
            stored = stored || !section.rows.empty();
            summary->sections.push_back(std::move(section));
        });
        if (stored)
            m_results.emplace_back(std::move(summary));
    }

    CUDRScript& m_job;
    TSubReportList& m_results;
    CPyReadBudget& m_budget;
};

// The position in the list picks the control set: the first entry goes to set 0, a later one to
// set 1. Skipped entries still count, so in [None, b] the entry b goes to set 1.
void ReadControlSets(CUDRScript& job, py::handle list, CPyReadBudget& budget) {
    if (!IsTrue(list))
        return;
    const Py_ssize_t length = LengthOf(list);
    for (Py_ssize_t j = 0; j < length; ++j) {
        py::object entry = ItemOf(list, j);
        if (!IsTrue(entry))
            continue;
        RequireDict(entry, "a control set");
        py::object controls = Entry(entry, "control set");
        // Tested before "set id" is read, so an entry without controls needs no id.
        if (!IsTrue(controls))
            continue;
        const std::string setId = TextEntry(entry, "set id", budget);
        // Converted to plain values first, charged to the same budget as the reports.
        ParseControlSet(job.GetControlSet(j == 0 ? 0 : 1),
                        ReadPyObject(controls.ptr(), "control set", budget), setId);
    }
}

// Puts a carriage return before each line feed: "a\nb" becomes "a\r\nb".
std::string CrLf(const std::string& text) {
    std::string result;
    // Room for one line end in 16 characters; a text with more makes the string grow.
    result.reserve(text.size() + text.size() / 16);
    for (char ch : text) {
        if (ch == '\n')
            result += '\r';
        result += ch;
    }
    return result;
}

// Never throws for a failed import, format or text conversion; the fixed message takes the
// traceback's place.
std::string FormatException(const py::error_already_set& error) {
    try {
        // An error raised from C++ with no Python frame has no traceback, and format_exception
        // expects None for that.
        py::object trace = error.trace() ? py::reinterpret_borrow<py::object>(error.trace()) : py::none();
        py::object lines =
            py::module_::import("traceback").attr("format_exception")(error.type(), error.value(), trace);
        return CrLf(ShownUtf8Of(py::str("").attr("join")(lines)));
    } catch (...) {
        PyErr_Clear();
        return kFallbackMessage;
    }
}

// Runs the stored module afresh for each job. PyImport_ExecCodeModule would reuse a "qvn" found in
// sys.modules together with its dictionary, and since scripts execute in that dictionary, names
// from the previous script would still be there; so the old entry goes first.
py::module_ LoadStoredModule(const std::string& source) {
    py::dict modules = py::module_::import("sys").attr("modules");
    if (modules.contains("qvn"))
        PyDict_DelItemString(modules.ptr(), "qvn");
    PyObject* code = Py_CompileStringExFlags(source.c_str(), "qvn", Py_file_input, nullptr, -1);
    if (!code)
        throw py::error_already_set();
    PyObject* module = PyImport_ExecCodeModule("qvn", code);
    // Released before the check, so both outcomes drop it.
    Py_DECREF(code);
    if (!module)
        throw py::error_already_set();
    return py::reinterpret_steal<py::module_>(module);
}

// Compiled from a str, so a coding line changes nothing, under "<slot name>", whose lines are
// put into linecache so tracebacks show the script's own lines.
void ExecuteScript(const CUDRScript& job, py::handle globals) {
    const std::string fileName = "<" + job.GetSlotNameUtf8() + ">";
    py::str text(job.GetScriptUtf8());
    // The tuple follows linecache's own layout: size, modification time, lines, full name. The
    // None as time keeps linecache from looking for a file on disk and dropping the entry.
    py::module_::import("linecache").attr("cache")[py::str(fileName)] =
        py::make_tuple(LengthOf(text), py::none(), text.attr("splitlines")(true), fileName);
    py::object code = py::module_::import("builtins").attr("compile")(text, fileName, "exec");
    // One dictionary serves as globals and locals, as at module level; with separate locals, the
    // script's functions would not see its top-level names.
    PyObject* result = PyEval_EvalCode(code.ptr(), globals.ptr(), globals.ptr());
    if (!result)
        throw py::error_already_set();
    Py_DECREF(result);
}

// Expects an object with getvalue(), as io.StringIO has; a false buffer or value gives an empty
// text.
std::string CapturedText(const py::module_& qvn, const char* name) {
    py::object buffer = qvn.attr(name);
    if (!IsTrue(buffer))
        return {};
    py::object value = buffer.attr("getvalue")();
    return IsTrue(value) ? ShownUtf8Of(py::str(value)) : std::string();
}

// Called only on paths where the run fails, so what a successful script printed adds no record.
void AppendOutput(CUDRScript& job, const std::string& out, const std::string& err,
                  const std::string& lastError) {
    auto output = std::make_shared<SUDROutput>();
    output->title = Wide(job.GetTitleUtf8() + job.GetOutputSuffixUtf8());
    output->standardOutput = Wide(out);
    output->standardError = Wide(err);
    output->combined = Wide(out + err + lastError);
    job.GetResults().emplace_back(std::move(output));
}

// The four lists are created empty here, handed to _Initialize and read back after the script, so
// they must be the same objects throughout. A false return is a failed run; the message is set by
// the caller, and only for exceptions.
bool RunGuarded(CUDRScript& job, const std::string& storedModule) {
    py::list graphs, tables, summaries, controls;
    py::dict params;
    {
        // Held only while the parameters are built, so the job's mutex is free during the script.
        // It is taken with the interpreter lock held; a thread that waits for that lock while
        // holding this mutex would deadlock.
        NThread::CMutexLock lock(job.GetMutex());
        CPyValue values = CPyValue::Dict();
        values.Set("DataType", CPyValue::Text(NPlatform::Utf16ToUtf8(job.GetDataType().Value())));
        if (!job.BuildParameters(values))
            return false;
        PyObject* made = MakePyObject(values);
        if (!made)
            throw py::error_already_set();
        // MakePyObject returns a new reference, which params takes over without adding another.
        params = py::reinterpret_steal<py::dict>(made);
    }
    py::module_ qvn = LoadStoredModule(storedModule);
    py::object initialised = qvn.attr("_Initialize")(graphs, tables, summaries, controls, params);
    // A result equal to 0, which includes False, stops the run before the script; None does not.
    if (initialised.equal(py::int_(0)) || PyErr_Occurred())
        return false;
    ExecuteScript(job, qvn.attr("__dict__"));
    // Held from here to the return, since the rest writes into the job.
    NThread::CMutexLock lock(job.GetMutex());
    const std::string out = CapturedText(qvn, "_stdout");
    const std::string err = CapturedText(qvn, "_stderr");
    if (PyErr_Occurred()) {
        PyErr_Clear();
        AppendOutput(job, out, err, ShownUtf8Of(py::str(qvn.attr("_lastError"))));
        return false;
    }
    // Captured error text alone fails the run, even when the script ended without an exception;
    // its results are then not read.
    if (!err.empty()) {
        AppendOutput(job, out, err, std::string());
        return false;
    }
    // One budget for the whole run: graphs, tables, summaries and control sets add to the same
    // totals.
    CPyReadBudget budget;
    CResultReader reader(job, budget);
    reader.ReadGraphs(graphs);
    reader.ReadTables(tables);
    reader.ReadSummaries(summaries);
    ReadControlSets(job, controls, budget);
    return true;
}

} // namespace

// Turns the exceptions of a run into the job's message: an interpreter error with its traceback, a
// broken value rule or a failed cast as one line. Other C++ exceptions pass through to the caller.
bool RunReportScriptInInterpreter(CUDRScript& job, const std::string& storedModule) {
    try {
        return RunGuarded(job, storedModule);
    } catch (py::error_already_set& error) {
        job.GetMessageUtf8() = FormatException(error);
    } catch (const CScriptValueError& error) {
        job.GetMessageUtf8() = error.what();
    } catch (const py::cast_error& error) {
        job.GetMessageUtf8() = std::string("TypeError: ") + error.what();
    }
    // Leaves no pending interpreter error behind for the next call.
    PyErr_Clear();
    return false;
}
