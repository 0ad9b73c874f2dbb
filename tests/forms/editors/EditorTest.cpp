// Document editor pages: the edit transaction over the data object's snapshots, mode masks applied
// to the listed fields, and the hub notices that carry them.
#include "EditorTestSupport.h"

#include "forms/editors/CodeRequest.h"

#include <gtest/gtest.h>

using namespace NEditorTest;

namespace {

// An editor with neither window nor container: the parts that need no screen.
class CBareEditor : public CMMIEditor {
public:
    CBareEditor(CDataContainer* data, Hub* hub, const CFileSpec& spec)
        : CMMIEditor(IDD_TEST_FORM_VIEW, nullptr, data, hub, spec) {}
};

struct SMaskCase {
    // With leaveOthers set, a field whose mask shares no bit with the mode keeps the state it had;
    // without it, such a field is enabled.
    bool leaveOthers;
    // Sets the starting state of the one field the mode does not match, so that keeping a state
    // and enabling can be told apart.
    bool thirdStartsDisabled;
    std::vector<bool> enabled;
};

class ModeMaskTest : public testing::TestWithParam<SMaskCase> {};

TEST_P(ModeMaskTest, FieldsSharingABitWithTheMaskAreDisabled) {
    CBareEditor editor(nullptr, nullptr, CFileSpec::NullSpec());
    // The vector gets its full size up front because each field keeps the address of its element;
    // growing it later could move the strings.
    std::vector<CStr> values(4);
    std::vector<CMMField*> fields;
    // Against mode 6 (binary 110), masks 4, 2 and 54 (110110) each share a bit and are disabled.
    // Mask 1 shares none, so only the third field depends on leaveOthers.
    const WORD masks[] = {4, 2, 1, 54};
    for (int i = 0; i < 4; ++i) {
        auto* field = new CMMTextEditField(3001 + i, &values[i]);
        ASSERT_TRUE(editor.AddField(field));
        editor.AddModeField(field, masks[i]);
        // Every field starts enabled, so a disabled one after the call was put there by the mask.
        field->Enable(true);
        fields.push_back(field);
    }
    if (GetParam().thirdStartsDisabled)
        fields[2]->Disable();

    editor.ApplyModeMask(6, GetParam().leaveOthers);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fields[i]->IsEnabled(), GetParam().enabled[i]) << "field " << i;
}

// The third field starts disabled and is enabled when others are not left alone, stays disabled
// when they are, and in the last case stays enabled because it started so.
INSTANTIATE_TEST_SUITE_P(Masks, ModeMaskTest,
                         testing::Values(SMaskCase{false, true, {false, false, true, false}},
                                         SMaskCase{true, true, {false, false, false, false}},
                                         SMaskCase{true, false, {false, false, true, false}}));

TEST(ModeMaskTest, MaskZeroEnablesEveryListedField) {
    CBareEditor editor(nullptr, nullptr, CFileSpec::NullSpec());
    CStr value;
    auto* field = new CMMTextEditField(3001, &value);
    ASSERT_TRUE(editor.AddField(field));
    editor.AddModeField(field, 1);
    editor.ApplyModeMask(1, false);
    EXPECT_FALSE(field->IsEnabled());
    // Zero shares no bit with any mask, so with leaveOthers false every listed field falls into
    // the enabling branch, including the one mode 1 just disabled.
    editor.ApplyModeMask(0, false);
    EXPECT_TRUE(field->IsEnabled());
}

TEST(EditorTransactionTest, RevertReadsTheSnapshotBackUntilCommitted) {
    CPayloadItem data(kSample, "before");
    CBareEditor editor(&data, nullptr, CFileSpec::NullSpec());
    EXPECT_FALSE(editor.HasDataChanges());

    // Attaching takes the snapshot that RevertData reads back, so it has to come before the
    // payload is edited.
    editor.AttachDataObject();
    EXPECT_TRUE(editor.HasDataChanges()); // changed from the attach on, edited or not
    data.payload = "after";
    editor.RevertData();
    EXPECT_EQ(data.payload, "before");
    EXPECT_TRUE(editor.HasDataChanges()); // the undo point stays

    data.payload = "kept";
    // Committing gives up the snapshot. The RevertData that follows has nothing to read back and
    // leaves "kept" in place.
    editor.CommitData();
    EXPECT_FALSE(editor.HasDataChanges());
    editor.RevertData();
    EXPECT_EQ(data.payload, "kept");
}

TEST(EditorTransactionTest, WithoutADataObjectNothingChanges) {
    CBareEditor editor(nullptr, nullptr, CFileSpec::NullSpec());
    editor.AttachDataObject();
    EXPECT_FALSE(editor.HasDataChanges());
    // Both calls have to return quietly when there is no data object; there is no state to check
    // afterwards.
    editor.RevertData();
    editor.CommitData();
}

class EditorHubTest : public CCatalogueTest {};

TEST_F(EditorHubTest, TheNullSpecNeverRegisters) {
    // The hub is given here, so the empty key comes from the null spec and not from a lack of
    // somewhere to register.
    CBareEditor editor(nullptr, &catalogue, CFileSpec::NullSpec());
    EXPECT_TRUE(editor.GetFileKey().IsEmpty());
}

TEST_F(EditorHubTest, ModeMaskNoticeOnTheFileKeyDisablesFields) {
    CBareEditor editor(nullptr, &catalogue, Spec("a.smp"));
    ASSERT_EQ(editor.GetFileKey(), (CHubKey{0, Spec("a.smp").GetPath()}));
    CStr value;
    auto* field = new CMMTextEditField(3001, &value);
    ASSERT_TRUE(editor.AddField(field));
    editor.AddModeField(field, 2);
    field->Enable(true);
    CScriptedClient other(&catalogue);
    // The other client registers under the editor's own path to get a key whose notices reach the
    // editor, and under a second path for one whose notices must not.
    const CHubKey key = catalogue.Register(&other, 0, Spec("a.smp").GetPath(), 1);
    const CHubKey elsewhere = catalogue.Register(&other, 0, Spec("b.smp").GetPath(), 1);

    // Each of the next three notices differs from the effective one in a single respect: kind,
    // file or request class. The two that carry a code use 2, the field's own mask, so the code
    // cannot be what keeps the field enabled.
    CodeRequest wrongKind(0, CODE_REQUEST_MODE_MASK + 1);
    wrongKind.SetCode(2);
    catalogue.Notify(&other, key, wrongKind);
    CodeRequest otherFile(0, CODE_REQUEST_MODE_MASK);
    otherFile.SetCode(2);
    catalogue.Notify(&other, elsewhere, otherFile);
    // This has the right kind but is a plain CBaseRequest, so the editor must check the class
    // before reading a code from it.
    CBaseRequest notACode(CODE_REQUEST_MODE_MASK, 1, 1);
    catalogue.Notify(&other, key, notACode);
    EXPECT_TRUE(field->IsEnabled());

    CodeRequest mask(0, CODE_REQUEST_MODE_MASK);
    mask.SetCode(2);
    catalogue.Notify(&other, key, mask);
    EXPECT_FALSE(field->IsEnabled());
}

TEST_F(EditorHubTest, EditorsRaiseNoObjection) {
    CBareEditor editor(nullptr, &catalogue, Spec("a.smp"));
    CScriptedClient other(&catalogue);
    // The path is the one the editor is already registered under; a non-empty key means the second
    // registration was not refused.
    const CHubKey key = catalogue.Register(&other, 0, Spec("a.smp").GetPath(), 4);
    EXPECT_FALSE(key.IsEmpty());
}

} // namespace

TEST(CodeRequestTest, SetCodesStoresTheValueAndClampsTheCountToTheCapacity) {
    const DWORD codes[] = {11, 22, 33, 44};
    struct Case {
        int capacity;
        int count;
        int expectedCount;
    };
    // Capacity 3 takes 2 codes whole and cuts 4 down to 3; capacity 0 stores none, and a count of
    // -1 is treated as 0.
    for (const Case c : {Case{3, 2, 2}, Case{3, 4, 3}, Case{0, 4, 0}, Case{3, -1, 0}}) {
        CodeRequest request(c.capacity, CODE_REQUEST_REPORT);
        EXPECT_EQ(request.GetCount(), 0);
        request.SetCodes(0x1234, c.count, codes);
        // The single code is stored in every case, even when no list entry fits.
        EXPECT_EQ(request.GetCode(), 0x1234);
        // This must stop the test on a mismatch, since the loop below would otherwise read entries
        // that were not stored.
        ASSERT_EQ(request.GetCount(), c.expectedCount) << c.capacity << " " << c.count;
        for (int i = 0; i < c.expectedCount; ++i)
            EXPECT_EQ(request.GetCodes()[i], codes[i]);
    }
}
