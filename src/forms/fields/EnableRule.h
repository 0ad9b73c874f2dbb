// Form fields bound to data values by control identifier: edits, numbers, check boxes, radio
// groups, buttons, statics, tabs and their enable rules.
#pragma once
// An enable rule: a condition on a check box or radio group that decides whether another field of
// the same form may be used.

namespace NMMActionField {

struct SEnableIf {
    SEnableIf() = default;
    SEnableIf(const SEnableIf&) = delete;
    SEnableIf& operator=(const SEnableIf&) = delete;
    virtual ~SEnableIf() = default;

    // 0 or 3: enable the target; 1 or 2: disable it. 0 and 1 say the condition holds, 2 and 3
    // that it does not.
    virtual int Evaluate() const = 0;

    static bool Enables(int result) { return result == 0 || result == 3; }
};

} // namespace NMMActionField
