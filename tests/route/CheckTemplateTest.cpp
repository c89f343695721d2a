#include "RouteFixtures.h"
#include "support/ScriptedPrompt.h"

#include "core/Catalogue.h"
#include "route/RouteTemplate.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

using namespace route;
using platform::Answer;

namespace {

struct FailingCase
{
    const char *name;
    std::function<void(RouteTemplate &)> fault;
    int message;
    Box box;
};

void expectFailure(RouteTemplate &t, ScriptedPrompt &prompt, int message, const Box &box)
{
    QSignalSpy focus(&t, &RouteTemplate::focusRequested);
    const CheckResult result = t.CheckTemplate();
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.message, message);
    EXPECT_EQ(result.box, box);
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_EQ(prompt.messages.back().text, LoadText(message));
    ASSERT_EQ(focus.size(), 1);
    EXPECT_EQ(focus[0].at(0).value<Box>(), box);
}

} // namespace

TEST(CheckTemplate, WorkedExamplePassesWithoutQuestions)
{
    ScriptedPrompt prompt;
    RouteTemplate t{prompt};
    buildWorkedExample(t);
    EXPECT_TRUE(t.CheckTemplate().passed);
    EXPECT_TRUE(prompt.messages.empty());
}

// Each case adds its fault on top of those of the cases below it, so the earlier step must be
// the one reported.
TEST(CheckTemplate, EarlierStepsAreReportedFirst)
{
    const std::vector<FailingCase> cases = {
        {"a row on a field typed over as None",
         [](auto &t) { t.editTypeText(1, QStringLiteral("None")); },
         2600,
         {BoxKind::DisplayField, 1}},
        {"the only field list emptied",
         [](auto &t) {
             t.selectPickList(2);
             t.selectItem(0);
             t.removeItem();
             t.selectItem(0);
             t.removeItem();
         },
         1297,
         {BoxKind::PickLists, 0}},
        {"comment width missing",
         [](auto &t) { t.setCommentWidth(QString()); },
         1300,
         {BoxKind::CommentWidth, 0}},
        {"unknown type",
         [](auto &t) { t.editTypeText(3, QStringLiteral("Leak R")); },
         1291,
         {BoxKind::FieldType, 3}},
        {"used field without width",
         [](auto &t) { t.setWidthText(2, QString()); },
         1290,
         {BoxKind::FieldWidth, 2}},
        {"tag without label",
         [](auto &t) { t.setLabelText(0, QString()); },
         1290,
         {BoxKind::FieldWidth, 0}},
        {"tag type deleted",
         [](auto &t) { t.editTypeText(0, QString()); },
         1289,
         {BoxKind::FieldType, 0}},
        {"run ID empty", [](auto &t) { t.setRunId(QString()); }, 1288, {BoxKind::RunId, 0}},
        {"red box", [](auto &t) { t.leaveCommentWidth(); }, 1324, {BoxKind::CommentWidth, 0}},
    };
    ScriptedPrompt prompt;
    RouteTemplate t{prompt};
    buildWorkedExample(t);
    for (auto c = cases.begin(); c != cases.end(); ++c) {
        SCOPED_TRACE(c->name);
        c->fault(t);
        expectFailure(t, prompt, c->message, c->box);
        EXPECT_EQ(prompt.messages.back().icon, platform::MessageIcon::Warning);
        EXPECT_EQ(prompt.messages.back().title,
                  c->message == 1324 ? LoadText(Text::T1160_Error) : QString());
    }
}

TEST(CheckTemplate, SeventhPickListFieldIsRefused)
{
    ScriptedPrompt prompt;
    RouteTemplate t{prompt};
    buildWorkedExample(t);
    for (int slot = 4; slot <= 9; ++slot)
        fillField(t, slot, QStringLiteral("Pick List"), QStringLiteral("2"),
                  QStringLiteral("L%1").arg(slot));
    t.leaveType(9); // clears the red of the change check
    addItems(t, 2, {QStringLiteral("A1")});
    expectFailure(t, prompt, Text::T1286_NoMoreThanPick, {BoxKind::FieldType, 9});
}

TEST(CheckTemplate, FieldItemsNeedAPickListField)
{
    ScriptedPrompt prompt;
    RouteTemplate t{prompt};
    buildWorkedExample(t);
    t.editTypeText(2, QStringLiteral("String")); // no rebuild: the Unit items stay
    expectFailure(t, prompt, Text::T1296_PickListContentsExist, {BoxKind::FieldType, 1});
}

TEST(CheckTemplate, NamedListItemsAloneNeedNoPickListField)
{
    ScriptedPrompt prompt;
    RouteTemplate t{prompt};
    buildWorkedExample(t);
    t.chooseType(2, QStringLiteral("String")); // rebuild: display and field lists emptied
    prompt.answer(Answer::Yes);                // nothing on the display
    EXPECT_TRUE(t.CheckTemplate().passed);
    EXPECT_EQ(prompt.messages.back().text, LoadText(Text::T1328_NoDisplayDataEntered));
}

TEST(CheckTemplate, PickListFieldWithoutItemsFailsEvenWithNamedItems)
{
    ScriptedPrompt prompt;
    RouteTemplate t{prompt};
    buildWorkedExample(t);
    t.leaveLabel(2); // rebuild: Unit emptied, LeakSource kept
    ASSERT_FALSE(t.items(0).isEmpty());
    expectFailure(t, prompt, Text::T1297_PickListDefinedButItem, {BoxKind::PickLists, 0});
}

TEST(CheckTemplate, OverlapAndEmptyDisplayAsk)
{
    struct Question
    {
        const char *name;
        std::function<void(RouteTemplate &)> layout;
        int question;
    };
    const std::vector<Question> questions = {
        {"overlap",
         [](auto &t) {
             placeField(t, 3, QStringLiteral("Tag"), QStringLiteral("1"), QStringLiteral("1"),
                        QStringLiteral("1"));
         },
         1327},
        {"empty display", [](auto &t) { t.RebuildDependents(); }, 1328},
    };
    for (const Question &q : questions) {
        SCOPED_TRACE(q.name);
        ScriptedPrompt prompt;
        RouteTemplate t{prompt};
        buildWorkedExample(t);
        q.layout(t);
        addItems(t, 2, {QStringLiteral("A1")}); // a rebuild empties the field lists

        prompt.answer(Answer::No);
        expectFailure(t, prompt, q.question, {BoxKind::DisplayField, 0});
        EXPECT_EQ(prompt.messages.back().buttons, platform::MessageButtons::YesNo);
        EXPECT_EQ(prompt.messages.back().icon, platform::MessageIcon::None);
        EXPECT_EQ(prompt.messages.back().title, QString());

        prompt.answer(Answer::Yes);
        EXPECT_TRUE(t.CheckTemplate().passed);
    }
}
