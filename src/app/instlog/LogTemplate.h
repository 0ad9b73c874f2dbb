#pragma once
// The text templates of formatted event-log entries. A template is a string resource whose
// bracketed tokens take the entry's numbers in turn:
//   [SEC]      the next number rounded to whole seconds, at least 1;
//   [<digits>] the next number in fixed point with that many decimals ([2] writes 12.35);
//   [<name>]   a registered placeholder handler, looked up by the upper-case token.
// A token with no number left, or an unknown name, stays as written. Before loading, the
// template id passes the remap table. The program registers no handlers and no remap rows; the
// registries are part of the log's interface.
#include "app/instlog/InstLogBase.h"

#include <memory>
#include <vector>

// The expanded text and the values the tokens kept, in token order.
struct SLogText {
    struct SValue {
        // 1 numeric, 0 text.
        int kind = 1;
        double value = 0.0;
        CStr text;
    };

    CStr text;
    std::vector<SValue> values;
};

namespace NInstLog {

// A named token's handler. The expansion asks TakesArgument and NeedsUnitConfig to choose among
// the four formatting calls, then ArgumentKind: 0 keeps a numeric value, 1 a text value, any
// other keeps none.
class CPlaceholder {
public:
    struct SFormatted {
        CStr text;
        double value = 0.0;
    };

    virtual ~CPlaceholder() = default;
    virtual SFormatted FormatValue(double value) const = 0;
    virtual CStr FormatValueForUnit(double value, const UnitConfigPtr& unit) const = 0;
    virtual CStr Text() const = 0;
    virtual CStr TextForUnit(const UnitConfigPtr& unit) const = 0;
    virtual bool TakesArgument() const = 0;
    virtual bool NeedsUnitConfig() const = 0;
    virtual int ArgumentKind() const = 0;
};

// The token with its brackets, any case; a token registered again keeps its first handler.
void RegisterLogPlaceholder(const CStr& token, std::shared_ptr<CPlaceholder> handler);
void UnregisterLogPlaceholder(const CStr& token);

// Ids from <= t < to become base + (t - from), by the first matching row; once rows exist an id
// that none matches becomes 0 (no text).
void AddLogTemplateRemap(int from, int to, int base);
void ClearLogTemplateRemaps();
int RemapLogTemplateId(int id);

} // namespace NInstLog

// The template of the (remapped) string id, expanded. Id 0 or a missing string: empty.
SLogText ExpandLogTemplate(int templateId, const std::vector<double>& arguments,
                           const NInstLog::UnitConfigPtr& unit);
// The expansion of a template text.
SLogText ExpandLogTemplateText(const CStr& templateText, const std::vector<double>& arguments,
                               const NInstLog::UnitConfigPtr& unit);
// The entry's argument values: the i-th value with the descriptor's i-th format (column code and
// decimals). Values beyond the formats are left out.
std::vector<NInstLog::SArgValue> BuildArgValues(const NInstLog::SEventDesc& desc, const SLogText& expanded);
