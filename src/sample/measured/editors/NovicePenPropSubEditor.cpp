#include "sample/measured/editors/NovicePenPropSubEditor.h"

#include "core/catalogue/BaseMMI.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/catalogue/Hub.h"
#include "core/storage/FAttrGroup.h"
#include "forms/editors/Container.h"
#include "forms/editors/ContainerShell.h"
#include "forms/editors/Editor.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/files/ComboAddBrowseCtrl.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMViewFrame.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/TextCodec.h"
#include "sample/conditions/editors/CondFileCombo.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/measured/MeasuredStrings.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/measured/editors/PartFileCombo.h"
#include "sample/measured/editors/PenPropEditor.h"
#include <boost/format.hpp>

#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kDefaultMassLabel = 107;
constexpr int kDefaultMassUnit = 108;
constexpr UINT kIdsCorrectionFormat = 19100;

// Hears, for the window's penetrometer part, of every penetrometer file written.
class CPenetrometerWrittenWatch : public CBaseMMI {
public:
    CPenetrometerWrittenWatch(Hub* hub, CNovicePenPropSubEditor& editor) : CBaseMMI(hub), m_editor(editor) {
        if (m_hub)
            m_key = m_hub->Register(this, kPenetrometerFileType, CStr(kPenetrometerWrittenKey), HUB_READ);
    }
    ~CPenetrometerWrittenWatch() override {
        if (m_hub && !m_key.IsEmpty())
            m_hub->Unregister(this, m_key);
    }
    CPenetrometerWrittenWatch(const CPenetrometerWrittenWatch&) = delete;
    CPenetrometerWrittenWatch& operator=(const CPenetrometerWrittenWatch&) = delete;

    void OnNotify(const CHubKey& key, CBaseRequest& event) override {
        if (const auto* written = dynamic_cast<const CPenetrometerWritten*>(&event); written && key == m_key)
            m_editor.OnPenetrometerWritten(*written);
    }

private:
    CNovicePenPropSubEditor& m_editor;
    CHubKey m_key;
};

// The penetrometer files of the folder the combo lists that bear the name. This runs while the
// sample's window is being built, where no question may come up: the folder is walked quietly, and
// a penetrometer file that such a walk left unread among many new documents is read on its own, so
// that no file bearing the name is missed.
std::vector<CFileSpec> PenetrometerFilesNamed(const CStr& name) {
    std::vector<CFileSpec> named;
    CFileSubsystem* files = GetFileSubsystem();
    CFileManager* catalogue = GetFileCatalogue();
    if (!files || !catalogue || name.IsEmpty())
        return named;
    CFileSpec folder;
    folder.SetFolder(files->FindSelectorInfo(kPartFilesSelector).GetFolder());
    const CFileSpec pattern(CStr(u"*.PEN"));
    const auto inFolder = [&folder](const CStr& fileName) {
        CFileSpec file;
        file.SetFolder(folder.GetFolder());
        file.SetFileName(fileName);
        return file;
    };
    std::vector<CatalogRecord> records;
    catalogue->CollectFileData(folder, records, {}, {}, EWalkQuestion::Quiet);
    std::set<std::u16string> listed;
    for (const CatalogRecord& record : records) {
        const CFileSpec file = inFolder(record.fileName);
        if (!file.MatchesPattern(pattern))
            continue;
        listed.insert(record.fileName.Value());
        if (NamesFile(name, file, record.description))
            named.push_back(file);
    }
    std::error_code ec;
    for (const std::string& localName : NPlatform::ListFolder(folder.GetLocalFolder(), ec)) {
        const CFileSpec file = inFolder(CStr(NPlatform::Utf8ToUtf16(localName)));
        if (!file.MatchesPattern(pattern) || listed.contains(file.GetFileName().Value()))
            continue;
        catalogue->RefreshFileData(file);
        if (NamesFile(name, file, catalogue->GetFileAttribute(file, FATTR_DESCRIPTION)))
            named.push_back(file);
    }
    return named;
}

} // namespace

CNovicePenPropSubEditor::CNovicePenPropSubEditor(CT2PenetrometerProp* properties, Editor* host, int comboId,
                                                 int massId)
    : CSubEditor(host), m_properties(properties), m_host(host), m_comboId(comboId),
      m_massId(massId != 0 ? massId : kDefaultMass) {
    AddField(new CPartFileCombo(
        m_comboId, kPartFilesSelector, CStr(u"*.PEN"), [this] { return m_properties->GetText(); },
        [this](const CFileSpec& spec) { return LoadFromFile(spec); }));
    // The host's own mass control has its labels on the host; the full editor's 106 has its own.
    const bool ownLabels = massId == 0;
    AddField(new CMMNumericEditField<double>(m_massId, &m_properties->m_assemblyMass,
                                             ownLabels ? kDefaultMassLabel : 0,
                                             ownLabels ? kDefaultMassUnit : 0));
    auto* edit = new CMMButtonField(kEditButton);
    if (AddField(edit))
        edit->Subscribe(this, &CNovicePenPropSubEditor::OnEditClicked, FIELD_EVENT_CLICK, kEditButton,
                        kEditButton);
    AddField(new CMMStaticField(kCorrectionText));
    m_writtenWatch = std::make_unique<CPenetrometerWrittenWatch>(m_properties->GetHub(), *this);
    FollowFileOfName();
}

CNovicePenPropSubEditor::~CNovicePenPropSubEditor() = default;

CPenPropEditor* CNovicePenPropSubEditor::GetFullEditor() const {
    return static_cast<CPenPropEditor*>(m_full.GetEditor());
}

void CNovicePenPropSubEditor::Refresh() {
    CSubEditor::Refresh();
    ShowCorrectionText();
    // Whatever the host enabled meanwhile: the full editor still edits these properties, or a run
    // holds them. Let go, they are the operator's again.
    const bool held = m_properties->IsWriteProtected();
    if (m_full.IsOpen() || held)
        EnableOwnFields(false);
    else if (m_shownHeld)
        EnableOwnFields(true);
    m_shownHeld = held;
}

void CNovicePenPropSubEditor::ShowCorrectionText() {
    CMMField* text = FindField(kCorrectionText);
    if (!text || !text->GetControl())
        return;
    // While a run holds the properties, the line says why they cannot be changed.
    const CStr shown = m_properties->IsWriteProtected()
                           ? CStr(kIdsPenHeldByRun)
                           : CStr(FormatFromResource(kIdsCorrectionFormat) %
                                  CorrectionTypeText(m_properties->m_correctionType));
    text->GetControl()->SetWindowText(shown.Value());
}

bool CNovicePenPropSubEditor::LoadFromFile(const CFileSpec& spec) {
    if (!LoadSubsetFromFile(*m_properties, spec))
        return false;
    m_file = spec;
    m_fileName = m_properties->GetText();
    RefreshFormWindow(m_host);
    ShowCorrectionText();
    m_host->SetModified(true);
    return true;
}

bool CNovicePenPropSubEditor::SampleAwaitsItsRun() const {
    const CCoordSubset* collected = m_properties->GetParent();
    const auto* sample = collected ? dynamic_cast<const ISampleRunFacts*>(collected->GetParent()) : nullptr;
    return sample && sample->GetSampleStatus() == kStatusNoData;
}

void CNovicePenPropSubEditor::FollowFileOfName() {
    // Copies of one file bear its name alike, and what they hold does not tell which one the sample
    // came from: then the sample follows none of them.
    const std::vector<CFileSpec> named = PenetrometerFilesNamed(m_properties->GetText());
    m_file = named.size() == 1 ? named.front() : CFileSpec();
    m_fileName = m_properties->GetText();
}

void CNovicePenPropSubEditor::OnPenetrometerWritten(const CPenetrometerWritten& written) {
    // An analysed sample keeps the penetrometer it was measured in; a window that does not let
    // the operator choose the penetrometer now is not changed behind the operator's back.
    if (m_full.IsOpen() || !SampleAwaitsItsRun())
        return;
    if (m_file.GetPath().IsEmpty() || m_fileName != m_properties->GetText())
        FollowFileOfName();
    if (m_file.GetPath().IsEmpty() || !(m_file == written.file))
        return;
    CMMField* combo = FindField(m_comboId);
    if (!combo || !combo->GetControl() || !combo->GetControl()->IsWindowEnabled())
        return;
    if (written.volume == m_properties->m_penVolume.GetValue() &&
        written.assemblyMass == m_properties->m_assemblyMass.GetValue())
        return;
    LoadFromFile(written.file);
}

void CNovicePenPropSubEditor::OpenFullEditor() {
    const auto make = [this](CContainer* frame) -> Editor* {
        EnableOwnFields(false);
        return new CPenPropEditor(CPenPropEditor::kTemplate, m_properties, frame);
    };
    m_full.Open(m_host, CPenPropEditor::kTemplate, make, [this] { OnFullEditorGone(); });
}

void CNovicePenPropSubEditor::EnableOwnFields(bool enable) {
    const bool readOnly = IsInReadOnlyWindow(*m_host);
    for (int id : {m_comboId, m_massId, int(kEditButton)}) {
        CMMField* field = FindField(id);
        if (!field || !field->GetControl())
            continue;
        // The button stays usable: it brings the open editor forward.
        const bool on = id == kEditButton ? !readOnly : enable && !readOnly;
        field->Enable(on);
    }
}

INT CNovicePenPropSubEditor::OnEditClicked(zEvent* /*event*/) {
    OpenFullEditor();
    return 1;
}

void CNovicePenPropSubEditor::OnFullEditorGone() {
    // What the full editor changed shows here again.
    for (CMMField* field : GetFields())
        if (field->GetControl()) {
            const BYTE saved = field->firing;
            field->firing = 0;
            field->Refresh();
            field->firing = saved;
        }
    ShowCorrectionText();
    EnableOwnFields(true);
    KeepReadOnly(*m_host);
}

CNovicePenPropSubEditor* CreateNovicePenPropSubEditor(CT2PenetrometerProp* properties, Editor* host,
                                                      int comboId, int massId) {
    if (!properties || !host)
        return nullptr;
    auto* sub = new CNovicePenPropSubEditor(properties, host, comboId, massId);
    host->AttachFields();
    for (CMMField* field : sub->GetFields())
        if (field->GetControl()) {
            const BYTE saved = field->firing;
            field->firing = 0;
            field->Refresh();
            field->firing = saved;
        }
    sub->Refresh();
    return sub;
}
