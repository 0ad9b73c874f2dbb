// Document editors and the container frames that hold them: the editor transaction, hub
// clients, sub-pages, the page chooser and the tab panel.
#pragma once
// A hub request that carries a 16-bit answer code, and an array of 32-bit codes: editors send
// it to learn in which modes the rest of the system holds their file, and receive it as a notice
// of a new mode mask.
#include "core/catalogue/BaseRequest.h"

#include <algorithm>
#include <vector>

enum ECodeRequest : DWORD {
    CODE_REQUEST_SUB_KIND = 4,
    CODE_REQUEST_MODE_MASK = 10, // request kind: the code is a mode mask for the editors
    CODE_REQUEST_REPORT = 5,     // request kind: the code tells which report pages exist
};

class CodeRequest : public CBaseRequest {
public:
    CodeRequest(int count, DWORD kind)
        : CBaseRequest(kind, 1, CODE_REQUEST_SUB_KIND), m_codes(count > 0 ? count : 0) {}

    WORD GetCode() const { return m_code; }
    void SetCode(WORD code) { m_code = code; }
    std::vector<DWORD>& GetCodes() { return m_codes; }

    // Stores the value word and the first `count` codes; a count beyond what the request holds
    // is cut to its capacity, so an answer can never write past the array.
    void SetCodes(WORD value, int count, const DWORD* codes) {
        m_code = value;
        m_count = codes ? std::clamp(count, 0, static_cast<int>(m_codes.size())) : 0;
        std::copy_n(codes, m_count, m_codes.begin());
    }
    // How many of the codes are in use (0 until SetCodes).
    int GetCount() const { return m_count; }

private:
    WORD m_code = 0;
    int m_count = 0;
    std::vector<DWORD> m_codes;
};

// The request's 16-bit code when it is a code request of that kind; nothing otherwise.
inline const CodeRequest* AsCodeRequest(const CBaseRequest& request, DWORD kind) {
    if (request.GetSubKind() != CODE_REQUEST_SUB_KIND || request.GetKind() != kind)
        return nullptr;
    return dynamic_cast<const CodeRequest*>(&request);
}
