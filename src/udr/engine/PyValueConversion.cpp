#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "udr/engine/PyValueConversion.h"

namespace {

PyObject* MakeText(const std::string& utf8) {
    return PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "replace");
}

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

std::string TextOf(PyObject* object) {
    PyObject* shown = PyObject_Str(object);
    if (!shown) {
        PyErr_Clear();
        return {};
    }
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(shown, &size);
    std::string text = data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
    if (!data)
        PyErr_Clear();
    Py_DECREF(shown);
    return text;
}

} // namespace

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

CPyValue ReadPyObject(PyObject* object) {
    if (!object || object == Py_None)
        return CPyValue();
    if (PyBool_Check(object))
        return CPyValue::Bool(object == Py_True);
    if (PyFloat_Check(object))
        return CPyValue::Float(PyFloat_AS_DOUBLE(object));
    if (PyIndex_Check(object) && !PyList_Check(object) && !PyTuple_Check(object)) {
        int overflow = 0;
        PyObject* number = PyNumber_Index(object);
        if (number) {
            const long long v = PyLong_AsLongLongAndOverflow(number, &overflow);
            const double asFloat = overflow ? PyLong_AsDouble(number) : 0.0;
            Py_DECREF(number);
            PyErr_Clear();
            return overflow ? CPyValue::Float(asFloat) : CPyValue::Int(v);
        }
        PyErr_Clear();
    }
    if (PyUnicode_Check(object))
        return CPyValue::Text(TextOf(object));
    if (PyList_Check(object) || PyTuple_Check(object)) {
        CPyValue::TItems items;
        const Py_ssize_t size = PySequence_Fast_GET_SIZE(object);
        for (Py_ssize_t i = 0; i < size; ++i)
            items.push_back(ReadPyObject(PySequence_Fast_GET_ITEM(object, i)));
        return PyTuple_Check(object) ? CPyValue::Tuple(std::move(items)) : CPyValue::List(std::move(items));
    }
    if (PyDict_Check(object)) {
        CPyValue dict = CPyValue::Dict();
        PyObject *key = nullptr, *value = nullptr;
        Py_ssize_t pos = 0;
        while (PyDict_Next(object, &pos, &key, &value))
            dict.Set(ReadPyObject(key), ReadPyObject(value));
        return dict;
    }
    if (PyNumber_Check(object)) {
        const double v = PyFloat_AsDouble(object);
        if (!(v == -1.0 && PyErr_Occurred()))
            return CPyValue::Float(v);
        PyErr_Clear();
    }
    return CPyValue::Other(TextOf(object));
}
