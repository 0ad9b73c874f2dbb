#pragma once
// A program folder with a catalogue and a data folder of real subset files for the file dialog
// tests, and a message service whose questions answer as the test says.
#include "core/CatalogueTestSupport.h"
#include "core/runtime/UserMessage.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "platform/window/FileDialog.h"

#include <boost/format.hpp>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace NFileDialogTest {

using NCatalogueTest::SpecOf;
using NCatalogueTest::Text;

// Every question answered alike.
class CAnsweringMessages : public NCatalogueTest::CMessageRecorder {
public:
    int answer = 0; // 0 yes / OK, 2 cancel

    // The texts the user was shown, in order; lines that went to the log only are left out.
    std::vector<CStr> Boxes() const {
        std::vector<CStr> texts;
        for (const auto& [kind, text] : shown) {
            if (kind != UMK_LOG)
                texts.push_back(text);
        }
        return texts;
    }

protected:
    int Answer(int) override { return answer; }
};

inline CStr Formatted(UINT id, const CStr& a, const CStr& b = CStr()) {
    return CStr(FormatFromResource(id) % a.ToWide() % b.ToWide());
}

class CFileDialogTest : public ::testing::Test {
protected:
    CFileDialogTest() : catalogue(Text("TestApp")) {
        std::filesystem::create_directories(Folder());
        catalogue.AddKnownApplication(Text("TestApp"));
        catalogue.SetIncludeList({CAppNameEntry(0, Text("TestApp"), 4)});
    }

    std::string Folder() const { return home.Path() + "/data"; }
    std::string PathOf(const std::string& name) const { return Folder() + "/" + name; }
    CFileSpec Spec(const std::string& name) const { return SpecOf(PathOf(name)); }
    CStr PathText(const std::string& name) const { return Text(PathOf(name)); }

    // A subset file with application (attribute 0) and status (attribute 3); empty texts are left out.
    void MakeSubsetFile(const std::string& name, const std::string& application, const std::string& status) {
        CSubsetFile file(nullptr, Spec(name), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CPayloadItem item(625, "body");
        ASSERT_TRUE(file.WriteSubset(item));
        if (!application.empty())
            file.SetAttribute(0, Text(application));
        if (!status.empty())
            file.SetAttribute(3, Text(status));
        ASSERT_TRUE(file.Commit());
    }
    void MakePlainFile(const std::string& name) { std::ofstream(PathOf(name)) << "text"; }

    // A selector over the data folder for a copy of the record of that kind.
    CFileSelector& Selector(int kind, int statusMask = 0) {
        record = *FindFileTypeRecord(kind);
        return Selector(record, statusMask);
    }
    CFileSelector& Selector(const FileTypeRecord& own, int statusMask = 0) {
        selector = std::make_unique<CFileSelector>(own, CStr(Text(Folder() + "/"), own.mask), nullptr,
                                                   statusMask, CStr());
        return *selector;
    }

    CTempHome home;
    CAnsweringMessages messages;
    CFileManager catalogue;
    FileTypeRecord record;
    std::unique_ptr<CFileSelector> selector;
    // What the item dialog answered in a test's runs.
    CFileSpec spec;
    CStr path;
    std::vector<CStr> chosen;
};

} // namespace NFileDialogTest
