// The note of documents a close by the system left unsaved: in the program folder, kept until a
// start takes it, and gone after that.
#include "app/UnsavedDocumentsNote.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::u16string> Texts(const std::vector<CStr>& names) {
    std::vector<std::u16string> texts;
    for (const CStr& name : names)
        texts.push_back(name.Value());
    return texts;
}

} // namespace

TEST(UnsavedDocumentsNote, ANoteNoStartHasTakenKeepsItsNamesAndIsTakenOnce) {
    CTempHome home;
    const CUnsavedDocumentsNote note;
    EXPECT_TRUE(note.Add({}));
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "/unsaved.note")) << "nothing to tell: no note";
    EXPECT_TRUE(note.Add({CStr(u"/data/Probe 1.SMP")}));
    // A second close before any start: both are told.
    EXPECT_TRUE(note.Add({CStr(u"/data/Méthode.MTH"), CStr(u"Untitled 2")}));
    EXPECT_TRUE(std::filesystem::exists(home.Path() + "/unsaved.note"));

    EXPECT_EQ(Texts(CUnsavedDocumentsNote().Take()),
              (std::vector<std::u16string>{u"/data/Probe 1.SMP", u"/data/Méthode.MTH", u"Untitled 2"}));
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "/unsaved.note"));
    EXPECT_TRUE(note.Take().empty());
}
