#pragma once
// The base of every concrete document editor: an editor page that takes part in the change hub on
// its file, and whose fields can be disabled by a mode mask while the file is busy elsewhere.
#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFileLinks.h"
#include "forms/editors/Editor.h"
#include "forms/editors/NotifyMMI.h"

#include <vector>

class CBaseRequest;
class CMMField;
class Hub;

class CMMIEditor : public Editor {
public:
    // Registers on the file key in mode 1 unless the spec is the null spec; a refusal leaves the
    // key empty and the editor working without notices.
    CMMIEditor(UINT templateId, CContainer* container, CDataContainer* data, Hub* hub, const CFileSpec& spec,
               const RECT& rect = RECT{});
    ~CMMIEditor() override;

    void AddModeField(CMMField* field, WORD mask) override;
    // Disables every listed field whose mask shares a bit with mask; the others are enabled unless
    // leaveOthers is set.
    void ApplyModeMask(WORD mask, bool leaveOthers);

    virtual void OnRefreshRequest() {}
    virtual void OnNotify(const CHubKey& key, CBaseRequest& event);
    virtual int OnQuery(const CHubKey& key, CBaseRequest& request);

    const CHubKey& GetFileKey() const { return m_fileKey; }
    CBaseMMI& GetHubClient() { return m_hubClient; }

private:
    struct SModeField {
        CMMField* field;
        WORD mask;
    };

    CHubKey m_fileKey;
    std::vector<SModeField> m_modeFields;
    NotifyMMI<CMMIEditor> m_hubClient;
};
