#pragma once
// Independent readers of the XLS workbooks the program writes: xlrd reads the cells, olefile lists
// the compound file's streams and LibreOffice converts workbooks to CSV. Each runs as a separate
// process over a Python script or the office program; a test asks Have...() first and skips with a
// clear message when the reader is not installed (the test command installs them).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace NXlsReaders {

using Value = std::variant<double, std::u16string>;

struct SWorkbook {
    bool ok = false;
    std::string error;
    std::vector<std::string> sheets;
    int rows = 0;
    int columns = 0;
    std::map<std::pair<int, int>, Value> cells; // (row, column); empty cells left out
};

struct SStream {
    std::string name;
    std::uint64_t size = 0;
};

inline std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline int Run(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    return ::pclose(pipe);
}

// Debian's own interpreter, where the readers are installed, before any other on the path.
inline std::string Python() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

inline bool HavePythonModule(const std::string& module) {
    std::string out;
    return Run(Python() + " -c " + Quoted("import " + module) + " 2>/dev/null", out) == 0;
}
inline bool HaveXlrd() {
    return HavePythonModule("xlrd");
}
inline bool HaveOlefile() {
    return HavePythonModule("olefile");
}
inline bool HaveSoffice() {
    std::string out;
    return Run("command -v soffice >/dev/null 2>&1", out) == 0;
}

inline std::string RunPython(const std::string& script, const std::string& argument, int& status) {
    const auto scriptPath = std::filesystem::temp_directory_path() /
                            ("hgporo-xls-" + std::to_string(::getpid()) + "-" +
                             std::to_string(reinterpret_cast<std::uintptr_t>(&script)) + ".py");
    std::ofstream(scriptPath) << script;
    std::string out;
    status = Run(Python() + " " + Quoted(scriptPath.string()) + " " + Quoted(argument) + " 2>&1", out);
    std::filesystem::remove(scriptPath);
    return out;
}

inline std::u16string FromUtf16Hex(const std::string& hex) {
    std::u16string text;
    for (std::size_t i = 0; i + 3 < hex.size(); i += 4) {
        const auto lo = std::stoi(hex.substr(i, 2), nullptr, 16);
        const auto hi = std::stoi(hex.substr(i + 2, 2), nullptr, 16);
        text += static_cast<char16_t>(lo | (hi << 8));
    }
    return text;
}

// Every cell of the first sheet as xlrd reads it: numbers exactly (as hexadecimal floats), texts
// as UTF-16. Lines: "S name", "D rows columns", "N row column hexfloat", "T row column utf16hex".
inline SWorkbook ReadWithXlrd(const std::string& path) {
    static const std::string kScript = R"(import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], ragged_rows=True)
for s in book.sheets():
    print("S", s.name.encode("utf-16-le").hex())
sheet = book.sheet_by_index(0)
print("D", sheet.nrows, sheet.ncols)
for r in range(sheet.nrows):
    for c in range(sheet.row_len(r)):
        cell = sheet.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_NUMBER:
            print("N", r, c, float(cell.value).hex())
        elif cell.ctype == xlrd.XL_CELL_TEXT:
            print("T", r, c, cell.value.encode("utf-16-le").hex() or "-")
        elif cell.ctype not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
            print("X", r, c, cell.ctype)
print("OK")
)";
    SWorkbook book;
    int status = 0;
    const std::string out = RunPython(kScript, path, status);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        int row = 0;
        int column = 0;
        std::string payload;
        if (kind == "S") {
            in >> payload;
            const std::u16string name = FromUtf16Hex(payload);
            book.sheets.emplace_back(name.begin(), name.end());
        } else if (kind == "D") {
            in >> book.rows >> book.columns;
        } else if (kind == "N" && (in >> row >> column >> payload)) {
            book.cells[{row, column}] = std::strtod(payload.c_str(), nullptr);
        } else if (kind == "T" && (in >> row >> column >> payload)) {
            book.cells[{row, column}] = payload == "-" ? std::u16string() : FromUtf16Hex(payload);
        } else if (kind == "OK") {
            book.ok = status == 0;
        } else {
            book.error += line + "\n";
        }
    }
    if (!book.ok)
        book.error = out;
    return book;
}

// The streams of a compound file as olefile lists them, with their sizes; empty when it cannot
// open the file.
inline std::vector<SStream> ListStreams(const std::string& path, std::string& error) {
    static const std::string kScript = R"(import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
for entry in ole.listdir(streams=True, storages=False):
    name = "/".join(entry)
    print(ole.get_size(name), name)
    assert len(ole.openstream(name).read()) == ole.get_size(name)
)";
    int status = 0;
    const std::string out = RunPython(kScript, path, status);
    std::vector<SStream> streams;
    if (status != 0) {
        error = out;
        return streams;
    }
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        SStream stream;
        std::istringstream in(line);
        in >> stream.size;
        std::getline(in >> std::ws, stream.name);
        streams.push_back(stream);
    }
    return streams;
}

// Converts the workbooks to UTF-8 CSV files in outFolder in one LibreOffice call, with a profile
// folder of its own so that parallel runs never share one. Answers the program's output.
inline std::string ConvertToCsv(const std::vector<std::string>& paths, const std::string& outFolder,
                                int& status) {
    const std::string profile = outFolder + "/lo-profile";
    std::string command = "soffice -env:UserInstallation=file://" + profile + " --headless --convert-to " +
                          Quoted("csv:Text - txt - csv (StarCalc):44,34,76,1") + " --outdir " +
                          Quoted(outFolder);
    for (const auto& path : paths)
        command += " " + Quoted(path);
    std::string out;
    status = Run("HOME=" + Quoted(outFolder) + " timeout 300 " + command + " 2>&1", out);
    return out;
}

} // namespace NXlsReaders
