#pragma once
// A plain value as it crosses between the program and a script: None, bool, int, float, text
// (UTF-8), list, tuple and dictionary (keys in insertion order), and packed lists of floats or
// ints for point data. The program builds and reads these on any thread; only the engine turns
// them into interpreter objects and back.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CPyValue {
public:
    enum EKind { kNone, kBool, kInt, kFloat, kText, kList, kTuple, kDict, kFloatList, kIntList, kOther };
    using TItems = std::vector<CPyValue>;
    using TEntries = std::vector<std::pair<CPyValue, CPyValue>>;

    CPyValue() = default;
    static CPyValue Bool(bool value);
    static CPyValue Int(std::int64_t value);
    static CPyValue Float(double value);
    static CPyValue Text(std::string utf8);
    static CPyValue List(TItems items = {});
    static CPyValue Tuple(TItems items);
    static CPyValue Dict();
    static CPyValue FloatList(std::vector<double> values);
    static CPyValue IntList(std::vector<std::int32_t> values);
    // Something a script made that has no plain form (a module, a function, ...).
    static CPyValue Other(std::string representation);

    EKind GetKind() const { return m_kind; }
    bool IsNone() const { return m_kind == kNone; }
    bool IsText() const { return m_kind == kText; }
    bool IsDict() const { return m_kind == kDict; }
    bool IsTuple() const { return m_kind == kTuple; }
    bool IsList() const { return m_kind == kList || m_kind == kFloatList || m_kind == kIntList; }
    // Python's truth: false for None, 0, empty texts and empty containers.
    bool IsTrue() const;

    bool GetBool() const { return m_bool; }
    std::int64_t GetInt() const { return m_int; }
    double GetFloat() const { return m_float; }
    // The text of a text value, or the representation of an "other" one.
    const std::string& GetText() const { return m_text; }
    // A float for ints, floats and bools, as Python's float() would give; false otherwise.
    bool ToFloat(double& out) const;

    // Lists and tuples (packed lists are unpacked on demand by Size/At).
    std::size_t Size() const;
    CPyValue At(std::size_t index) const;
    void Append(CPyValue value);
    const TItems& Items() const { return m_items; }
    const std::vector<double>& Floats() const { return m_floats; }
    const std::vector<std::int32_t>& Ints() const { return m_ints; }

    // Dictionaries: Set replaces an existing key in place; AddEntry appends a key the caller knows
    // to be new (as those read from a dictionary of the interpreter), without the search.
    void Set(CPyValue key, CPyValue value);
    void AddEntry(CPyValue key, CPyValue value);
    void Set(const std::string& key, CPyValue value) { Set(Text(key), std::move(value)); }
    const CPyValue* Find(const std::string& key) const;
    const TEntries& Entries() const { return m_entries; }

    bool operator==(const CPyValue& other) const;

private:
    EKind m_kind = kNone;
    bool m_bool = false;
    std::int64_t m_int = 0;
    double m_float = 0.0;
    std::string m_text;
    TItems m_items;
    TEntries m_entries;
    std::vector<double> m_floats;
    std::vector<std::int32_t> m_ints;
};
