#pragma once
// A report type as a lab prints it, for the walkthrough and the benchmark: a header with logo,
// title and sample table, then text notes, tables and pictures stacked one below the other.
// The columns are owned by the caller's vector; the items by the report type.
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportImageData.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace NSampleReport {

// A 64 x 32 BMP of 24 bits per pixel: a blue-to-orange band with a dark frame.
inline std::string LogoBmp() {
    constexpr int kWidth = 64;
    constexpr int kHeight = 32;
    constexpr int kRowBytes = kWidth * 3;
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    bytes += "BM";
    put(14 + 40 + kRowBytes * kHeight, 4);
    put(0, 4);
    put(14 + 40, 4);
    put(40, 4);
    put(kWidth, 4);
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
            const int t = x * 255 / (kWidth - 1);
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
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

struct SOptions {
    int textItems = 2;
    int tables = 2;
    int rowsPerTable = 60;
    int pictures = 1;
    bool sideBySideFirstTable = false;
};

inline STableColumnInfo* AddNumbers(CReportTableData* table,
                                    std::vector<std::unique_ptr<CDataSetColumn>>& owned,
                                    const char16_t* caption, const std::vector<double>& values, DWORD width) {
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
    while (tablesMade < options.tables || textsMade < options.textItems || picturesMade < options.pictures) {
        if (textsMade < options.textItems) {
            CReportTextData* text = type.AddText();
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
                const double p = 0.5 * std::pow(10.0, 5.0 * i / std::max(1, options.rowsPerTable - 1));
                pressure.push_back(p);
                diameter.push_back(180.0 / p);
                volume.push_back(0.4 * (1.0 - std::exp(-p / 2000.0)));
            }
            // Side by side, two blocks of three columns fit the item's width.
            const bool sideBySide = tablesMade == 0 && options.sideBySideFirstTable;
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
