#pragma once
// One entry of an instrument event log, the argument values of a formatted entry, and the filter
// that selects stored entries.
#include "app/instlog/EventDesc.h"
#include "core/runtime/DateTime.h"
#include "core/text/Str.h"
#include "core/units/FormattedNumeric.h"

#include <vector>

namespace NInstLog {

// The kind of the line that stands where stored records cannot be read. Stored categories are
// 0 to 65535, so no record of the file has it and the stored format is what it was.
constexpr int kDamagedCategory = -1;

struct SArgValue {
    // A numeric value with decimals (clamped to 0..15), or a text value (flag 1, value 0).
    static SArgValue Numeric(int columnCode, double value, int decimals);
    static SArgValue Text(int columnCode, const CStr& text);

    int columnCode = 0;
    // 0 numeric, 1 text.
    int textFlag = 0;
    TFormattedNumeric<double> value;
    CStr text;

private:
    explicit SArgValue(const TFormatter<double>& formatter) : value(formatter) {}
};

struct SEntry {
    SEntry() : desc(MakeNullEventDesc()) { time.Clear(); }
    SEntry(EventDescPtr desc, const CStr& text, const CDateTime& time)
        : desc(desc ? std::move(desc) : MakeNullEventDesc()), text(text), time(time) {}

    int GetCategory() const { return desc->category; }

    EventDescPtr desc;
    CStr text;
    std::vector<SArgValue> args;
    CDateTime time;
};

// The null descriptor, no text and an all-zero time: what an iterator at its end yields.
const SEntry& NullEntry();

struct SFilter {
    // The other-messages wildcard: admits categories 2 and 5 and above.
    static constexpr int kOtherMessages = 7;

    SFilter() {
        from.Clear();
        to.Clear();
    }

    // All zero: no bound. Both bounds are inclusive, to the second.
    CDateTime from;
    CDateTime to;
    // An empty list admits nothing.
    std::vector<int> categories;
    bool newestFirst = true;
    // The [low, high] pair the user typed in the log window; carried along, not tested.
    std::vector<int> range;

    bool Accepts(int category, const CDateTime& time) const;
};

// No dates, no categories, newest first; every user of a filter starts from a copy.
const SFilter& DefaultFilter();

} // namespace NInstLog
