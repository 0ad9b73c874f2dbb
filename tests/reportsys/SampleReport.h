/*
 * Produces repeatable report content from fixed formulas, with no random input. WriteLogo saves
 * the bytes of LogoBmp and returns the path that Build later loads for the header and pictures, so
 * it has to run first. Build adds items in rounds, using FillPoreSizeGraph for graphs and
 * AddNumbers for table columns. Both put their columns into the caller's vector while curves and
 * tables are given plain pointers, so that vector must stay alive as long as the report uses them.
 */
#pragma once
// A report type as a lab prints it, for the walkthrough and the benchmark: a header with logo,
// title and sample table, then text notes, tables, pictures and pore-size graphs stacked one below
// the other.
// The columns are owned by the caller's vector; the items by the report type.
#include "platform/window/WinConst.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportImageData.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace NSampleReport {

// A 64 x 32 BMP of 24 bits per pixel: a blue-to-orange band with a dark frame.
inline std::string LogoBmp() {
    constexpr int kWidth = 64;
    constexpr int kHeight = 32;
    // BMP rows are padded to a multiple of 4 bytes. 64 * 3 = 192 already is one, so the pixel loop
    // writes no padding; another width might need it.
    constexpr int kRowBytes = kWidth * 3;
    std::string bytes;
    // Appends the low count bytes of value, lowest first, as BMP headers require: put(54, 4) gives
    // the bytes 54, 0, 0, 0.
    const auto put = [&bytes](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    bytes += "BM";
    // The whole file size: 14 + 40 bytes of headers and 192 * 32 = 6144 of pixels make 6198.
    put(14 + 40 + kRowBytes * kHeight, 4);
    put(0, 4);
    put(14 + 40, 4);
    put(40, 4);
    put(kWidth, 4);
    // A positive height means the rows are stored bottom up. The picture is the same upside down,
    // so the loop can still count y from 0.
    put(kHeight, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(kRowBytes * kHeight, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool frame = x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2;
            // Runs from 0 at the left edge to 255 at the right. The frame covers two pixels on
            // each side, so the visible band goes from 8 to 246.
            const int t = x * 255 / (kWidth - 1);
            // Pixels are stored blue, green, red. Blue falls as t grows and red rises, which turns
            // the band from blue to orange.
            bytes.push_back(static_cast<char>(frame ? 40 : 255 - t));
            bytes.push_back(static_cast<char>(frame ? 40 : 120));
            bytes.push_back(static_cast<char>(frame ? 40 : t));
        }
    }
    return bytes;
}

inline std::string WriteLogo(const std::string& folder) {
    const std::string path = folder + "/logo.bmp";
    const std::string bytes = LogoBmp();
    // The temporary stream is closed at the end of this statement, so the file can be loaded as
    // soon as the path is returned. The folder must exist already; a stream does not create it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

struct SOptions {
    int textItems = 2;
    int tables = 2;
    int rowsPerTable = 60;
    int pictures = 1;
    bool sideBySideFirstTable = false;
    // Pore-size graphs among the items, each of graphCurves curves of graphPoints points.
    int graphs = 0;
    int graphCurves = 10;
    int graphPoints = 2500;
};

struct SGraphOptions {
    int curves = 2;
    int points = 40;
    // The first curve as a histogram of the differential intrusion on a right axis.
    bool histogram = true;
    // Pore-size labels on every tenth point of the second curve.
    bool labels = false;
};

inline CDataSetColumn* OwnedNumbers(std::vector<std::unique_ptr<CDataSetColumn>>& owned,
                                    const std::vector<double>& values) {
    // The id comes from the vector's size before the column is added: with 3 columns owned, the
    // new one is 1003. Columns are held by pointer, so the returned address stays valid when the
    // vector grows.
    owned.push_back(std::make_unique<CDataSetColumn>(static_cast<int>(owned.size()) + 1000));
    owned.back()->AppendNumbers(values.data(), static_cast<int>(values.size()));
    return owned.back().get();
}

// A pore-size graph: a logarithmic pore-diameter axis, cumulative volume on the left, the
// differential intrusion on the right; curves cycle through smoothed lines, lines with markers
// and straight lines, with the legend at the right.
inline void FillPoreSizeGraph(CReportGraphData* graph, std::vector<std::unique_ptr<CDataSetColumn>>& owned,
                              const SGraphOptions& options) {
    // The ids 1, 2 and 3 given to the axes here are the ones the AddCurve call below refers to.
    graph->AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"Pore size diameter (\u00b5m)"))->linear = 0;
    graph->AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"Cumulative intrusion (mL/g)"));
    graph->AddAxis(GRAPH_AXIS_RIGHT, 3, CStr(u"Log differential intrusion (mL/g)"));
    graph->SetTitle(CStr(u"Pore size distribution"));
    graph->SetSubtitle(CStr(u"Alumina pellets, lot 7"));
    graph->legend.position = LEGEND_RIGHT;
    const COLORREF colours[] = {RGB(0, 0, 200), RGB(200, 0, 0), RGB(0, 140, 0), RGB(160, 0, 160),
                                RGB(0, 120, 160)};
    // At least two points are made, since the diameter formula divides by n - 1.
    const int n = std::max(2, options.points);
    for (int k = 0; k < options.curves; ++k) {
        std::vector<double> diameter;
        std::vector<double> volume;
        std::vector<double> differential;
        for (int i = 0; i < n; ++i) {
            // Falls evenly on a logarithmic scale over five decades, from 300 at the first point
            // to 0.003 at the last.
            const double d = 300.0 * std::pow(10.0, -5.0 * i / (n - 1));
            // Separates the curves: each is 15 percent of the base higher than the one before,
            // with its step at a larger diameter.
            const double shift = 1.0 + 0.15 * k;
            diameter.push_back(d);
            // An S-shaped step that reaches half its height at d = 0.05 * shift; for the first
            // curve that is 0.225 of 0.45.
            volume.push_back(0.45 * shift / (1.0 + std::pow(d / (0.05 * shift), 1.5)));
            // A bell over the logarithm of the diameter, peaking at 0.6 where the volume step is
            // centred and down to about 0.08 a decade away.
            differential.push_back(0.6 * std::exp(-std::pow(std::log10(d / (0.05 * shift)), 2) * 2.0));
        }
        const bool histogram = k == 0 && options.histogram;
        // The number is a single digit, so it starts again after 9: the tenth curve is "Cumulative
        // 1", which differs from a first histogram curve only by its prefix.
        const std::u16string name = (histogram ? u"Log differential " : u"Cumulative ") +
                                    std::u16string(1, static_cast<char16_t>(u'1' + k % 9));
        // Every curve gets its own pair of columns. C++ does not fix the order in which the two
        // arguments are evaluated, so do not rely on which column has the lower id.
        CRSGraphCurveData* curve = graph->AddCurve(CStr(name), OwnedNumbers(owned, diameter), 1,
                                                   OwnedNumbers(owned, histogram ? differential : volume),
                                                   histogram ? 3 : 2, nullptr, 0);
        curve->SetColor(colours[k % 5]);
        curve->SetMarkerColor(colours[k % 5]);
        curve->SetMarker(static_cast<BYTE>(k % 9));
        if (histogram) {
            curve->SetGraphType(GRAPH_HISTOGRAM);
            curve->SetDefaultFill(0);
            curve->SetFill(HS_BDIAGONAL);
            continue;
        }
        // Without a histogram the cycle starts at the smoothed line; with one, curve 0 has already
        // left the loop body and the first line drawn has markers.
        const int kind = k % 3;
        curve->SetGraphType(kind == 1 ? GRAPH_LINE_POINTS : GRAPH_LINE);
        curve->SetStyleFlag(kind == 0 ? 1 : 0);
        // Labels need at least two curves. Curve 1 is never the histogram, so the continue above
        // cannot skip it.
        if (options.labels && k == 1) {
            owned.push_back(std::make_unique<CDataSetColumn>(static_cast<int>(owned.size()) + 1000));
            for (int i = 0; i < n; ++i) {
                char text[32] = "";
                // Picks points 5, 15, 25 and so on. Other points still get an empty string, which
                // keeps label row i beside point i. With 40 points, the first label is 68.6.
                if (i % 10 == 5)
                    std::snprintf(text, sizeof text, "%.3g", diameter[static_cast<std::size_t>(i)]);
                owned.back()->AppendString(
                    CStr(std::u16string(text, text + std::char_traits<char>::length(text))));
            }
            curve->SetColumn(CURVE_SLOT_LABELS, owned.back().get(), 0);
            curve->pointLabelPosition = 2;
        }
    }
}

inline STableColumnInfo* AddNumbers(CReportTableData* table,
                                    std::vector<std::unique_ptr<CDataSetColumn>>& owned,
                                    const char16_t* caption, const std::vector<double>& values, DWORD width) {
    // The table takes the plain pointer while this function still owns the column; moving it into
    // the vector at the end changes the owner, not the address.
    auto column = std::make_unique<CDataSetColumn>(static_cast<int>(owned.size()));
    column->AppendNumbers(values.data(), static_cast<int>(values.size()));
    STableColumnInfo* info = table->AddColumn(table->GetColumnCount(), CStr(caption), column.get());
    info->displayWidth = width;
    info->textWidth = 8;
    info->precision = 3;
    owned.push_back(std::move(column));
    return info;
}

// The items in order, each anchored 12 hundredths below the one before.
inline void Build(CReportTypeData& type, std::vector<std::unique_ptr<CDataSetColumn>>& owned,
                  const std::string& logoPath, const SOptions& options) {
    CReportHeaderData* header = type.AddHeader();
    header->SetTitle(CStr(u"Mercury Intrusion Report"));
    header->SetTable1Column1(CStr(u"Sample: Alumina pellets, lot 7"));
    header->SetTable1Column3Number(1);
    header->GetImage()->LoadFile(CStr(std::u16string(logoPath.begin(), logoPath.end())));

    CReportDataItemBase* previous = nullptr;
    int top = 10;
    // Sets the rectangle and, except for the first item, anchors it with the same gap of 12 that
    // top advances by, so both placements agree. A graph of 450 at top 10 ends at 460 and the next
    // item starts at 472.
    const auto place = [&](CReportDataItemBase* item, int height) {
        item->SetRect(CRect(75, top, 775, top + height), false);
        if (previous)
            item->AnchorTo(previous, 12);
        top += height + 12;
        previous = item;
    };
    int tablesMade = 0;
    int textsMade = 0;
    int picturesMade = 0;
    int graphsMade = 0;
    // Each round adds at most one item of each kind, in the order graph, text, table, picture. The
    // default counts give text, table, picture, text, table. Kinds with a count of zero are passed
    // over.
    while (tablesMade < options.tables || textsMade < options.textItems || picturesMade < options.pictures ||
           graphsMade < options.graphs) {
        if (graphsMade < options.graphs) {
            CReportGraphData* graph = type.AddGraph();
            SGraphOptions graphOptions;
            graphOptions.curves = options.graphCurves;
            graphOptions.points = options.graphPoints;
            FillPoreSizeGraph(graph, owned, graphOptions);
            place(graph, 450);
            ++graphsMade;
        }
        if (textsMade < options.textItems) {
            CReportTextData* text = type.AddText();
            // The degree sign is written as the RTF escape \'b0, so the string is plain ASCII and
            // can be widened character by character below.
            const std::string rtf =
                "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue160;}"
                "\\f0\\fs20 {\\b Note " +
                std::to_string(textsMade + 1) +
                ":} intrusion from {\\i 1.5} to {\\cf1 60000 psia}; "
                "contact angle 130\\'b0.\\par Penetrometer 5 cc bulb, 1.131 cc stem.}";
            text->SetRichText(CStr(std::u16string(rtf.begin(), rtf.end())));
            place(text, 60);
            ++textsMade;
        }
        if (tablesMade < options.tables) {
            CReportTableData* table = type.AddTable();
            const std::string title = "Intrusion data " + std::to_string(tablesMade + 1);
            table->SetTitle(CStr(std::u16string(title.begin(), title.end())));
            std::vector<double> pressure;
            std::vector<double> diameter;
            std::vector<double> volume;
            for (int i = 0; i < options.rowsPerTable; ++i) {
                // Rises from 0.5 to 50000 in equal ratios. The lower bound of 1 keeps a table of a
                // single row from dividing by zero.
                const double p = 0.5 * std::pow(10.0, 5.0 * i / std::max(1, options.rowsPerTable - 1));
                pressure.push_back(p);
                // Diameter is inversely proportional to pressure, so it falls from 360 to 0.0036
                // while the volume below climbs towards 0.4.
                diameter.push_back(180.0 / p);
                volume.push_back(0.4 * (1.0 - std::exp(-p / 2000.0)));
            }
            // Side by side, two blocks of three columns fit the item's width.
            const bool sideBySide = tablesMade == 0 && options.sideBySideFirstTable;
            // Six columns of 110 take 660 of the item's 700; at 150 they would need 900.
            const DWORD width = sideBySide ? 110 : 150;
            AddNumbers(table, owned, u"Pressure\n(psia)", pressure, width)->formatKind =
                TABLE_FORMAT_EXPONENT;
            AddNumbers(table, owned, u"Pore diameter\n(\u00b5m)", diameter, width);
            AddNumbers(table, owned, u"Cumulative\nvolume (mL/g)", volume, width);
            table->SetSideBySide(sideBySide);
            place(table, 100);
            ++tablesMade;
        }
        if (picturesMade < options.pictures) {
            auto* image = new CReportImageData;
            // The digit starts again at 1 with the tenth picture, so names repeat beyond nine.
            image->SetName(
                CStr(u"Picture " + std::u16string(1, static_cast<char16_t>(u'1' + picturesMade % 9))));
            image->LoadFile(CStr(std::u16string(logoPath.begin(), logoPath.end())));
            type.InsertItem(image, image->GetName(), true);
            place(image, 150);
            ++picturesMade;
        }
    }
}

} // namespace NSampleReport
