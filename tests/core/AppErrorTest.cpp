#include "core/AppError.h"
#include "core/Catalogue.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

using platform::MessageIcon;

TEST(ErrorReport, ShowErrorNamesNumberSourceAndPlace)
{
    ScriptedPrompt prompt;
    ShowError(QStringLiteral("Folder Selection"),
              {76, QStringLiteral("KorvexZelmora"), QStringLiteral("Path not found")});
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(prompt.messages[0].title, QStringLiteral("Error in Folder Selection"));
    EXPECT_EQ(prompt.messages[0].text,
              QStringLiteral("Error 76 in KorvexZelmora:\r\nPath not found"));
}

TEST(ErrorReport, NothingPendingShowsNothing)
{
    ScriptedPrompt prompt;
    ShowError(QStringLiteral("Folder Selection"), {});
    FatalError(QStringLiteral("Config.GetSettings"), {});
    EXPECT_TRUE(prompt.messages.empty());
}

TEST(ErrorReport, FatalErrorShowsCriticalBoxThenEnds)
{
    struct Ended
    {
    };
    ScriptedPrompt prompt;
    setFatalExitHandler([] { throw Ended{}; });
    const PendingError error{kErrorBase + 513, QStringLiteral("GetTempDir"),
                             LoadText(Text::T1151_PathToTemporaryDirectory)};
    EXPECT_THROW(FatalError(LoadText(Text::T1312_ConfigGetSettings), error), Ended);
    setFatalExitHandler({});
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(prompt.messages[0].title, QStringLiteral("Run-time error in Config.GetSettings"));
    EXPECT_TRUE(
        prompt.messages[0].text.startsWith(QStringLiteral("Error -2147220991 in GetTempDir:\r\n")));
}
