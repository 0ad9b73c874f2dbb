// The script engine module's calls into the embedded interpreter: its start-up and the lock and
// interrupt primitives the interpreter thread uses. Built into libhgpyengine with the script run,
// so only this module needs the interpreter's library.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "udr/engine/PyEngineCalls.h"
#include "udr/engine/ScriptRunner.h"

#include <filesystem>
#include <string>

#ifndef HGUDR_PYTHON_EXECUTABLE
#define HGUDR_PYTHON_EXECUTABLE "/usr/bin/python3"
#endif

namespace {

std::string StatusText(const PyStatus& status) {
    std::string text;
    if (status.func)
        text = std::string(status.func) + ": ";
    text += status.err_msg ? status.err_msg : "the interpreter did not start";
    return text;
}

// The ordinary configuration of the command-line interpreter, except that the interpreter never
// touches the process's locale or signal handlers and always names Debian's interpreter as its
// program, so another python3 first on PATH lends it nothing.
std::string StartInterpreter() {
    PyPreConfig pre;
    PyPreConfig_InitPythonConfig(&pre);
    pre.utf8_mode = 1;
    pre.configure_locale = 0;
    PyStatus status = Py_PreInitialize(&pre);
    if (PyStatus_Exception(status))
        return StatusText(status);
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    config.install_signal_handlers = 0;
    config.configure_c_stdio = 0;
    status = PyConfig_SetBytesString(&config, &config.program_name, HGUDR_PYTHON_EXECUTABLE);
    if (!PyStatus_Exception(status))
        status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status))
        return StatusText(status);
    return {};
}

std::string PendingErrorText() {
    PyObject *type = nullptr, *value = nullptr, *trace = nullptr;
    PyErr_Fetch(&type, &value, &trace);
    std::string text = "unknown error";
    if (PyObject* shown = value ? PyObject_Str(value) : nullptr) {
        if (const char* utf8 = PyUnicode_AsUTF8(shown))
            text = utf8;
        Py_DECREF(shown);
    }
    PyErr_Clear();
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(trace);
    return text;
}

// Runs a few lines of set-up code; false (with the error text) when they raise.
bool RunSetupCode(const std::string& code, PyObject* globals, std::string& error) {
    PyObject* result = PyRun_String(code.c_str(), Py_file_input, globals, globals);
    if (!result) {
        error = PendingErrorText();
        return false;
    }
    Py_DECREF(result);
    return true;
}

std::string PythonLiteral(const std::string& utf8) {
    std::string literal = "'";
    for (char ch : utf8) {
        if (ch == '\\' || ch == '\'')
            literal += '\\';
        literal += ch;
    }
    return literal + "'";
}

// Keeps MPLBACKEND at Agg unless the user set it (no windows of another toolkit from this
// thread) and puts the home's own folders in front of the module path.
void PrepareModulePath(const std::string& home) {
    PyObject* globals = PyDict_New();
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    std::string code = "import os, sys\nos.environ.setdefault('MPLBACKEND', 'Agg')\n";
    if (!home.empty()) {
        std::filesystem::path base(home);
        for (const char* sub : {"Lib/site-packages", "Lib"}) {
            std::error_code ec;
            const std::filesystem::path folder = base / sub;
            if (std::filesystem::is_directory(folder, ec))
                code += "sys.path.insert(0, " + PythonLiteral(folder.string()) + ")\n";
        }
    }
    std::string error;
    RunSetupCode(code, globals, error);
    Py_DECREF(globals);
}

// True when the module imports; a failure other than a missing module is kept for the log.
bool TryImport(const char* name, std::string& error) {
    PyObject* module = PyImport_ImportModule(name);
    if (module) {
        Py_DECREF(module);
        return true;
    }
    if (!PyErr_ExceptionMatches(PyExc_ModuleNotFoundError))
        error = std::string(name) + ": " + PendingErrorText();
    PyErr_Clear();
    return false;
}

std::string StartAndPrepare(const std::string& homeUtf8, bool& packages, std::string& packageError) {
    packages = false;
    const std::string failure = StartInterpreter();
    if (!failure.empty())
        return failure;
    PrepareModulePath(homeUtf8);
    packages = TryImport("scipy", packageError) && TryImport("numpy", packageError);
    return {};
}

unsigned long ThreadIdent() {
    return PyThread_get_thread_ident();
}

void* ReleaseLock() {
    return PyEval_SaveThread();
}

void TakeLock(void* saved) {
    PyEval_RestoreThread(static_cast<PyThreadState*>(saved));
}

void ClearError() {
    PyErr_Clear();
}

void ClearPending(unsigned long threadIdent) {
    PyThreadState_SetAsyncExc(threadIdent, nullptr);
    PyErr_Clear();
}

int EnsureLock() {
    return static_cast<int>(PyGILState_Ensure());
}

void DropLock(int state) {
    PyGILState_Release(static_cast<PyGILState_STATE>(state));
}

void RaiseInterrupt(unsigned long threadIdent) {
    PyThreadState_SetAsyncExc(threadIdent, PyExc_KeyboardInterrupt);
}

constexpr SPyEngineCalls kCalls{
    StartAndPrepare, ThreadIdent, ReleaseLock, TakeLock,       ClearError,
    ClearPending,    EnsureLock,  DropLock,    RaiseInterrupt, RunReportScriptInInterpreter};

} // namespace

extern "C" __attribute__((visibility("default"))) const SPyEngineCalls* HgPyEngineCalls() {
    return &kCalls;
}
