#pragma once
// The PDF output of a report: the program's PDF writer behind the canvas the report's pages are
// drawn on, one page after another, and the messages that say how the file fared. The writer is
// built in; a test can switch it off to stand for a program without one.
#include "core/text/Str.h"

#include <memory>

class CDC;
class CFileSpec;

namespace NPlatform {
class CPdfWriter;
}

// Whether PDF files can be written (the save-as type list and the destinations offer PDF then).
bool IsPdfAvailable();
// Tests turn the writer off (false) and on again.
void SetPdfAvailable(bool available);

class CPdfOutput {
public:
    static constexpr int kResolution = 96;
    static constexpr int kCanvasWidth = 797;
    static constexpr int kCanvasHeight = 1123;

    static constexpr UINT kNoTemporary = 2980;
    static constexpr UINT kPageFailed = 2981;
    static constexpr UINT kWriteFailed = 2982;
    static constexpr UINT kRenameFailed = 2983;
    static constexpr UINT kNothingToWrite = 2984;
    static constexpr UINT kBusyPrinting = 2985;
    static constexpr UINT kWritten = 3004;
    static constexpr UINT kNotAvailable = 3005;

    explicit CPdfOutput(const CFileSpec& path);
    ~CPdfOutput();
    CPdfOutput(const CPdfOutput&) = delete;
    CPdfOutput& operator=(const CPdfOutput&) = delete;

    // Starts a document; false (message 3005 shown) when PDF is not available.
    bool Load();
    bool IsLoaded() const { return m_writer != nullptr; }
    void SetTitle(const CStr& title);
    // The canvas for measuring and paginating before any page is drawn.
    CDC* GetCanvasDC() const;
    // The canvas of the next page; null when the page cannot be started (message shown).
    CDC* NewPage();
    // Writes the document under the path: success goes to the log only, a failure is shown.
    bool Save();
    // Shows and logs a failure of this output with the path (and the page for 2981).
    void ReportFailure(UINT message, int page = 0) const;

private:
    CStr m_path;
    std::string m_localPath;
    std::unique_ptr<NPlatform::CPdfWriter> m_writer;
};
