/*
 * Shared text helpers for the steps, plus the default balance check, which lets a step stand
 * anywhere.
 */
#include "scripts/steps/ScrAnlStep.h"

#include "scripts/steps/ScrStepStrings.h"

#include <boost/format.hpp>
#include <cstdio>

bool CScrAnlStep::CheckBlockBalance(const CScrAnlStep* const* /*steps*/, int /*n*/) const {
    return true;
}

CStr ScrResText(UINT id) {
    return CStr(id);
}

CStr ScrValue(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    CStr out;
    out = text;
    return out;
}

CStr ScrFormat(UINT id, std::initializer_list<CStr> values) {
    boost::wformat format = FormatFromResource(id);
    // Values fill the placeholders in list order.
    for (const CStr& v : values)
        format % v.ToWide();
    return CStr(format);
}

bool ScrReadString(std::istream& is, CStr& text) {
    text.Read(is);
    // Success is judged by the stream's state after the read.
    return static_cast<bool>(is);
}
