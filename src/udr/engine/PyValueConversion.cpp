/*
 * Turns plain CPyValue trees into interpreter objects and reads interpreter objects back into such
 * trees. On the way out MakePyObject and the container builders call each other level by level; a
 * null at any depth releases what was built so far and travels up with the interpreter's error
 * still set. The way back is one CPyReader walk for each call of ReadPyObject, charged to a
 * CPyReadBudget that the caller passes in and may share between calls. A failed number conversion
 * there clears the interpreter's error and falls back to a plainer form, while a broken bound
 * leaves as a CScriptValueError.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "udr/engine/PyValueConversion.h"

#include "udr/controls/ScriptControlReader.h"

#include <algorithm>
#include <vector>

namespace {

PyObject* MakeText(const std::string& utf8) {
    // Bytes that are not valid UTF-8 become U+FFFD instead of failing the whole conversion.
    return PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "replace");
}

// PyList_SET_ITEM takes over the item's reference, so on failure only the list needs releasing;
// its unfilled slots are null, which the release allows.
template <class T, class F> PyObject* MakePackedList(const std::vector<T>& values, F make) {
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(values.size()));
    if (!list)
        return nullptr;
    for (std::size_t i = 0; i < values.size(); ++i) {
        PyObject* item = make(values[i]);
        if (!item) {
            Py_DECREF(list);
            return nullptr;
        }
        PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), item);
    }
    return list;
}

// Filled in place, which a tuple permits only while nobody else holds it, so the sequence is
// handed out complete or not at all.
PyObject* MakeSequence(const CPyValue::TItems& items, bool tuple) {
    PyObject* sequence = tuple ? PyTuple_New(static_cast<Py_ssize_t>(items.size()))
                               : PyList_New(static_cast<Py_ssize_t>(items.size()));
    if (!sequence)
        return nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        PyObject* item = MakePyObject(items[i]);
        if (!item) {
            Py_DECREF(sequence);
            return nullptr;
        }
        if (tuple)
            PyTuple_SET_ITEM(sequence, static_cast<Py_ssize_t>(i), item);
        else
            PyList_SET_ITEM(sequence, static_cast<Py_ssize_t>(i), item);
    }
    return sequence;
}

PyObject* MakeDict(const CPyValue::TEntries& entries) {
    PyObject* dict = PyDict_New();
    if (!dict)
        return nullptr;
    for (const auto& [key, value] : entries) {
        // PyDict_SetItem adds its own references, unlike the list and tuple macros, so both
        // objects are released here whatever happened. A null key or value skips the store and
        // shares its failure path; an unhashable key, such as a list, fails in the store itself.
        PyObject* k = MakePyObject(key);
        PyObject* v = k ? MakePyObject(value) : nullptr;
        const int stored = v ? PyDict_SetItem(dict, k, v) : -1;
        Py_XDECREF(k);
        Py_XDECREF(v);
        if (stored < 0) {
            Py_DECREF(dict);
            return nullptr;
        }
    }
    return dict;
}

// A new reference, released when the holder goes: items taken from a container stay alive even
// when the script's own code, run by a conversion (__str__, __index__), changes the container.
class CRef {
public:
    // Takes over the caller's reference without adding one, so a borrowed object needs Py_INCREF
    // first. Null is accepted and is how callers see that the creating call failed.
    explicit CRef(PyObject* object) : m_object(object) {}
    ~CRef() { Py_XDECREF(m_object); }
    // A copy would release the same reference twice.
    CRef(const CRef&) = delete;
    CRef& operator=(const CRef&) = delete;
    PyObject* Get() const { return m_object; }

private:
    PyObject* m_object;
};

std::string Quoted(const std::string& key) {
    return "'" + key + "'";
}

// Walks one value depth first, keeping the containers on the way down to see a value that
// holds itself.
class CPyReader {
public:
    CPyReader(const std::string& key, CPyReadBudget& budget) : m_key(key), m_budget(budget) {}

    // The order of the tests matters: a Python bool is also an int, so after PyIndex_Check True
    // would come back as the integer 1. An object with __index__, such as a numpy integer, stays
    // whole; other numbers, such as a Decimal, go through __float__; what fails both, such as a
    // complex, ends as its str().
    CPyValue Read(PyObject* object) {
        m_budget.ChargeValue(m_key);
        if (!object || object == Py_None)
            return CPyValue();
        if (PyBool_Check(object))
            return CPyValue::Bool(object == Py_True);
        if (PyFloat_Check(object))
            return CPyValue::Float(PyFloat_AS_DOUBLE(object));
        if (PyUnicode_Check(object))
            return CPyValue::Text(m_budget.Text(object, m_key));
        if (PyList_Check(object) || PyTuple_Check(object) || PyDict_Check(object))
            return ReadContainer(object);
        if (PyIndex_Check(object)) {
            CPyValue number;
            if (ReadInteger(object, number))
                return number;
        }
        if (PyNumber_Check(object)) {
            const double v = PyFloat_AsDouble(object);
            // -1.0 is also a proper value; only together with a pending error does it mean
            // failure.
            if (!(v == -1.0 && PyErr_Occurred()))
                return CPyValue::Float(v);
            PyErr_Clear();
        }
        return CPyValue::Other(Shown(object));
    }

private:
    // A value that fits 64 bits stays exact; a wider one becomes a float, so 2**64 and 2**64 + 1
    // both read as 18446744073709551616.0. A failing __index__ returns false and lets Read try the
    // float form.
    static bool ReadInteger(PyObject* object, CPyValue& out) {
        CRef number(PyNumber_Index(object));
        if (!number.Get()) {
            PyErr_Clear();
            return false;
        }
        int overflow = 0;
        const long long v = PyLong_AsLongLongAndOverflow(number.Get(), &overflow);
        const double asFloat = overflow ? PyLong_AsDouble(number.Get()) : 0.0;
        PyErr_Clear();
        out = overflow ? CPyValue::Float(asFloat) : CPyValue::Int(v);
        return true;
    }

    CPyValue ReadContainer(PyObject* object) {
        // Compared by identity and only along the open path: one list used twice side by side is
        // fine, but a list appended to itself is found here on its second visit.
        if (std::find(m_path.begin(), m_path.end(), object) != m_path.end())
            throw CScriptValueError("ValueError: " + Quoted(m_key) + " holds a value that contains itself");
        // 64 nested lists pass and the 65th throws, which also bounds the recursion through Read.
        if (m_path.size() >= CPyReadBudget::kMaxDepth)
            throw CScriptValueError("ValueError: " + Quoted(m_key) + " nests deeper than " +
                                    std::to_string(CPyReadBudget::kMaxDepth) + " levels");
        m_path.push_back(object);
        CPyValue value = PyDict_Check(object) ? ReadDict(object) : ReadSequence(object);
        // Skipped when a nested read throws; the reader is then discarded with its path.
        m_path.pop_back();
        return value;
    }

    // The length is read again for every item: a list the script's code shortens meanwhile ends
    // the walk early instead of being read past its end.
    CPyValue ReadSequence(PyObject* object) {
        const bool tuple = PyTuple_Check(object);
        CPyValue::TItems items;
        for (Py_ssize_t i = 0; i < (tuple ? PyTuple_GET_SIZE(object) : PyList_GET_SIZE(object)); ++i) {
            PyObject* borrowed = tuple ? PyTuple_GET_ITEM(object, i) : PyList_GET_ITEM(object, i);
            Py_INCREF(borrowed);
            CRef item(borrowed);
            items.push_back(Read(item.Get()));
        }
        return tuple ? CPyValue::Tuple(std::move(items)) : CPyValue::List(std::move(items));
    }

    CPyValue ReadDict(PyObject* object) {
        // A copy of the items, so that code a conversion runs cannot change what is walked.
        CRef pairs(PyDict_Items(object));
        if (!pairs.Get()) {
            PyErr_Clear();
            throw CScriptValueError("MemoryError: " + Quoted(m_key));
        }
        CPyValue dict = CPyValue::Dict();
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(pairs.Get()); ++i) {
            PyObject* pair = PyList_GET_ITEM(pairs.Get(), i);
            PyObject* key = PyTuple_GET_ITEM(pair, 0);
            if (!PyUnicode_Check(key))
                throw CScriptValueError("TypeError: " + Quoted(m_key) +
                                        " holds a dictionary key that is not a text: " + ShortRepr(key));
            // The key is charged like any value, so {"a": 1} costs three: the dictionary, the key
            // and the 1. The borrowed pair stays alive through the list in pairs.
            CPyValue text = Read(key);
            dict.AddEntry(std::move(text), Read(PyTuple_GET_ITEM(pair, 1)));
        }
        return dict;
    }

    // The start of repr(), for a message; not charged.
    static std::string ShortRepr(PyObject* object) {
        constexpr Py_ssize_t kShown = 60;
        CRef shown(PyObject_Repr(object));
        // Null when repr() raised or its text has no UTF-8 form. The bytes belong to the object in
        // shown, so they are copied before it goes.
        const char* data = shown.Get() ? PyUnicode_AsUTF8(shown.Get()) : nullptr;
        if (!data) {
            PyErr_Clear();
            return "?";
        }
        const std::string text(data);
        return text.size() > kShown ? text.substr(0, kShown) + "..." : text;
    }

    // str() of the object, charged; a failing str() gives an empty text.
    std::string Shown(PyObject* object) {
        CRef shown(PyObject_Str(object));
        if (!shown.Get()) {
            PyErr_Clear();
            return {};
        }
        return m_budget.Text(shown.Get(), m_key);
    }

    const std::string& m_key;
    CPyReadBudget& m_budget;
    // Borrowed pointers to the open containers; the frames further up, or the caller for the
    // outermost one, keep them alive.
    std::vector<PyObject*> m_path;
};

} // namespace

// An "other" value goes back as its text, not as the object it was read from. A kind without a
// case here gives None, with a reference of its own like the other results.
PyObject* MakePyObject(const CPyValue& value) {
    switch (value.GetKind()) {
    case CPyValue::kBool:
        return PyBool_FromLong(value.GetBool() ? 1 : 0);
    case CPyValue::kInt:
        return PyLong_FromLongLong(value.GetInt());
    case CPyValue::kFloat:
        return PyFloat_FromDouble(value.GetFloat());
    case CPyValue::kText:
    case CPyValue::kOther:
        return MakeText(value.GetText());
    case CPyValue::kList:
        return MakeSequence(value.Items(), false);
    case CPyValue::kTuple:
        return MakeSequence(value.Items(), true);
    case CPyValue::kDict:
        return MakeDict(value.Entries());
    case CPyValue::kFloatList:
        return MakePackedList(value.Floats(), [](double v) { return PyFloat_FromDouble(v); });
    case CPyValue::kIntList:
        return MakePackedList(value.Ints(), [](std::int32_t v) { return PyLong_FromLong(v); });
    default:
        Py_RETURN_NONE;
    }
}

// Charges before copying, so a text beyond a bound is never copied into a string. The copy goes by
// size, which keeps embedded zero bytes.
std::string CPyReadBudget::Text(PyObject* text, const std::string& key) {
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(text, &size);
    if (!data) {
        // Lone surrogates have no UTF-8 form; their replacement is charged like any text.
        PyErr_Clear();
        CRef encoded(PyUnicode_AsEncodedString(text, "utf-8", "replace"));
        if (!encoded.Get()) {
            PyErr_Clear();
            return {};
        }
        ChargeText(static_cast<std::size_t>(PyBytes_GET_SIZE(encoded.Get())), key);
        return std::string(PyBytes_AS_STRING(encoded.Get()),
                           static_cast<std::size_t>(PyBytes_GET_SIZE(encoded.Get())));
    }
    ChargeText(static_cast<std::size_t>(size), key);
    return std::string(data, static_cast<std::size_t>(size));
}

// The 1,000,000th value passes and the next one throws.
void CPyReadBudget::ChargeValue(const std::string& key) {
    if (++m_values > kMaxValues)
        throw CScriptValueError("ValueError: " + Quoted(key) + " makes the results hold more than " +
                                std::to_string(kMaxValues) + " values");
}

// The single-text bound is tested before the sum, so one call adds at most 1 MiB and the total
// cannot wrap. 64 texts of exactly 1 MiB fit; one more byte throws.
void CPyReadBudget::ChargeText(std::size_t bytes, const std::string& key) {
    if (bytes > kMaxTextBytes)
        throw CScriptValueError("ValueError: " + Quoted(key) + " holds a text of " + std::to_string(bytes) +
                                " bytes, more than " + std::to_string(kMaxTextBytes));
    m_textBytes += bytes;
    if (m_textBytes > kMaxTotalTextBytes)
        throw CScriptValueError("ValueError: " + Quoted(key) + " makes the results hold more than " +
                                std::to_string(kMaxTotalTextBytes) + " bytes of text");
}

// Each call starts with an empty path, while the budget keeps its totals, so calls that share a
// budget share its bounds.
CPyValue ReadPyObject(PyObject* object, const std::string& key, CPyReadBudget& budget) {
    return CPyReader(key, budget).Read(object);
}
