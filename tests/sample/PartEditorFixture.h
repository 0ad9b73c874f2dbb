#pragma once
// The penetrometer and material editors over a fresh program folder: stand-alone penetrometer and
// material files opened for editing in their own frames, and a host form standing for the sample
// forms, with the novice sub-editors and the blank-correction combo on the parts of a document
// whose file holds them.
#include "MeasuredTestSupport.h"
#include "conditions/CondEditorFixture.h"

#include "core/storage/SubsetFile.h"
#include "forms/editors/ContainerDocuments.h"
#include "forms/views/MMViewFrame.h"
#include "sample/document/SampleEditorFrames.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/material/editors/MaterialEditor.h"
#include "sample/material/editors/NoviceMaterialEditor.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/measured/editors/BlankCorrectionCombo.h"
#include "sample/measured/editors/BlankSmpSubEditor.h"
#include "sample/measured/editors/NovicePenPropSubEditor.h"
#include "sample/measured/editors/PenPropEditor.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace NPartEditorTest {

using namespace NCondEditorTest;

inline constexpr UINT kHostTemplate = 30970;
inline constexpr int kHostPenCombo = 1107;
inline constexpr int kHostPenMass = 1102;
inline constexpr int kHostMaterialCombo = 1105;

class CPartsDoc;

// The sample forms as far as the sub-editors see them: a page with the penetrometer combo, mass,
// editor button and correction text, the material combo and editor button, and the blank
// correction combo.
class CHostPage : public CMMIEditor {
public:
    CHostPage(CContainer* container, CPartsDoc* doc);

    CNovicePenPropSubEditor* pen = nullptr;
    CNoviceMaterialEditor* material = nullptr;
    CBlankCorrectionCombo* blankCombo = nullptr;
};

// A document of its own file holding a penetrometer and a material as its parts.
class CPartsDoc : public CCoordSubset {
public:
    CPartsDoc(Hub* hub, const CFileSpec& spec, int mode) : CCoordSubset(hub, spec, mode, 1) {
        BindNoRead();
        pen = std::make_unique<CT2PenetrometerProp>(this);
        material = std::make_unique<CT2MaterialProp>(this);
    }
    ~CPartsDoc() override {
        material.reset();
        pen.reset();
    }

    WORD GetSubsetType() const override { return kFillerType; }
    void Clear() override {}
    std::size_t GetSize() const override { return 1; }
    bool OpenAlternateEditor(HWND parent) override {
        auto* container = dynamic_cast<CContainer*>(parent);
        if (!container)
            return false;
        page = new CHostPage(container, this);
        return true;
    }

    std::unique_ptr<CT2PenetrometerProp> pen;
    std::unique_ptr<CT2MaterialProp> material;
    CHostPage* page = nullptr;
};

inline CHostPage::CHostPage(CContainer* container, CPartsDoc* doc)
    : CMMIEditor(kHostTemplate, container, doc, doc->GetHub(), doc->GetFileSpec()) {
    pen = CreateNovicePenPropSubEditor(doc->pen.get(), this, kHostPenCombo, kHostPenMass);
    material = new CNoviceMaterialEditor(this, doc->material.get(), kHostMaterialCombo);
    blankCombo = new CBlankCorrectionCombo(doc->pen.get());
    AddField(blankCombo);
    AttachFields();
    RefreshAll();
}

class CPartEditorFixture : public CCondEditorFixture {
protected:
    CPartEditorFixture() {
        catalogue.RegisterAppName(kPenetrometerFileType, Text("T410"));
        catalogue.RegisterAppName(kMaterialPropType, Text("T410"));
    }

    void WritePen(const std::string& name, const std::function<void(CT2PenetrometerProp&)>& change = {}) {
        CT2PenetrometerProp pen(&catalogue, Spec(name), HUB_EXCLUSIVE);
        if (change)
            change(pen);
        ASSERT_TRUE(pen.WriteToFile(CFileSpec::NullSpec()));
    }
    void WriteMaterial(const std::string& name, const std::function<void(CT2MaterialProp&)>& change = {}) {
        CT2MaterialProp material(&catalogue, Spec(name), HUB_EXCLUSIVE);
        if (change)
            change(material);
        ASSERT_TRUE(material.WriteToFile(CFileSpec::NullSpec()));
    }
    // A file of the type whose one subset cannot be read.
    void WriteDamaged(const std::string& name, WORD type) {
        MakeFile(name, {{type, std::string("\x05\x01garbage", 9)}});
    }

    // The document open for editing in a frame of its own that owns it; its first page.
    CContainer* OpenFrame(CCoordSubset* doc, bool readOnly) {
        CContainer* container = Show(doc, CRect(0, 0, 900, 700), readOnly);
        if (container)
            page = container->GetCurrentPage();
        return container;
    }
    CContainer* OpenPen(const std::string& name, bool readOnly = false) {
        pen = new CT2PenetrometerProp(&catalogue, Spec(name), HUB_EDIT_WRITE);
        return OpenFrame(pen, readOnly);
    }
    CContainer* OpenMaterial(const std::string& name, bool readOnly = false) {
        material = new CT2MaterialProp(&catalogue, Spec(name), HUB_EDIT_WRITE);
        return OpenFrame(material, readOnly);
    }
    CContainer* OpenHost(bool readOnly = false) {
        MakeFile("host.smp", {{kFillerType, ""}}, {{1, "V01.00"}});
        parts = new CPartsDoc(&catalogue, Spec("host.smp"), HUB_EDIT_WRITE);
        CContainer* container = OpenFrame(parts, readOnly);
        host = parts->page;
        return container;
    }

    void EditAndSave(CCoordSubset& document, const std::function<void(CContainer&)>& edit) {
        CContainer* window = document.OpenEditorFrame();
        ASSERT_NE(window, nullptr);
        NPlatform::ActivateForTest(window);
        NPlatform::ProcessUiEvents();
        page = window->GetCurrentPage();
        edit(*window);
        EXPECT_TRUE(window->IsModified());
        EXPECT_EQ(window->Save(false), 1);
        window->DestroyWindow();
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }

    CWnd* PageControl(int id) { return page ? page->GetDlgItem(id) : nullptr; }
    bool PageEnabled(int id) {
        CWnd* control = PageControl(id);
        return control && control->IsWindowEnabled();
    }
    // Every control of the page is disabled, and stays so when the page and its window refresh.
    void ExpectPageDisabledThroughRefresh(CContainer& window, const std::vector<int>& controls) {
        for (int id : controls)
            EXPECT_FALSE(PageEnabled(id)) << id;
        page->RefreshAll();
        window.RefreshAll();
        for (int id : controls)
            EXPECT_FALSE(PageEnabled(id)) << "after a refresh: " << id;
    }
    bool PageChecked(int id) {
        auto* button = dynamic_cast<CButton*>(PageControl(id));
        return button && button->GetCheck() == BST_CHECKED;
    }
    void ClickOnPage(int id) {
        NPlatform::SimulateClick(PageControl(id));
        NPlatform::ProcessUiEvents();
    }
    // Picks the browse entry of a file combo of the page, the file dialog answering with the file.
    void BrowseInCombo(Editor& form, int comboId, const std::string& file) {
        fileRunner.Choose({Text(PathOf(file)).Value()});
        FocusControl(form, comboId);
        NPlatform::SimulateKey(VK_END);
        NPlatform::ProcessUiEvents();
    }
    bool SawFileNamed(const std::string& name) const {
        for (const auto& shown : answers.shown) {
            if (shown.second.Find(Text(name)) >= 0)
                return true;
        }
        return false;
    }
    static std::string StreamOf(CDataContainer& data) {
        std::ostringstream os(std::ios::binary);
        data.Write(os);
        return os.str();
    }
    static std::u16string Trim(std::u16string text) { return NCondEditorTest::Trimmed(std::move(text)); }
    // Opens a stand-alone document in the window the running program gives it, lets the test edit its
    // current page, and saves through the window; the program's window factories are restored after.
    void EditInOwnWindowAndSave(std::unique_ptr<CCoordSubset> document,
                                const std::function<void(CContainer&)>& edit) {
        const CCoordSubset::EditorFrameFactory previousFactory = CCoordSubset::SetEditorFrameFactory(nullptr);
        IContainerDocuments* previousDocuments = GetContainerDocuments();
        InstallDocumentEditorFrames();
        EditAndSave(*document, edit);
        document.reset();
        CCoordSubset::SetEditorFrameFactory(previousFactory);
        SetContainerDocuments(previousDocuments);
    }
    CStr FileAttribute(const std::string& name, WORD id) {
        CSubsetFile file(nullptr, Spec(name), CHubKey{}, 3);
        return file.GetAttribute(id);
    }

    CT2PenetrometerProp* pen = nullptr;
    CT2MaterialProp* material = nullptr;
    CPartsDoc* parts = nullptr;
    CHostPage* host = nullptr;
    Editor* page = nullptr;
};

} // namespace NPartEditorTest
