#pragma once
// The full penetrometer editor: the penetrometer file to load the properties from (101), the
// constant, assembly mass, bulb and stem volumes and head pressure, and the blank correction. It
// opens on a stand-alone penetrometer file and, as a page beside the form, on a sample's
// penetrometer. When a run has read the properties again from the file it shows them again; while
// a run holds them it shows them read-only and says why.
#include "forms/editors/MMIEditor.h"

class CBlankSmpSubEditor;
class CContainer;
class CFileSpec;
class CT2PenetrometerProp;

class CPenPropEditor : public CMMIEditor {
public:
    static constexpr UINT kTemplate = 19017;
    static constexpr int kFileCombo = 101;
    static constexpr int kHeldText = 118;

    CPenPropEditor(UINT templateId, CT2PenetrometerProp* properties, CContainer* container);
    ~CPenPropEditor() override;

    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    void RefreshAll() override;

    // A good file refreshes every page of the window and marks the editor modified; a bad one
    // leaves the properties as they were and reports the file.
    bool LoadFromFile(const CFileSpec& spec);

    CT2PenetrometerProp* GetProperties() const { return m_properties; }
    CBlankSmpSubEditor* GetBlankEditor() const { return m_blank; }
    const CHubKey& GetPropertiesKey() const { return m_propertiesKey; }

private:
    // While a run holds the properties, every field is disabled and static 118 says why; when the
    // run lets go, the fields are enabled again as the blank correction's rules have them.
    void ShowHeldByRun();

    CT2PenetrometerProp* m_properties;
    CBlankSmpSubEditor* m_blank = nullptr;
    // The key under which the properties of this file announce that they were read again.
    CHubKey m_propertiesKey;
    bool m_shownHeld = false;
};
