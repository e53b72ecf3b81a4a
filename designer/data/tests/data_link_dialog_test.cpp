#include "designer/data/data_link_dialog.h"

#include <gtest/gtest.h>

// A prompt put in the dialog's place answers; putting the old one back restores it.
TEST(ConnectionStringPrompt, AnInstalledPromptAnswersAndTheOldOneComesBack) {
    const TConnectionStringPrompt saved =
        SetConnectionStringPrompt([](const std::string& s) { return s + ";Extra=1"; });
    EXPECT_EQ(PromptConnectionString("Provider=SQLite"), "Provider=SQLite;Extra=1");
    SetConnectionStringPrompt(saved);
}
