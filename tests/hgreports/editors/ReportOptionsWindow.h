#pragma once
// A stand-alone report-options file written by the test and open in its own window, with the
// report list the program really makes; for the pages the report-options page opens.
#include "sample/conditions/CondEditorFixture.h"

#include "forms/editors/Container.h"
#include "hgreports/lists/ReportListData.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/ReportOptsEditor.h"

#include <functional>

class CReportOptionsWindowFixture : public NCondEditorTest::CCondEditorFixture {
protected:
    CReportOptionsWindowFixture() {
        previousFactory = CT2ReportOptions::SetReportListFactory(&MakeCurrentReportListData);
        catalogue.RegisterAppName(kReportOptionsType, NCondEditorTest::Text("T410"));
    }
    ~CReportOptionsWindowFixture() override { CT2ReportOptions::SetReportListFactory(previousFactory); }

    // Writes "a.rpo" (changed first by change) and opens it in its window.
    void OpenWindow(const std::function<void(CT2ReportOptions&)>& change = {}, bool readOnly = false) {
        {
            CT2ReportOptions written(&catalogue, Spec("a.rpo"), HUB_EXCLUSIVE);
            if (change)
                change(written);
            ASSERT_TRUE(written.WriteToFile(CFileSpec::NullSpec()));
        }
        options = new CT2ReportOptions(&catalogue, Spec("a.rpo"), HUB_EDIT_WRITE);
        container = new CContainer(options, true);
        container->SetReadOnly(readOnly);
        opened.push_back(container);
        ASSERT_TRUE(container->Create(CRect(0, 0, 760, 480)));
        container->ActivateFrame();
        NPlatform::ActivateForTest(container);
        NPlatform::ProcessUiEvents();
        page = dynamic_cast<CReportOptsEditor*>(container->GetCurrentPage());
        ASSERT_NE(page, nullptr);
    }

    void Press(CWnd& form, int id) {
        NPlatform::SimulateClick(form.GetDlgItem(id));
        NPlatform::ProcessUiEvents();
    }
    // The page of the template in its child frame, or null.
    template <class T> T* ChildPage(int templateId) {
        const int index = container->FindChildContainer(templateId);
        CContainer* child = index >= 0 ? container->GetChildContainer(index) : nullptr;
        return child ? dynamic_cast<T*>(child->FindPageByTemplate(templateId)) : nullptr;
    }

    CT2ReportOptions::ReportListFactory previousFactory = nullptr;
    CT2ReportOptions* options = nullptr;
    CContainer* container = nullptr;
    CReportOptsEditor* page = nullptr;
};
