#pragma once
// The hub's data request {1, 1, 1}: a reader asks the other holders of a subset for their unsaved
// copy, and the one that accepts writes itself into the request's memory stream.
#include "core/catalogue/BaseRequest.h"

#include <memory>
#include <sstream>
#include <string>

class CDataRequest : public CBaseRequest {
public:
    CDataRequest() : CBaseRequest(REQUEST_DATA, 1, 1) {}

    bool HasStream() const { return m_stream != nullptr; }
    // The stream, made on first use and emptied, so that what an answering object writes is all it
    // holds: a second answer never leaves the tail of a longer first one behind.
    std::iostream& StartAnswer();
    // What the answering object wrote; empty without a stream.
    std::string GetAnswer() const;

private:
    std::unique_ptr<std::stringstream> m_stream;
};
