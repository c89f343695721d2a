#include "core/Catalogue.h"
#include "help/frmAbout.h"
#include "support/Controls.h"
#include "support/FakePrograms.h"
#include "support/ScriptedPrompt.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class AboutBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_about.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_about));
    }

    QLabel *title(int half)
    {
        return child<QLabel>(m_about, QStringLiteral("lblTitle(%1)").arg(half));
    }

    QWidget m_owner;
    frmAbout m_about{&m_owner};
    ScriptedPrompt m_prompt;
};

TEST_F(AboutBox, ShowsTheCatalogueTextsTheVersionAndTheNameAsOneWord)
{
    EXPECT_EQ(m_about.windowTitle(), LoadText(Text::T1070_AboutKorvexZelmora));
    EXPECT_EQ(child<QLabel>(m_about, "lblVersion")->text(),
              LoadText(Text::T1074_Version) + QLatin1Char(' ') +
                  QStringLiteral(KZ_EXPECTED_VERSION));
    EXPECT_EQ(child<QLabel>(m_about, "lblDisclaimer")->text(),
              LoadText(Text::T1073_KorvexZelmoraIsATrademark));
    EXPECT_EQ(child<QPushButton>(m_about, "cmdOK")->text(), LoadText(Text::T1072_OK));
    EXPECT_EQ(child<QPushButton>(m_about, "cmdSysInfo")->text(), LoadText(Text::T1071_SystemInfo));
    EXPECT_EQ(title(0)->text(), LoadText(Text::T1063_Korvex));
    EXPECT_EQ(title(1)->text(), LoadText(Text::T1064_Zelmora));
    const QRect first = title(0)->geometry();
    EXPECT_EQ(title(1)->x(), first.x() + first.width());
    EXPECT_EQ(title(1)->y(), first.y());
    EXPECT_GT(first.x(), child<QLabel>(m_about, "picIcon")->geometry().right())
        << "the name is right of the icon";
    EXPECT_GT(child<QLabel>(m_about, "lblVersion")->x(), first.x());
}

TEST_F(AboutBox, LongerNameHalvesStillMeet)
{
    title(0)->setText(QStringLiteral("A much longer first half of the name"));
    QTest::qWait(0);
    m_about.layout()->activate();
    const QRect first = title(0)->geometry();
    EXPECT_EQ(title(1)->x(), first.x() + first.width());
    EXPECT_GE(first.width(), title(0)->sizeHint().width());
}

TEST_F(AboutBox, EscapeAndOkClose)
{
    QTest::keyClick(&m_about, Qt::Key_Escape);
    EXPECT_FALSE(m_about.isVisible());
    m_about.open();
    QTest::mouseClick(child<QPushButton>(m_about, "cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(m_about.isVisible());
    EXPECT_EQ(m_about.result(), QDialog::Accepted);
}

TEST_F(AboutBox, SystemInformationStartsTheInstalledToolOrSaysItIsUnavailable)
{
    FakePrograms programs;
    QTest::mouseClick(child<QPushButton>(m_about, "cmdSysInfo"), Qt::LeftButton);
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text, LoadText(Text::T1158_SystemInformationIsUnavailable));
    EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::None);
    EXPECT_EQ(m_prompt.messages[0].buttons, platform::MessageButtons::Ok);

    programs.add(QStringLiteral("kinfocenter"));
    QTest::mouseClick(child<QPushButton>(m_about, "cmdSysInfo"), Qt::LeftButton);
    EXPECT_EQ(programs.arguments(QStringLiteral("kinfocenter")), QStringList());
    EXPECT_EQ(m_prompt.messages.size(), 1u);
}

} // namespace
