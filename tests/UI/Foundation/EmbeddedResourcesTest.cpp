#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{
TEST (EmbeddedResources, NamesThatAreNotInTheTableGiveNothing)
{
    for (const auto* name : { static_cast<const char*> (nullptr), "", "rajdhaniregular_ttf", "RajdhaniRegular_ttf ",
                              "ADDRESSING_MAP", "preset_browser_overview.png" })
    {
        int size = 123;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "null");
        EXPECT_EQ (size, 0);
    }
}

TEST (EmbeddedResources, APresentResourceComesWithItsSizeAndBytes)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("RajdhaniRegular_ttf", size);

    ASSERT_NE (data, nullptr);
    EXPECT_EQ (size, 352088); // Source/Resources/Fonts/Rajdhani-Regular.ttf
    EXPECT_EQ (std::memcmp (data, "\x00\x01\x00\x00", 4), 0) << "a TrueType font begins with version 1.0";
}

TEST (EmbeddedResources, TheLookupGoesByTheNamesHashAlone)
{
    // "Ra" and "SB" add the same to the hash (82 x 31 + 97 = 83 x 31 + 66), so these two
    // names hash alike; the table answers the second with the first's bytes, as it compares
    // no names. That is why the build refuses two resources whose names share a hash.
    int realSize = 0, collidingSize = 0;
    const auto* real = BinaryData::getNamedResource ("RajdhaniRegular_ttf", realSize);
    const auto* colliding = BinaryData::getNamedResource ("SBjdhaniRegular_ttf", collidingSize);

    EXPECT_NE (real, nullptr);
    EXPECT_EQ (colliding, real);
    EXPECT_EQ (collidingSize, realSize);
}

TEST (EmbeddedResources, EveryListedResourceIsFoundByItsOwnNameAndNoneSharesBytes)
{
    std::set<const char*> seen;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* name = BinaryData::namedResourceList[i];
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        ASSERT_NE (data, nullptr) << name;
        EXPECT_GT (size, 0) << name;
        EXPECT_TRUE (seen.insert (data).second) << name;
        EXPECT_NE (BinaryData::getNamedResourceOriginalFilename (name), nullptr) << name;
    }
}
} // namespace
