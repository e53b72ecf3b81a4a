// The query-builder window's place in the settings store: written when it goes, read when it
// comes, numbers only.

#include <gtest/gtest.h>

#include "data/wyn_window_place.h"
#include "platform/core/settings_store.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace {

TEST(WynWindowPlace, KeyNamesTheProgramAndTheWindow) {
    EXPECT_EQ(wynWindowPlaceKey("/opt/lumetra/lumetra", "wynDesigner"),
              "\\Software\\Quillmark\\Wynbrook\\lumetra\\wynDesigner");
    EXPECT_EQ(wynWindowPlaceKey("C:/Program Files/Exams.exe", "wynDesigner"),
              "\\Software\\Quillmark\\Wynbrook\\Exams\\wynDesigner");
}

TEST(WynWindowPlace, PlaceSurvivesAndBadValuesKeepTheWindowsOwn) {
    Application();
    TempDir dir;
    ScopedEnv config("LUMETRA_CONFIG_DIR", dir.Path());
    const std::string key = wynWindowPlaceKey("lumetra", "wynDesigner");
    {
        TForm first(nullptr);
        first.SetBounds(10, 20, 828, 614);
        wynReadWindowPlace(first, key); // nothing stored yet: unchanged
        EXPECT_EQ(first.Width(), 828);
        first.SetBounds(33, 44, 700, 500);
        wynWriteWindowPlace(first, key);
    }
    {
        TForm second(nullptr);
        second.SetBounds(10, 20, 828, 614);
        wynReadWindowPlace(second, key);
        EXPECT_EQ(second.Left(), 33);
        EXPECT_EQ(second.Top(), 44);
        EXPECT_EQ(second.Width(), 700);
        EXPECT_EQ(second.Height(), 500);
    }
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(key, false));
        reg.WriteString("Width", "wide");
        reg.DeleteValue("Top");
        reg.WriteInteger("Height", 300); // not a text
    }
    TForm third(nullptr);
    third.SetBounds(10, 20, 828, 614);
    wynReadWindowPlace(third, key);
    EXPECT_EQ(third.Left(), 33);
    EXPECT_EQ(third.Top(), 20);
    EXPECT_EQ(third.Width(), 828);
    EXPECT_EQ(third.Height(), 614);
}

} // namespace
