/*
 * Keeps one binary memory stream per request and reuses it for each answer.
 */
#include "core/catalogue/DataRequest.h"

std::iostream& CDataRequest::StartAnswer() {
    if (!m_stream)
        m_stream = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
    m_stream->str(std::string());
    // Replacing the text leaves error flags set, and those would block the next write.
    m_stream->clear();
    m_stream->seekp(0);
    m_stream->seekg(0);
    return *m_stream;
}

std::string CDataRequest::GetAnswer() const {
    return m_stream ? m_stream->str() : std::string();
}
