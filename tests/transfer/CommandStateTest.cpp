#include "transfer/CommandState.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Transfer::commandStateFor;
using Transfer::ToolbarCommand;

namespace {

class CommandStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile app(mendalo());
        ASSERT_TRUE(app.open(QIODevice::WriteOnly));
    }
    QString mendalo() const { return m_dir.filePath(QStringLiteral("Mendalo")); }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

TEST_F(CommandStateTest, KelShowsItsEntriesAndTheRouteBuilder)
{
    for (qint32 analyzer : {1, 2, -1}) {
        const Transfer::CommandState state = commandStateFor(analyzer, mendalo());
        EXPECT_EQ(state.caption, QStringLiteral("KorvexZelmora - KEL-500")) << analyzer;
        EXPECT_EQ(state.receiveModel, KelAnalyzer) << analyzer;
        EXPECT_TRUE(state.routeBuilderVisible) << analyzer;
        // Mendalo reads DAX files only, so its entries stay hidden even when it is installed.
        EXPECT_FALSE(state.mendaloVisible) << analyzer;
    }
}

TEST_F(CommandStateTest, DaxShowsItsEntriesAndMendaloWhenInstalled)
{
    const Transfer::CommandState state = commandStateFor(DaxAnalyzer, mendalo());
    EXPECT_EQ(state.caption, QStringLiteral("KorvexZelmora - ORVIS Daxlume"));
    EXPECT_EQ(state.receiveModel, DaxAnalyzer);
    EXPECT_FALSE(state.routeBuilderVisible);
    EXPECT_TRUE(state.mendaloVisible);

    const QString notInstalled[] = {QString(), mendalo() + QStringLiteral(".gone"), folder()};
    for (const QString &path : notInstalled)
        EXPECT_FALSE(commandStateFor(DaxAnalyzer, path).mendaloVisible) << path.toStdString();
}

TEST(CommandState, GetDropDownShowsOnlyTheSelectedModelsEntries)
{
    const char *const kelKeys[] = {"GetKelLog", "GetKelCal", "GetKelRoute_All", "GetKelRoute_New",
                                   "GetKelSetup"};
    const char *const daxKeys[] = {"GetDaxLog",     "GetDaxLib",    "GetDaxSetup", "GetDaxGen",
                                   "GetDaxUserLib", "GetDaxRptDef", "GetDaxLoc",   "GetDaxSupLoc"};
    const Transfer::CommandState kel = commandStateFor(KelAnalyzer, {});
    const Transfer::CommandState dax = commandStateFor(DaxAnalyzer, {});
    for (const char *key : kelKeys) {
        EXPECT_TRUE(kel.showsButtonEntry(QLatin1String(key))) << key;
        EXPECT_FALSE(dax.showsButtonEntry(QLatin1String(key))) << key;
    }
    for (const char *key : daxKeys) {
        EXPECT_FALSE(kel.showsButtonEntry(QLatin1String(key))) << key;
        EXPECT_TRUE(dax.showsButtonEntry(QLatin1String(key))) << key;
    }
    for (const char *key : {"Get", "", "getkellog"}) {
        EXPECT_FALSE(kel.showsButtonEntry(QLatin1String(key))) << key;
        EXPECT_FALSE(dax.showsButtonEntry(QLatin1String(key))) << key;
    }
}

TEST(ToolbarRouting, EveryButtonKeyReachesItsCommand)
{
    const struct
    {
        const char *key;
        ToolbarCommand command;
        int viewMode;
    } buttons[] = {
        {"Send", ToolbarCommand::Send, -1},
        {"Get", ToolbarCommand::Get, -1},
        {"Abort", ToolbarCommand::Abort, -1},
        {"New", ToolbarCommand::New, -1},
        {"Open", ToolbarCommand::Open, -1},
        {"Print", ToolbarCommand::Print, -1},
        {"Mendalo", ToolbarCommand::Mendalo, -1},
        {"Copy", ToolbarCommand::Copy, -1},
        {"Paste", ToolbarCommand::Paste, -1},
        {"Delete", ToolbarCommand::Delete, -1},
        {"View Large Icons", ToolbarCommand::ViewLargeIcons, 0},
        {"View Small Icons", ToolbarCommand::ViewSmallIcons, 1},
        {"View List", ToolbarCommand::ViewList, 2},
        {"View Details", ToolbarCommand::ViewDetails, 3},
        {"Help", ToolbarCommand::Help, -1},
        {"", ToolbarCommand::None, -1},
        {"send", ToolbarCommand::None, -1},
        {"GetKelLog", ToolbarCommand::None, -1},
        {"Properties", ToolbarCommand::None, -1},
    };
    for (const auto &button : buttons) {
        const ToolbarCommand command = Transfer::toolbarCommand(QString::fromLatin1(button.key));
        EXPECT_EQ(command, button.command) << button.key;
        EXPECT_EQ(Transfer::viewModeFor(command), button.viewMode) << button.key;
    }
}

} // namespace
