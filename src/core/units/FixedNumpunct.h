#pragma once
// Number punctuation given as values (decimal point, group separator, digit grouping) for the
// standard wide streams: what a stream writing numbers in the regional settings is imbued with.
#include <locale>
#include <string>

class CFixedNumpunct : public std::numpunct<wchar_t> {
public:
    CFixedNumpunct(wchar_t decimal, wchar_t group, std::string grouping)
        : m_decimal(decimal), m_group(group), m_grouping(std::move(grouping)) {}

protected:
    wchar_t do_decimal_point() const override { return m_decimal; }
    wchar_t do_thousands_sep() const override { return m_group; }
    std::string do_grouping() const override { return m_grouping; }

private:
    wchar_t m_decimal;
    wchar_t m_group;
    std::string m_grouping;
};
