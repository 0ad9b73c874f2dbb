#pragma once
// What an independent reader (poppler's pdfinfo, pdftotext, pdffonts and pdftoppm) finds in a
// PDF file. Tests skip when the tools are absent; the test command installs them.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace NPdfReader {

inline bool Available() {
    return std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1 && "
                       "command -v pdffonts >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") == 0;
}

// The standard output of a command; exitCode gets its exit status.
inline std::string Run(const std::string& command, int* exitCode = nullptr) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (exitCode)
        *exitCode = status;
    return out;
}

inline std::string Quoted(const std::string& path) {
    std::string quoted = "'";
    for (char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// pdfinfo's output; empty when it cannot read the file.
inline std::string Info(const std::string& path) {
    int status = 0;
    const std::string out = Run("pdfinfo " + Quoted(path) + " 2>/dev/null", &status);
    return status == 0 ? out : std::string();
}

// The value of one "Name:   value" line of pdfinfo.
inline std::string InfoField(const std::string& info, const std::string& name) {
    const std::size_t at = info.find(name + ":");
    if (at == std::string::npos)
        return {};
    std::size_t start = at + name.size() + 1;
    while (start < info.size() && info[start] == ' ')
        ++start;
    const std::size_t end = info.find('\n', start);
    return info.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

inline int Pages(const std::string& path) {
    const std::string pages = InfoField(Info(path), "Pages");
    return pages.empty() ? -1 : std::atoi(pages.c_str());
}

// The text of one page (1 for the first), in reading order.
inline std::string PageText(const std::string& path, int page) {
    const std::string p = std::to_string(page);
    return Run("pdftotext -f " + p + " -l " + p + " -layout " + Quoted(path) + " - 2>/dev/null");
}

// The font rows of pdffonts (after its two heading lines).
inline std::vector<std::string> Fonts(const std::string& path) {
    const std::string out = Run("pdffonts " + Quoted(path) + " 2>/dev/null");
    std::vector<std::string> rows;
    std::size_t start = 0;
    int line = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        if (line++ >= 2 && end > start)
            rows.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return rows;
}

// Whether pdffonts marks the row's font embedded: its "emb" column (after the name, type and
// encoding columns of 36, 17 and 16 characters) reads "yes".
inline bool FontEmbedded(const std::string& row) {
    constexpr std::size_t kEmbColumn = 36 + 1 + 17 + 1 + 16 + 1;
    return row.size() >= kEmbColumn + 3 && row.compare(kEmbColumn, 3, "yes") == 0;
}

// Renders one page into prefix.png at the resolution; the PNG's path, empty on failure.
inline std::string PageToPng(const std::string& path, int page, const std::string& prefix, int dpi = 96) {
    const std::string p = std::to_string(page);
    int status = 0;
    Run("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + p + " -l " + p + " " + Quoted(path) +
            " " + Quoted(prefix) + " 2>/dev/null",
        &status);
    return status == 0 ? prefix + ".png" : std::string();
}

} // namespace NPdfReader
