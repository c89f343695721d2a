#include "transfer/AnalyzerModels.h"
#include "core/Catalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct KindNameCase
{
    qint32 model;
    quint8 code;
    const char *name;
};

TEST(AnalyzerModels, KindNameDependsOnTheModel)
{
    const KindNameCase cases[] = {
        {KelAnalyzer, 4, "Logged Data"},
        {DaxAnalyzer, 4, "Location List"},
        {KelAnalyzer, 14, "Route Database (Modified Entries)"},
        {DaxAnalyzer, 14, "General Setup"},
        {KelAnalyzer, 7, "Setup Data"},
        {DaxAnalyzer, 7, "User Library"},
        {KelAnalyzer, 3, "Unknown Data File"},
        {DaxAnalyzer, 3, "Unknown Data File"},
        {KelAnalyzer, 9, "Unknown Data File"},
        {2, 4, "Unknown Data File"},
        {-1, 9, "Unknown Data File"},
    };
    for (const KindNameCase &c : cases)
        EXPECT_EQ(DataKindName(c.model, c.code), QString::fromLatin1(c.name))
            << "model " << c.model << " code " << int(c.code);
}

TEST(AnalyzerModels, KindNameFollowsTheSelectedModel)
{
    const qint32 saved = Config::Serial.Analyzer;
    Config::Serial.Analyzer = KelAnalyzer;
    EXPECT_EQ(DataKindName(4), QStringLiteral("Logged Data"));
    Config::Serial.Analyzer = DaxAnalyzer;
    EXPECT_EQ(DataKindName(4), QStringLiteral("Location List"));
    Config::Serial.Analyzer = saved;
}

TEST(AnalyzerModels, MenusAndDropDownMapToTheirCodes)
{
    const quint8 kelCodes[] = {4, 12, 5, 14, 7};
    const quint8 daxCodes[] = {9, 2, 21, 14, 7, 18, 4, 16};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(codeForMenuIndex(KelAnalyzer, i), kelCodes[i]) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(codeForMenuIndex(DaxAnalyzer, i), daxCodes[i]) << i;
    EXPECT_FALSE(codeForMenuIndex(KelAnalyzer, 5));
    EXPECT_FALSE(codeForMenuIndex(DaxAnalyzer, -1));
    EXPECT_FALSE(codeForMenuIndex(2, 0));

    EXPECT_EQ(codeForButtonKey(QStringLiteral("GetKelRoute_New")), 14);
    EXPECT_EQ(codeForButtonKey(QStringLiteral("GetDaxSupLoc")), 16);
    EXPECT_EQ(codeForButtonKey(QStringLiteral("GetDaxSetup")), 21);
    EXPECT_FALSE(codeForButtonKey(QStringLiteral("getkellog")));
    EXPECT_FALSE(codeForButtonKey(QString()));

    EXPECT_EQ(getButtonCode(KelAnalyzer), 4);
    EXPECT_EQ(getButtonCode(DaxAnalyzer), 9);
    EXPECT_EQ(getButtonCode(5), 9);
}

// Every entry has its texts in the catalogue and a key of its own; the drop-down lists the KEL
// entries first and each model's entries in menu order.
TEST(AnalyzerModels, TablesAreComplete)
{
    std::set<std::string> keys;
    for (const qint32 model : {KelAnalyzer, DaxAnalyzer}) {
        int index = 0;
        for (const DataKind &kind : dataKinds(model)) {
            EXPECT_EQ(kind.model, model);
            EXPECT_EQ(kind.menuIndex, index++);
            EXPECT_TRUE(HasText(kind.menuText) && HasText(kind.buttonText) &&
                        HasText(kind.kindNameText))
                << kind.buttonKey;
            EXPECT_TRUE(keys.insert(kind.buttonKey).second) << kind.buttonKey;
        }
    }
    EXPECT_EQ(allDataKinds().size(), 13u);
    EXPECT_EQ(allDataKinds()[5].buttonKey, std::string("GetDaxLog"));

    ASSERT_TRUE(findAnalyzerModel(DaxAnalyzer) && findAnalyzerModel(KelAnalyzer));
    EXPECT_EQ(LoadText(findAnalyzerModel(DaxAnalyzer)->displayNameText), "ORVIS Daxlume");
    EXPECT_EQ(LoadText(findAnalyzerModel(KelAnalyzer)->displayNameText), "KEL-500");
    EXPECT_EQ(findAnalyzerModel(KelAnalyzer)->baudRates.size(), 1u);
    EXPECT_EQ(findAnalyzerModel(DaxAnalyzer)->baudRates.front(), 19200);
    EXPECT_EQ(findAnalyzerModel(2), nullptr);
    EXPECT_EQ(dataBitsFor(DaxAnalyzer), 8);
    EXPECT_EQ(dataBitsFor(KelAnalyzer), 7);
    EXPECT_EQ(dataBitsFor(-3), 7);
}

} // namespace
