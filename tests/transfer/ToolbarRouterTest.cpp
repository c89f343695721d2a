#include "transfer/ToolbarRouter.h"

#include "core/AppError.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using Transfer::ToolbarCommand;
using Transfer::ToolbarRouter;

namespace {

TEST(ToolbarRouter, AClickRunsTheCommandRoutedToItsKey)
{
    ToolbarRouter router;
    std::vector<ToolbarCommand> ran;
    for (ToolbarCommand command : {ToolbarCommand::Send, ToolbarCommand::Get,
                                   ToolbarCommand::Delete, ToolbarCommand::ViewList})
        router.route(command, [&ran, command] { ran.push_back(command); });

    for (const char *key : {"Get", "View List", "Send", "Delete", "Get"})
        router.click(QLatin1String(key));
    const std::vector<ToolbarCommand> expected{ToolbarCommand::Get, ToolbarCommand::ViewList,
                                               ToolbarCommand::Send, ToolbarCommand::Delete,
                                               ToolbarCommand::Get};
    EXPECT_EQ(ran, expected);

    // Keys the toolbar does not know, and a button nobody routed.
    ran.clear();
    for (const char *key : {"", "get", "GetKelLog", "Help"})
        router.click(QLatin1String(key));
    EXPECT_TRUE(ran.empty());

    // Routed again, a button runs its new command only.
    int sent = 0;
    router.route(ToolbarCommand::Send, [&sent] { ++sent; });
    router.click(QStringLiteral("Send"));
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(ran.empty());
}

TEST(ToolbarRouter, AFailingCommandIsReportedAndTheToolbarGoesOn)
{
    ScriptedPrompt prompt;
    ToolbarRouter router;
    router.route(ToolbarCommand::Print, [] {
        throw AppError(kErrorBase + 513, QStringLiteral("GetTempDir"),
                       QStringLiteral("No folder for temporary files"));
    });
    router.route(ToolbarCommand::Open, [] { throw std::runtime_error("no program for .txt"); });
    int helped = 0;
    router.route(ToolbarCommand::Help, [&helped] { ++helped; });

    router.click(QStringLiteral("Print"));
    router.click(QStringLiteral("Open"));
    router.click(QStringLiteral("Help"));

    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(prompt.messages[0].title, QStringLiteral("Error in Toolbar button Print"));
    EXPECT_EQ(prompt.messages[0].text,
              QStringLiteral("Error -2147220991 in GetTempDir:\r\nNo folder for temporary files"));
    EXPECT_EQ(prompt.messages[1].title, QStringLiteral("Error in Toolbar button Open"));
    EXPECT_EQ(prompt.messages[1].text,
              QStringLiteral("Error -2147218504 in Open:\r\nno program for .txt"));
    EXPECT_EQ(helped, 1);
}

} // namespace
