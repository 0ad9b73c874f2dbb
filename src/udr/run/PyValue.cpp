/*
 * Builds tagged values and reads them back: each factory starts from a default value, which is
 * None, then sets the kind and the one field that kind uses. The other fields keep their defaults,
 * and equality relies on that because it compares all of them. Packed number lists live in their
 * own vectors, and Size and At hide the difference from readers. Dictionaries are vectors of pairs
 * searched from the front, so lookup cost grows with the number of entries.
 */
#include "udr/run/PyValue.h"

CPyValue CPyValue::Bool(bool value) {
    CPyValue v;
    v.m_kind = kBool;
    v.m_bool = value;
    return v;
}

CPyValue CPyValue::Int(std::int64_t value) {
    CPyValue v;
    v.m_kind = kInt;
    v.m_int = value;
    return v;
}

CPyValue CPyValue::Float(double value) {
    CPyValue v;
    v.m_kind = kFloat;
    v.m_float = value;
    return v;
}

CPyValue CPyValue::Text(std::string utf8) {
    CPyValue v;
    v.m_kind = kText;
    v.m_text = std::move(utf8);
    return v;
}

CPyValue CPyValue::List(TItems items) {
    CPyValue v;
    v.m_kind = kList;
    v.m_items = std::move(items);
    return v;
}

CPyValue CPyValue::Tuple(TItems items) {
    CPyValue v;
    v.m_kind = kTuple;
    v.m_items = std::move(items);
    return v;
}

CPyValue CPyValue::Dict() {
    CPyValue v;
    v.m_kind = kDict;
    return v;
}

CPyValue CPyValue::FloatList(std::vector<double> values) {
    CPyValue v;
    v.m_kind = kFloatList;
    v.m_floats = std::move(values);
    return v;
}

CPyValue CPyValue::IntList(std::vector<std::int32_t> values) {
    CPyValue v;
    v.m_kind = kIntList;
    v.m_ints = std::move(values);
    return v;
}

CPyValue CPyValue::Other(std::string representation) {
    CPyValue v;
    v.m_kind = kOther;
    v.m_text = std::move(representation);
    return v;
}

bool CPyValue::IsTrue() const {
    switch (m_kind) {
    case kNone:
        return false;
    case kBool:
        return m_bool;
    case kInt:
        return m_int != 0;
    case kFloat:
        return m_float != 0.0;
    case kText:
        return !m_text.empty();
    case kList:
    case kTuple:
        return !m_items.empty();
    case kDict:
        return !m_entries.empty();
    case kFloatList:
        return !m_floats.empty();
    case kIntList:
        return !m_ints.empty();
    // Only kOther gets here, so a module or function counts as true whatever its representation
    // text is.
    default:
        return true;
    }
}

// Leaves out untouched when it returns false, and text is not parsed. Integers beyond 2^53 in
// magnitude may be rounded by the conversion.
bool CPyValue::ToFloat(double& out) const {
    switch (m_kind) {
    case kBool:
        out = m_bool ? 1.0 : 0.0;
        return true;
    case kInt:
        out = static_cast<double>(m_int);
        return true;
    case kFloat:
        out = m_float;
        return true;
    default:
        return false;
    }
}

std::size_t CPyValue::Size() const {
    if (m_kind == kFloatList)
        return m_floats.size();
    if (m_kind == kIntList)
        return m_ints.size();
    if (m_kind == kDict)
        return m_entries.size();
    return m_items.size();
}

// An index past the end gives None, which looks the same as a stored None, so check against Size
// where that matters. Elements of packed lists are wrapped in a new value on each call.
CPyValue CPyValue::At(std::size_t index) const {
    if (m_kind == kFloatList)
        return index < m_floats.size() ? Float(m_floats[index]) : CPyValue();
    if (m_kind == kIntList)
        return index < m_ints.size() ? Int(m_ints[index]) : CPyValue();
    return index < m_items.size() ? m_items[index] : CPyValue();
}

void CPyValue::Append(CPyValue value) {
    m_items.push_back(std::move(value));
}

// Keys match by operator==, kind included, so Int(1) and Float(1.0) are two separate keys.
void CPyValue::Set(CPyValue key, CPyValue value) {
    for (auto& [k, v] : m_entries) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(std::move(key), std::move(value));
}

void CPyValue::AddEntry(CPyValue key, CPyValue value) {
    m_entries.emplace_back(std::move(key), std::move(value));
}

// Only text keys can match. The pointer leads into the entry vector, so a later Set or AddEntry
// that adds an entry may invalidate it.
const CPyValue* CPyValue::Find(const std::string& key) const {
    for (const auto& [k, v] : m_entries) {
        if (k.m_kind == kText && k.m_text == key)
            return &v;
    }
    return nullptr;
}

bool CPyValue::operator==(const CPyValue& other) const {
    return m_kind == other.m_kind && m_bool == other.m_bool && m_int == other.m_int &&
           (m_float == other.m_float || (m_float != m_float && other.m_float != other.m_float)) &&
           m_text == other.m_text && m_items == other.m_items && m_entries == other.m_entries &&
           m_floats == other.m_floats && m_ints == other.m_ints;
}
