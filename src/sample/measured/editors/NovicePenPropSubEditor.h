#pragma once
// The penetrometer in a sample's basic and information forms: the combo of penetrometer files
// (control given by the host), the penetrometer's assembly mass (control given by the host; 106
// with label 107 and unit 108 when the host gives 0), and where the host's template has them,
// button 1108 that opens the full penetrometer editor as a page of the host's window and static
// 1101 that names the blank correction. While the full editor is open, the combo and the mass
// field are disabled: the two would otherwise edit the same properties at once. When the
// penetrometer file the sample follows is written (a calibration stored its volume), a sample
// still to be analysed takes the file again, as if the operator had chosen it anew. The sample
// follows the file chosen in its window (by path), else the one file its penetrometer's name names;
// when copies bear the name alike it follows none of them until one is chosen, and a file it does
// not follow (a copy calibrated on its own) never changes it, whatever the order of the Stores.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "forms/editors/NestedEditorPage.h"
#include "forms/editors/SubEditor.h"

#include "platform/runtime/WinTypes.h"
#include <memory>

class CBaseMMI;
class CContainer;
class CPenetrometerWritten;
class CFileSpec;
class CPenPropEditor;
class CT2PenetrometerProp;
class Editor;
struct zEvent;

class CNovicePenPropSubEditor : public CSubEditor {
public:
    static constexpr int kEditButton = 1108;
    static constexpr int kCorrectionText = 1101;
    static constexpr int kDefaultMass = 106;

    CNovicePenPropSubEditor(CT2PenetrometerProp* properties, Editor* host, int comboId, int massId);
    ~CNovicePenPropSubEditor() override;

    void Refresh() override;
    // A good file refreshes the host's window and marks the host modified; a bad one leaves the
    // properties as they were and reports the file.
    bool LoadFromFile(const CFileSpec& spec);
    // Opens the full editor beside the host, or brings it forward when it is open.
    void OpenFullEditor();
    CPenPropEditor* GetFullEditor() const;
    int GetComboId() const { return m_comboId; }
    int GetMassId() const { return m_massId; }
    // A penetrometer file was written: the sample takes it when it is the file the sample follows,
    // the sample still awaits its run and its window lets the operator choose the penetrometer.
    void OnPenetrometerWritten(const CPenetrometerWritten& written);
    // The file the sample follows; an empty spec while none is known.
    const CFileSpec& GetFollowedFile() const { return m_file; }

private:
    INT OnEditClicked(zEvent* event);
    void OnFullEditorGone();
    void EnableOwnFields(bool enable);
    void ShowCorrectionText();
    bool SampleAwaitsItsRun() const;
    // Follows the one penetrometer file that bears the penetrometer's name; none when several do.
    void FollowFileOfName();

    CT2PenetrometerProp* m_properties;
    Editor* m_host;
    int m_comboId;
    int m_massId;
    CNestedEditorPage m_full;
    std::unique_ptr<CBaseMMI> m_writtenWatch;
    CFileSpec m_file;
    // The penetrometer's name m_file was found for, or taken with.
    CStr m_fileName;
    // The fields were last shown disabled because a run held the properties.
    bool m_shownHeld = false;
};

// A new sub-editor on the host, its fields attached and shown; null without properties or host.
CNovicePenPropSubEditor* CreateNovicePenPropSubEditor(CT2PenetrometerProp* properties, Editor* host,
                                                      int comboId, int massId);
