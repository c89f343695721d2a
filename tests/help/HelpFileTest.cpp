// The help file the build makes: found beside the program, and opening at the topics whose
// context numbers the main window and the route wizard pass.
#include "app/Help.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompt.h"

#include <chm_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const QString kProgramFolder = QStringLiteral(KZ_PROGRAM_DIR);

class BuiltHelpFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_file = chm_open(KZ_PROGRAM_DIR "/ZM.chm");
        ASSERT_NE(m_file, nullptr) << "the build writes ZM.chm beside the program";
    }
    void TearDown() override
    {
        if (m_file)
            chm_close(m_file);
    }

    bool has(const std::string &name)
    {
        chmUnitInfo unit{};
        return chm_resolve_object(m_file, name.c_str(), &unit) == CHM_RESOLVE_SUCCESS;
    }

    std::vector<unsigned char> object(const char *name)
    {
        chmUnitInfo unit{};
        if (chm_resolve_object(m_file, name, &unit) != CHM_RESOLVE_SUCCESS)
            return {};
        std::vector<unsigned char> data(unit.length);
        chm_retrieve_object(m_file, &unit, data.data(), 0, unit.length);
        return data;
    }

    // Each context number and its topic, as a viewer reads them: #IVB holds its byte count, then
    // pairs of a context number and an offset into the NUL-separated names of #STRINGS.
    std::map<std::uint32_t, std::string> contexts()
    {
        const std::vector<unsigned char> ivb = object("/#IVB");
        const std::vector<unsigned char> strings = object("/#STRINGS");
        const auto word = [&ivb](std::size_t at) {
            std::uint32_t value = 0;
            std::memcpy(&value, ivb.data() + at, 4);
            return value;
        };
        std::map<std::uint32_t, std::string> topics;
        if (ivb.size() < 4 || word(0) != ivb.size() - 4)
            return topics;
        for (std::size_t at = 4; at + 8 <= ivb.size(); at += 8) {
            const std::uint32_t offset = word(at + 4);
            if (offset < strings.size())
                topics[word(at)] =
                    reinterpret_cast<const char *>(strings.data() + offset); // NUL-terminated
        }
        return topics;
    }

    chmFile *m_file = nullptr;
};

TEST_F(BuiltHelpFile, IsFoundBesideTheProgramWithoutAMessage)
{
    ScriptedPrompt prompt;
    Help::Init({kProgramFolder, QStringLiteral("/nonexistent")});
    EXPECT_EQ(Help::HelpFile(), kProgramFolder + QStringLiteral("/ZM.chm"));
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(BuiltHelpFile, EachContextNumberNamesItsPageInTheFile)
{
    const std::map<std::uint32_t, std::string> topics = contexts();
    const struct
    {
        int context;
        const char *page;
    } cases[] = {
        {Help::kMainWindowContext, "main-window.html"},
        {Help::kRouteWizardContext, "route-wizard.html"},
    };
    for (const auto &test : cases) {
        const auto topic = topics.find(static_cast<std::uint32_t>(test.context));
        ASSERT_NE(topic, topics.end()) << "context " << test.context << " is not mapped";
        // A path of the build machine would send the viewer to that machine's copy of the page.
        EXPECT_EQ(topic->second, test.page) << "context " << test.context;
        EXPECT_TRUE(has("/" + topic->second)) << topic->second;
    }
    EXPECT_TRUE(has("/ZM.hhc")) << "the contents the viewer opens with";
}

} // namespace
