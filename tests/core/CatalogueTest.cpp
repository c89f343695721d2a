#include "core/Catalogue.h"
#include "core/AppError.h"

#include <gtest/gtest.h>

TEST(Catalogue, KeepsTextsByteForByte)
{
    const struct
    {
        int number;
        const char *text;
    } cases[] = {
        {1000, "&File"},
        {1039, "&About "},
        {1112, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"},
        {1209, "The selected file no longer exists on the drive.  It may have been removed by "
               "another program.  It will be removed from the file list now."},
        {1272, "Display Length must be between 1 and "},
        {1328, "No Display data entered - continue?"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LoadText(c.number).toStdString(), c.text) << c.number;
}

TEST(Catalogue, ImplementerWordedTextsExist)
{
    for (int number : {1054, 1073, 1271})
        EXPECT_FALSE(LoadText(number).isEmpty()) << number;
}

TEST(Catalogue, MissingNumberIsAnError)
{
    EXPECT_FALSE(HasText(1003));
    EXPECT_THROW(LoadText(1003), AppError);
    EXPECT_THROW(LoadText(999), AppError);
    EXPECT_TRUE(HasText(Text::T1000_File));
}
