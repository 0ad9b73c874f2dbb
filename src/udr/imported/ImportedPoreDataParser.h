#pragma once
// Reading imported pore-size distributions from 8-bit (UTF-8) text: one or more data sets, each a
// header naming the set, the size unit, the volume unit and the kind, followed by lines of pore
// size and volume. Every set read becomes a CImportedPoreDataSet of the list; what failed is
// explained in a report text with the layout the text must have.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <iosfwd>
#include <string>
#include <string_view>

class CImportedPoreDataSetList;

class CImportedPoreDataParser {
public:
    // What ReadDataSet gives.
    enum EStatus : WORD {
        STATUS_ADDED_LAST = 0,     // a set added; no further header follows
        STATUS_ADDED_MORE = 1,     // a set added; another header follows
        STATUS_PAIR_LIMIT = 2,     // the pair limit read; the set added with them
        STATUS_TOO_FEW_PAIRS = 3,  // fewer than two number pairs
        STATUS_NO_DIRECTION = 4,   // cumulative volumes neither rising nor falling
        STATUS_INVALID_SET = 5,    // the set built was not valid (or the list was full)
        STATUS_NO_HEADER = 6,      // no header found
        STATUS_READER_REFUSED = 7, // the pair reader could not start
        STATUS_SIZE_ORDER = 8,     // sizes neither non-increasing nor strictly increasing
        STATUS_SIZE_UNIT = 9,      // unknown size unit
        STATUS_VOLUME_UNIT = 10,   // unknown volume unit
        STATUS_KIND = 11,          // neither cumulative nor incremental
    };
    static constexpr std::size_t kMaxPairs = 10000;

    CImportedPoreDataParser() = default;
    virtual ~CImportedPoreDataParser() = default;

    // Reads lines up to the next header. On one, the stream is put back to just after it and
    // nextPosition is the position just after the next "(" further on (the following set's
    // header), or -1 when there is none. False when the text ends without a header.
    virtual bool ParseHeader(std::istream& is, CStr& name, CStr& sizeUnit, CStr& volumeUnit, CStr& kind,
                             bool& diameter, long long& nextPosition);

    // One data set appended to the list.
    WORD ReadDataSet(std::istream& is, CImportedPoreDataSetList& list);

    // Every data set of the text, appended to the list while it holds fewer than its limit.
    // Answers how many were added; message gets the report of a failed set or of the limit (left
    // as it was after a clean import). sourceName names the text in the report.
    int ImportDataSets(std::istream& is, CImportedPoreDataSetList& list, CStr& message,
                       const CStr& sourceName);

    // The report's closing part: how a text must look.
    static CStr GetLayoutHelp();
};

// The bytes of an imported text as the parser reads them: valid UTF-8 as it is, anything else
// taken as Windows-1252, the narrow text of older programs.
std::string ImportedTextToUtf8(std::string_view bytes);
