#pragma once
// One axis of a graph: where it sits, the id curves refer to it by, its caption and fonts, its
// range (automatic or manual, with a saved copy) and its look.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"
#include "platform/window/Geometry.h"
#include "reportsys/style/ReportFontStyle.h"

#include <cstdint>
#include <iosfwd>

enum EGraphAxisPosition : BYTE {
    GRAPH_AXIS_BOTTOM = 0,
    GRAPH_AXIS_TOP = 1,
    GRAPH_AXIS_LEFT = 2,
    GRAPH_AXIS_RIGHT = 3,
    GRAPH_AXIS_DEPTH = 4,
    GRAPH_AXIS_DEPTH2 = 5,
};

class CRSGraphAxisData {
public:
    static constexpr WORD kCaptionStyleIndex = 6;
    static constexpr WORD kLabelStyleIndex = 7;

    CRSGraphAxisData(BYTE position, DWORD id, const CStr& caption);

    CStr GetCaption() const { return caption; }

    // Keeps the automatic flags and the manual range so that a later RestoreRange brings them back.
    static constexpr BYTE kVersion = 3;
    // The axis record of the report file; versions 1 to 3 are read, any other fails the stream.
    // A record read whole replaces the axis and its stored range.
    bool Write(std::ostream& os) const;
    bool Read(std::istream& is);

    void SaveRange();
    // Nothing when no range was saved (false then); otherwise the saved range comes back and the
    // answer is the saved automatic-maximum flag.
    bool RestoreRange();

    bool IsVisible() const { return visible != 0; }
    void SetVisible(bool show) { visible = show ? 1 : 0; }

    BYTE position;
    DWORD id;
    CStr caption;
    ReportFontStyle captionStyle;
    BYTE linear = 1;
    BYTE autoMinimum = 1;
    BYTE autoMaximum = 1;
    double manualMinimum = 0.1;
    double manualMaximum = 1.0;
    double minimumSpan = 0;
    ReportFontStyle labelStyle;
    BYTE reversed = 0;
    // 0 none, 1 solid, 2 dotted.
    BYTE majorGrid = 0;
    BYTE minorGrid = 0;
    COLORREF colour = 0;
    BYTE storedValid = 0;
    double storedMinimum = 0;
    double storedMaximum = 0;
    BYTE storedAutoMinimum = 0;
    BYTE storedAutoMaximum = 0;
    BYTE visible = 1;
    // Tick labels group thousands ("1,000"); an axis of years clears it, as "1,970.5" reads as no
    // year. Not in the axis record: a report read back from a file groups again.
    BYTE groupDigits = 1;
    // An axis of counted things (sample numbers) steps in whole units: no tick between two samples.
    // Not in the axis record, as groupDigits.
    BYTE wholeSteps = 0;
    // The data range the graph window found; not stored.
    double dataMinimum = 0.1;
    double dataMaximum = 1.0;
};
