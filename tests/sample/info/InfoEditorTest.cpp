// The information pages of the sample, default-sample and method windows in the running program:
// the kind of data and its status question, the masses, the numbering fields and the user
// parameters.
#include "tests/sample/document/SampleAppFixture.h"

#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/views/MMFormDialog.h"
#include "reportsys/params/UserParameter.h"
#include "sample/info/HgPoroDefaultMethodEditor.h"
#include "sample/info/HgPoroSampleInfoEditor.h"
#include "sample/info/MassFieldsSubEditor.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/info/UserParameterFields.h"

#include <gtest/gtest.h>

namespace {

using namespace NSampleAppTest;

constexpr UINT kEditDefaultSample = 1033;

class InfoEditorTest : public CSampleAppFixture {
protected:
    // The sample's information page, in the all-pages view of a new sample.
    CHgPoroSampleInfoEditor* SampleInfoPage(CContainer*& window) {
        window = NewSampleWindow();
        if (!window)
            return nullptr;
        window->SelectSubPage(1);
        NPlatform::ProcessUiEvents();
        auto* page = dynamic_cast<CHgPoroSampleInfoEditor*>(
            window->FindPageByTemplate(CHgPoroSampleInfoEditor::kTemplate));
        if (page)
            window->SelectPage(window->GetPageIndex(page), false);
        NPlatform::ProcessUiEvents();
        return page;
    }
};

TEST_F(InfoEditorTest, ChangingTheKindOfDataAsksOnlyForASampleWithData) {
    CContainer* window = nullptr;
    CHgPoroSampleInfoEditor* page = SampleInfoPage(window);
    ASSERT_NE(page, nullptr);
    CT2Sample* sample = SampleOf(window);
    CT2SampleInfo* info = sample->GetT2SampleInfo();
    Snapshot(*window, "sample_information_editor.png");

    // No data yet: nothing is asked and the sample takes status 4.
    ASSERT_TRUE(Enabled(*page, 1075));
    Click(*page, 1075);
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(info->GetCollectedDataType(), 1);
    EXPECT_EQ(sample->GetStatus(), SAMPLE_ENTERED_DATA);
    // Back to measured data: status 8 again, still without a question (the status is 4 now, so
    // the question comes; Yes lets it through).
    messages->answers.push_back(0);
    Click(*page, 1074);
    EXPECT_EQ(info->GetCollectedDataType(), 0);
    EXPECT_EQ(sample->GetStatus(), SAMPLE_NO_DATA);

    // A sample with data: the question comes first, and No leaves the radio as it was. The radio is
    // disabled by mask 50 for status 16, so the question is reached through the handler itself.
    sample->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(Enabled(*page, 1074));
    messages->shown.clear();
    messages->answers.push_back(1);
    info->SetCollectedDataType(1);
    page->OnCollectedDataTypeChanged();
    EXPECT_TRUE(messages->SawString(SmpInfoEditorBase::kIdsConfirmDataType));
    EXPECT_EQ(info->GetCollectedDataType(), 0);
    EXPECT_TRUE(Checked(*page, 1074));
    EXPECT_EQ(sample->GetStatus(), SAMPLE_LOW_PRESSURE_DATA);
    sample->SetStatus(SAMPLE_NO_DATA);
}

TEST_F(InfoEditorTest, StatusRulesOfTheInformationPage) {
    CContainer* window = nullptr;
    CHgPoroSampleInfoEditor* page = SampleInfoPage(window);
    ASSERT_NE(page, nullptr);
    CT2Sample* sample = SampleOf(window);
    struct SCase {
        WORD status;
        bool method;   // mask 39
        bool assembly; // mask 10
        bool dataType; // mask 50
        bool import;   // mask 54
    };
    const SCase cases[] = {
        {SAMPLE_NO_DATA, true, false, true, true},
        {SAMPLE_ENTERED_DATA, false, true, true, false},
        {SAMPLE_ANALYSING, false, false, false, false},
        {SAMPLE_LOW_PRESSURE_DATA, true, true, false, false},
        {SAMPLE_HIGH_PRESSURE_DATA, false, true, false, false},
    };
    for (const SCase& c : cases) {
        sample->SetStatus(c.status);
        NPlatform::ProcessUiEvents();
        EXPECT_EQ(Enabled(*page, SmpInfoEditorBase::kMethodCombo), c.method) << c.status;
        EXPECT_EQ(Enabled(*page, CHgPoroSampleInfoEditor::kAssemblyMass), c.assembly) << c.status;
        EXPECT_EQ(Enabled(*page, 1074), c.dataType) << c.status;
        EXPECT_EQ(Enabled(*page, 1075), c.dataType) << c.status;
        EXPECT_EQ(Enabled(*page, CHgPoroSampleInfoEditor::kImportButton), c.import) << c.status;
    }
    sample->SetStatus(SAMPLE_NO_DATA);
}

TEST_F(InfoEditorTest, TareAndGrossMassGiveTheSampleMassAndABadPairIsRefused) {
    CContainer* window = nullptr;
    CHgPoroSampleInfoEditor* page = SampleInfoPage(window);
    ASSERT_NE(page, nullptr);
    CSampleMass& masses = SampleOf(window)->GetT2SampleInfo()->GetMasses();
    Click(*page, 252);
    EXPECT_EQ(masses.massType, CSampleMass::MASS_FROM_TARE_AND_GROSS);
    EXPECT_FALSE(Enabled(*page, 241));
    EXPECT_TRUE(Enabled(*page, 244));
    EXPECT_FALSE(Enabled(*page, 250));

    Type(*page, 247, u"12", 244);
    Type(*page, 244, u"10", 247);
    EXPECT_DOUBLE_EQ(masses.sampleMass.GetValue(), 2.0);
    EXPECT_NE(ControlText(*page, 250).find(u"2.0000"), std::u16string::npos);

    // A gross mass below the tare mass would give a negative sample mass: refused, nothing stored.
    CMMField* gross = page->FindField(247);
    ASSERT_NE(gross, nullptr);
    Type(*page, 247, u"8", 244);
    EXPECT_TRUE(gross->HasError());
    EXPECT_EQ(gross->GetErrorCode(), CMassFieldsSubEditor::kNoValidSampleMass);
    EXPECT_DOUBLE_EQ(masses.sampleMass.GetValue(), 2.0);
    EXPECT_DOUBLE_EQ(masses.grossMass.GetValue(), 12.0);

    // The sample mass entered directly again.
    Type(*page, 247, u"12", 244);
    Click(*page, 251);
    EXPECT_TRUE(Enabled(*page, 241));
    Type(*page, 241, u"3", 1012);
    EXPECT_DOUBLE_EQ(masses.sampleMass.GetValue(), 3.0);
    EXPECT_DOUBLE_EQ(masses.grossMass.GetValue(), 13.0);
}

TEST_F(InfoEditorTest, DefaultSampleNumberingFieldsCheckWhatIsTyped) {
    ASSERT_TRUE(Menu(kEditDefaultSample));
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    CT2Sample* defaults = SampleOf(window);
    ASSERT_NE(defaults, nullptr);
    window->SelectSubPage(1);
    NPlatform::ProcessUiEvents();
    auto* page = dynamic_cast<CHgPoroDefaultMethodEditor*>(
        window->FindPageByTemplate(CHgPoroDefaultMethodEditor::kDefaultTemplate));
    ASSERT_NE(page, nullptr);
    window->SelectPage(window->GetPageIndex(page), false);
    Snapshot(*window, "default_sample_information_editor.png");

    struct SCase {
        int control;
        std::u16string text;
        int error;
    };
    const SCase cases[] = {
        {1164, u"12", 2}, {1165, u"Batch", 7}, {1164, u"07-0100", 0}, {1165, u"Batch $", 0}};
    for (const SCase& c : cases) {
        Type(*page, c.control, c.text, 1012);
        CMMField* field = page->FindField(c.control);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetErrorCode(), c.error) << NPlatform::Utf16ToUtf8(c.text);
    }
    EXPECT_EQ(defaults->GetIdControl().GetMask(), CStr(u"~~-~~~~"));
    EXPECT_EQ(defaults->GetIdControl().GetSequence(), 70100u);
    EXPECT_EQ(defaults->GetIdControl().GetIDTemplate(), CStr(u"Batch $"));
    EXPECT_EQ(ControlText(*page, 1164), u"07-0100");
}

TEST_F(InfoEditorTest, UserParameterFieldsBindPastTheListToItsDefaultAndLabelsFollowTheHideFlags) {
    CMMFormDialog form(frame, CHgPoroDefaultMethodEditor::kDefaultTemplate);
    ASSERT_TRUE(form.CreateModeless(frame));
    form.ShowWindow(SW_SHOW);
    NPlatform::ActivateForTest(&form);
    CUserParameterList list;
    list.SetSize(2);
    list.Reset();
    list[0].m_hidden = 0;
    list[0].m_value = 4.5;
    const UserParameterAt at = [&list](WORD index) -> CUserParameter& { return list.Entry(index); };
    CSubEditor* fields = BuildUserParameterFields(&form, at);
    ASSERT_NE(fields, nullptr);
    form.AttachFields();
    form.RefreshAll();
    // The third row is bound to the list's default element: ticking its box clears the default's flag.
    auto* third = dynamic_cast<CMMCheckField*>(form.FindField(NUserParameterFields::kHide + 2));
    ASSERT_NE(third, nullptr);
    const WORD before = list.GetDefault().m_hidden;
    Click(form, NUserParameterFields::kHide + 2);
    EXPECT_EQ(Checked(form, NUserParameterFields::kHide + 2), before == 0);
    EXPECT_NE(list.GetDefault().m_hidden, before);
    EXPECT_EQ(list.GetCount(), 2);
    // Names and values are enabled only while their box is clear.
    EXPECT_TRUE(Enabled(form, NUserParameterFields::kName));
    EXPECT_FALSE(Enabled(form, NUserParameterFields::kName + 1));

    // Labels: only parameters not hidden show, and the title while any shows.
    list[1].m_hidden = 1;
    list.Entry(2).m_hidden = 1;
    ShowUserParameterLabels(&form, at);
    EXPECT_TRUE(Visible(form, NUserParameterFields::kName));
    EXPECT_EQ(ControlText(form, NUserParameterFields::kName), list[0].m_name.Value());
    EXPECT_FALSE(Visible(form, NUserParameterFields::kName + 1));
    EXPECT_FALSE(Visible(form, NUserParameterFields::kValue + 1));
    EXPECT_TRUE(Visible(form, NUserParameterFields::kTitle));
    list[0].m_hidden = 1;
    ShowUserParameterLabels(&form, at);
    EXPECT_FALSE(Visible(form, NUserParameterFields::kTitle));
    form.DestroyWindow();
}

} // namespace
