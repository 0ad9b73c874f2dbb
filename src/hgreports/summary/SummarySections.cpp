/*
 * Resets the summary's stored sections and moves them to and from a byte stream. Values carry no
 * tags, so their order is the format, and each ReadBody must match its WriteBody. Both return 1 on
 * success and 0 on failure; a failed read keeps what it had already stored.
 */
#include "hgreports/summary/SummarySections.h"

#include "core/data/ByteStream.h"

void CHGSummaryPercentiles::Reset() {
    flags.fill(0);
    for (DPercent2& p : percentages)
        p.SetValue(5.0);
}

// Version 3 holds the percentages and then the flags. Version 2 has one extra word in front and
// seven behind; Reset has already cleared the flags it cannot supply.
WORD CHGSummaryPercentiles::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    Reset();
    WORD dropped = 0;
    if (version < 3 && !NStream::Read(is, dropped))
        return 0;
    for (DPercent2& p : percentages) {
        double v = 0;
        if (!NStream::Read(is, v))
            return 0;
        p.SetValue(v);
    }
    if (version >= 3) {
        for (WORD& f : flags) {
            if (!NStream::Read(is, f))
                return 0;
        }
        return 1;
    }
    // The older forms end with words of settings that no longer exist; their flags are lost.
    const int trailing = version == 2 ? 7 : 6;
    // These words must still be consumed, or whatever follows in the stream would be read from the
    // wrong place.
    for (int i = 0; i < trailing; ++i) {
        if (!NStream::Read(is, dropped))
            return 0;
    }
    return 1;
}

WORD CHGSummaryPercentiles::WriteBody(std::ostream& os) {
    for (const DPercent2& p : percentages)
        NStream::Write(os, p.GetValue());
    for (WORD f : flags)
        NStream::Write(os, f);
    // A stream stays failed after an error, so one test at the end covers the writes before it.
    return os ? 1 : 0;
}

template <std::size_t N> WORD TSummaryFlags<N>::ReadBody(std::istream& is) {
    for (WORD& f : flags) {
        if (!NStream::Read(is, f))
            return 0;
    }
    return 1;
}

template <std::size_t N> WORD TSummaryFlags<N>::WriteBody(std::ostream& os) {
    for (WORD f : flags)
        NStream::Write(os, f);
    return os ? 1 : 0;
}

// The template bodies are defined here, so a flag count used elsewhere needs its own
// instantiation.
template class TSummaryFlags<8>;
template class TSummaryFlags<4>;

void CHGSummarySizes::Reset() {
    first = 0;
    values.fill(0);
    last = {0, 1, 1};
}

WORD CHGSummarySizes::ReadBody(std::istream& is) {
    if (!NStream::Read(is, first))
        return 0;
    for (double& v : values) {
        if (!NStream::Read(is, v))
            return 0;
    }
    for (WORD& w : last) {
        if (!NStream::Read(is, w))
            return 0;
    }
    return 1;
}

WORD CHGSummarySizes::WriteBody(std::ostream& os) {
    NStream::Write(os, first);
    for (double v : values)
        NStream::Write(os, v);
    for (WORD w : last)
        NStream::Write(os, w);
    return os ? 1 : 0;
}
