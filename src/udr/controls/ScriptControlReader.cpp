/*
 * Reads the dictionaries by which a script describes its dialog controls into a control set.
 * ParseControlSet walks the sequence and hands each dictionary to ParseScriptControls, which finds
 * or makes the control by id and lets ReadKind fill the fields of its kind; samples, list boxes
 * and DFT models have parsers of their own. A missing key or a wrongly typed entry mostly throws
 * CScriptValueError, worded like a Python error, while some values of the wrong kind only leave
 * the control incomplete. A new control enters the set's order only after it was read completely.
 */
#include "udr/controls/ScriptControlReader.h"

#include "platform/runtime/TextCodec.h"

#include <algorithm>

namespace {

CStr Wide(const std::string& utf8) {
    return CStr(NPlatform::Utf8ToUtf16(utf8));
}

// A value that is no dictionary is reported like a missing key, so callers need not test for one
// first.
const CPyValue& Require(const CPyValue& dict, const std::string& key) {
    const CPyValue* value = dict.IsDict() ? dict.Find(key) : nullptr;
    if (!value)
        throw CScriptValueError("KeyError: '" + key + "'");
    return *value;
}

// Takes no substitute for a bool: the integer 1 is an error here.
bool RequireBool(const CPyValue& dict, const std::string& key) {
    const CPyValue& value = Require(dict, key);
    if (value.GetKind() != CPyValue::kBool)
        throw CScriptValueError("TypeError: '" + key + "' must be a bool");
    return value.GetBool();
}

const CPyValue& RequireTuple(const CPyValue& dict, const std::string& key) {
    const CPyValue& value = Require(dict, key);
    if (!value.IsTuple())
        throw CScriptValueError("TypeError: '" + key + "' must be a tuple");
    return value;
}

// The text form "%s" gives a plain value.
std::string Formatted(const CPyValue& value) {
    switch (value.GetKind()) {
    case CPyValue::kText:
    case CPyValue::kOther:
        return value.GetText();
    case CPyValue::kBool:
        return value.GetBool() ? "True" : "False";
    case CPyValue::kInt:
        return std::to_string(value.GetInt());
    case CPyValue::kNone:
        return "None";
    // Floats get six decimals, so 0.5 becomes "0.500000"; what cannot be read as a number gives an
    // empty text.
    default: {
        double number = 0.0;
        return value.ToFloat(number) ? std::to_string(number) : std::string();
    }
    }
}

// Declared ahead because ParseScriptControls calls it. It sets complete to false when the value
// has the wrong kind for the control, and otherwise leaves it alone.
void ReadKind(CUDRControl* control, int kind, const CPyValue& dict, const CPyValue& value, bool& complete);

} // namespace

// The result is the position in the table plus one, from 1 for "text" to 10 for "dft model", and
// is compared with the kind constants of CUDRControl, so the order of the names must match them.
// The comparison is exact, including case; 0 means an unknown type.
int ControlKindFromType(const std::string& type) {
    static const char* const kTypes[] = {"text",   "sample",    "file select", "xbar",    "numeric",
                                         "static", "subdialog", "checkbox",    "listbox", "dft model"};
    for (int i = 0; i < 10; ++i) {
        if (type == kTypes[i])
            return i + 1;
    }
    return 0;
}

std::string GetDictString(const CPyValue& dict, const std::string& key) {
    const CPyValue& value = Require(dict, key);
    if (!value.IsText())
        throw CScriptValueError("TypeError: '" + key + "' must be a text");
    return value.GetText();
}

// Replaces the old contents. When an element is no number the function throws and the numbers
// before it stay in values: a list of 1, 2 and "x" leaves 1 and 2.
void ReadDoubleList(const CPyValue& list, std::vector<double>& values) {
    values.clear();
    if (!list.IsList() && !list.IsTuple())
        throw CScriptValueError("TypeError: a list of numbers was expected");
    for (std::size_t i = 0; i < list.Size(); ++i) {
        double number = 0.0;
        if (!list.At(i).ToFloat(number))
            throw CScriptValueError("TypeError: must be a number, not '" + Formatted(list.At(i)) + "'");
        values.push_back(number);
    }
}

void ParseControlSet(CUDRControlSet& set, const CPyValue& controls, const std::string& setId) {
    set.setId = Wide(setId);
    for (std::size_t i = 0; i < controls.Size(); ++i) {
        const CPyValue control = controls.At(i);
        // An entry that counts as false is skipped before the type check, so a script can leave a
        // control out; any other entry that is no dictionary is an error.
        if (!control.IsTrue())
            continue;
        if (!control.IsDict())
            throw CScriptValueError("TypeError: a control must be a dictionary");
        // The answer is not used: an unknown type or an incomplete control is passed over and the
        // loop goes on. An exception ends the loop, with the controls read before it still in the
        // set.
        ParseScriptControls(set, control);
    }
}

// Returns false for an unknown type or an incomplete value. An id that the set already holds is
// read into the existing control, which keeps its place in the order.
bool ParseScriptControls(CUDRControlSet& set, const CPyValue& control) {
    const int kind = ControlKindFromType(GetDictString(control, "type"));
    if (kind == 0)
        return false;
    const CStr id = Wide(GetDictString(control, "id"));
    CUDRControl* existing = set.Find(id);
    std::string subtype;
    // Read before anything is made, and also for an existing sample, so a missing "subtype" is an
    // error in both cases.
    if (kind == CUDRControl::kSample)
        subtype = GetDictString(control, "subtype");
    CUDRControl* made = nullptr;
    if (!existing) {
        made = set.MakeControl(kind, id);
        if (kind == CUDRControl::kSample)
            static_cast<CUDRSample*>(made)->subtype = Wide(subtype);
    }
    CUDRControl* target = existing ? existing : made;
    // A subdialog has no "value" key, so its own dictionary stands in.
    const CPyValue& value = kind == CUDRControl::kSubDialog ? control : Require(control, "value");
    bool complete = true;
    // ReadKind casts by kind without checking, so it may run only when the kinds agree. If the id
    // belongs to a control of another kind, that control stays unchanged and the function still
    // returns true.
    if (target->kind == kind)
        ReadKind(target, kind, control, value, complete);
    else if (kind == CUDRControl::kNumeric) {
        // "min" and "max" are read before the kind is checked.
        double number = 0.0;
        if (value.ToFloat(number)) {
            Require(control, "min");
            Require(control, "max");
        }
    }
    if (!complete)
        return false;
    // Only a new control is added, so an id is not listed twice when its control is read again.
    if (made)
        set.order.push_back(id);
    return true;
}

void ParseSampleControl(CUDRSample& sample, const CPyValue& values) {
    for (const auto& [key, value] : values.Entries()) {
        // A key that is no text is turned into one: the integer 3 is stored under "3".
        const std::string name = key.IsText() ? key.GetText() : Formatted(key);
        double number = 0.0;
        // Text is tested before numbers, so a text made of digits stays a text. Values that are
        // neither text, number nor list are dropped.
        if (value.IsText()) {
            sample.sampleTexts[name] = Wide(value.GetText());
            // A filled sample description replaces the default one that ReadKind has set just
            // before; an empty one leaves the default standing.
            if (name == "sample description" && !value.GetText().empty())
                sample.description = Wide(value.GetText());
        } else if (value.ToFloat(number)) {
            sample.sampleNumbers[name] = number;
        } else if (value.IsList()) {
            std::vector<double>& list = sample.sampleLists[name];
            ReadDoubleList(value, list);
        }
    }
}

void ParseListBoxItems(CUDRListBox& listBox, const CPyValue& values) {
    listBox.items.clear();
    for (std::size_t i = 0; i < values.Size(); ++i) {
        const CPyValue item = values.At(i);
        // The size is tested before the second element is read. The items ("A", True) and "B" give
        // one entry, "A" with 1; "B" is skipped without an error.
        if (!item.IsTuple() || item.Size() < 2)
            continue;
        listBox.items.push_back({Wide(Formatted(item.At(0))), item.At(1).IsTrue() ? 1 : 0});
    }
}

void ParseDFTModelControl(CUDRDFTModel& model, const CPyValue& values) {
    model.spec.Clear();
    // A dictionary without "rho min" describes no model: the spec stays cleared and no other key
    // is asked for.
    if (!values.Find("rho min"))
        return;
    const std::string identifier = GetDictString(values, "identifier");
    const std::string gas = GetDictString(values, "gas");
    double temperature = 0.0;
    if (!Require(values, "bath temperature").ToFloat(temperature))
        throw CScriptValueError("TypeError: 'bath temperature' must be a number");
    // Only the exact words "dft" and "slit" give 0; any other text gives 1.
    const int kind = GetDictString(values, "type") == "dft" ? 0 : 1;
    const int geometry = GetDictString(values, "geometry") == "slit" ? 0 : 1;
    model.spec.Set(0, kind, geometry, temperature, Wide(gas), Wide(identifier));
    double rhoMin = 0.0;
    if (!Require(values, "rho min").ToFloat(rhoMin))
        throw CScriptValueError("TypeError: 'rho min' must be a number");
    // Arrays and kernel rows are read into locals first, so that a missing key or a bad number
    // throws before the model's own arrays are touched.
    std::vector<double> pressures;
    std::vector<double> widths;
    ReadDoubleList(Require(values, "pressures"), pressures);
    ReadDoubleList(Require(values, "widths"), widths);
    const CPyValue& kernel = Require(values, "kernel");
    std::vector<std::vector<double>> rows(kernel.Size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ReadDoubleList(kernel.At(r), rows[r]);
        // The first row sets the length for the rest. With rows of 3, 3 and 2 numbers the loop
        // stops at row 2, empties the model's numbers and reports 2 instead of 3.
        if (rows[r].size() != rows[0].size()) {
            model.rhoMin = 0.0;
            model.pressures.clear();
            model.widths.clear();
            model.kernel.Free();
            throw CScriptValueError(
                "ValueError: row " + std::to_string(r) + " of the kernel of DFT control '" +
                NPlatform::Utf16ToUtf8(model.id.Value()) + "' holds " + std::to_string(rows[r].size()) +
                " numbers instead of " + std::to_string(rows[0].size()));
        }
    }
    model.rhoMin = rhoMin;
    model.pressures = std::move(pressures);
    model.widths = std::move(widths);
    // The column count comes from the first row, which an empty kernel does not have.
    if (rows.empty())
        return;
    model.kernel.Resize(static_cast<std::uint32_t>(rows.size()), static_cast<std::uint32_t>(rows[0].size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            model.kernel[static_cast<std::uint32_t>(r)][static_cast<std::uint32_t>(c)] = rows[r][c];
    }
}

namespace {

// Relies on the caller having matched control and kind, since each case casts to the class of its
// kind. Where a case reports an incomplete value, it does so before changing a field, so an
// existing control keeps what it had.
void ReadKind(CUDRControl* control, int kind, const CPyValue& dict, const CPyValue& value, bool& complete) {
    double number = 0.0;
    switch (kind) {
    case CUDRControl::kText:
    case CUDRControl::kStatic:
        static_cast<CUDRStringField*>(control)->value = Wide(GetDictString(dict, "value"));
        break;
    case CUDRControl::kSample: {
        auto* sample = static_cast<CUDRSample*>(control);
        if (!value.IsDict()) {
            complete = false;
            break;
        }
        sample->samplePath = CStr();
        sample->label = Wide(GetDictString(dict, "label"));
        sample->description = Wide(GetDictString(dict, "default description"));
        // Comes after the default description, which a description among the values may replace.
        ParseSampleControl(*sample, value);
        break;
    }
    case CUDRControl::kFileSelect: {
        auto* file = static_cast<CUDRFileSelect*>(control);
        file->value = Wide(GetDictString(dict, "value"));
        file->label = Wide(GetDictString(dict, "label"));
        file->description = Wide(GetDictString(dict, "default description"));
        break;
    }
    case CUDRControl::kGraphBars: {
        auto* bars = static_cast<CUDRGraphBars*>(control);
        const CPyValue& pair = RequireTuple(dict, "value");
        double second = 0.0;
        if (!pair.At(0).ToFloat(number))
            break;
        // Two numbers are put in ascending order: (5, 2) gives mode 1 with low 2 and high 5. If
        // only the first is a number, mode 2 uses low alone and high is not set.
        if (pair.At(1).ToFloat(second)) {
            bars->barMode = 1;
            bars->low = std::min(number, second);
            bars->high = std::max(number, second);
        } else {
            bars->barMode = 2;
            bars->low = number;
        }
        break;
    }
    case CUDRControl::kNumeric: {
        auto* numeric = static_cast<CUDRNumericField*>(control);
        if (!value.ToFloat(number)) {
            complete = false;
            break;
        }
        double low = 0.0;
        double high = 0.0;
        // Both limits are read: a missing key is an error even when the other limit is no number.
        const bool hasLow = Require(dict, "min").ToFloat(low);
        const bool hasHigh = Require(dict, "max").ToFloat(high);
        // The limits count only as a pair: a minimum of 0 with a maximum that is no number gives
        // -1000 to 1000, not 0 to 1000.
        const bool limits = hasLow && hasHigh;
        numeric->minimum = limits ? low : -1000.0;
        numeric->maximum = limits ? high : 1000.0;
        numeric->label = Wide(GetDictString(dict, "label"));
        numeric->value = number;
        numeric->units = CStr(u"degrees");
        break;
    }
    case CUDRControl::kSubDialog: {
        auto* sub = static_cast<CUDRSubDialog*>(control);
        sub->label = Wide(GetDictString(dict, "label"));
        // "controls" holds the id of another control set as text, not the nested controls
        // themselves.
        sub->nestedSetId = Wide(GetDictString(dict, "controls"));
        break;
    }
    case CUDRControl::kCheckBox:
        static_cast<CUDRCheckBoxField*>(control)->isChecked = RequireBool(dict, "value") ? 1 : 0;
        break;
    case CUDRControl::kListBox: {
        auto* list = static_cast<CUDRListBox*>(control);
        if (!value.IsList()) {
            complete = false;
            break;
        }
        list->label = Wide(GetDictString(dict, "label"));
        ParseListBoxItems(*list, value);
        break;
    }
    case CUDRControl::kDFTModel: {
        auto* model = static_cast<CUDRDFTModel*>(control);
        if (!value.IsDict()) {
            complete = false;
            break;
        }
        ParseDFTModelControl(*model, value);
        model->sampleId = Wide(GetDictString(dict, "sample id"));
        break;
    }
    default:
        break;
    }
}

} // namespace
