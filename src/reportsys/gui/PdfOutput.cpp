/*
 * Carries one PDF document from start to file: Load creates the writer, pages are drawn on the
 * canvases it hands out, and Save writes them to the path fixed at construction. Until Load
 * succeeds there is no writer, and the title, canvas, page and save calls do nothing or answer
 * null or false. Page and save failures go through ReportFailure.
 */
#include "reportsys/gui/PdfOutput.h"

#include "core/runtime/UserMessage.h"
#include "core/storage/FileSpec.h"
#include "platform/print/PdfWriter.h"

#include <boost/format.hpp>

namespace {

bool& PdfSwitch() {
    static bool available = true;
    return available;
}

// What message 3005 names: the part of this program that writes PDF files.
constexpr char16_t kWriterName[] = u"the PDF writer of this program";

} // namespace

bool IsPdfAvailable() {
    return PdfSwitch();
}

void SetPdfAvailable(bool available) {
    PdfSwitch() = available;
}

// m_path is declared before m_localPath and so is initialised first; it can take its value only in
// the body.
CPdfOutput::CPdfOutput(const CFileSpec& path) : m_localPath(path.GetLocalPath()) {
    // Messages name the file as this system writes its paths.
    m_path = m_localPath;
}

CPdfOutput::~CPdfOutput() = default;

bool CPdfOutput::Load() {
    if (!IsPdfAvailable()) {
        PostUserMessage(CStr(FormatFromResource(kNotAvailable) % CStr(kWriterName)));
        return false;
    }
    // A second Load replaces the writer and drops the pages drawn so far.
    m_writer = std::make_unique<NPlatform::CPdfWriter>();
    return true;
}

void CPdfOutput::SetTitle(const CStr& title) {
    if (m_writer)
        m_writer->SetTitle(title.Value());
}

CDC* CPdfOutput::GetCanvasDC() const {
    return m_writer ? m_writer->MeasuringCanvas() : nullptr;
}

CDC* CPdfOutput::NewPage() {
    if (!m_writer)
        return nullptr;
    CDC* dc = m_writer->StartPage();
    // With two pages in the writer, the message names page 3.
    if (!dc)
        ReportFailure(kPageFailed, m_writer->PageCount() + 1);
    return dc;
}

void CPdfOutput::ReportFailure(UINT message, int page) const {
    // The page is passed for message 2981 alone, because boost::format throws on an argument too
    // many.
    if (message == kPageFailed)
        PostUserMessage(CStr(FormatFromResource(message) % m_path % page));
    else
        PostUserMessage(CStr(FormatFromResource(message) % m_path));
}

bool CPdfOutput::Save() {
    if (!m_writer)
        return false;
    using ESave = NPlatform::CPdfWriter::ESaveResult;
    switch (m_writer->Save(m_localPath)) {
    case ESave::kSaved:
        PostLogMessage(CStr(FormatFromResource(kWritten) % m_path));
        return true;
    case ESave::kNoPages:
        ReportFailure(kNothingToWrite);
        return false;
    case ESave::kNoTemporary:
        ReportFailure(kNoTemporary);
        return false;
    case ESave::kRenameFailed:
        ReportFailure(kRenameFailed);
        return false;
    case ESave::kWriteFailed:
    // A result not listed above counts as a failed write.
    default:
        ReportFailure(kWriteFailed);
        return false;
    }
}
