// Renders the test form, with one field in error and its status text, to a PNG next to the test
// program (in the build folder) so that a person can look at the layout.
#include "FormTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FormScreenshotTest, TestFormRendersToAnImage) {
    STestData data;
    data.useLimit = 1;
    data.mode = 1;
    CTestForm form(data);
    form.Open();
    TypeInto(form, IDC_TEST_PRESSURE, u"150");

    const std::filesystem::path path = std::filesystem::current_path() / "forms_test_form.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(form.SaveImage(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 0u);

    // The pressure field shows its error in red in the picture too.
    CWnd* pressure = form.GetDlgItem(IDC_TEST_PRESSURE);
    EXPECT_EQ(pressure->GetWindowPixel(3, 5), RGB(255, 0, 0));
}

} // namespace
