/*
 * Pins down the text that hashStateSnapshot returns for a juce::ValueTree. One test ties it to a
 * digest taken outside the code, the other compares trees built by one helper, so that only the
 * arguments passed can change the result.
 */
#include "Genesis/Transactions/StateHash.h"

#include <gtest/gtest.h>

using orvane::intent::hashStateSnapshot;

TEST (StateHash, IsTheDigestOfTheTreesDefaultXmlText)
{
    juce::ValueTree tree ("PARAMS_V2");
    tree.setProperty ("a", 1, nullptr);

    // The document JUCE writes by default: the declaration, CR LF line ends. Its SHA-256 was
    // taken from these bytes with sha256sum.
    ASSERT_EQ (tree.createXml()->toString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMS_V2 a=\"1\"/>\r\n");
    EXPECT_EQ (hashStateSnapshot (tree), "sha256:6953fcfcf4fc8871aa7025566ddea109ace50ca76578274163d751e56c9dd71a");
}

TEST (StateHash, EqualContentHashesEqualAndAnyDifferenceShows)
{
    const auto make = [] (const char* first, const char* second, int value)
    {
        juce::ValueTree tree ("PARAMS_V2");
        tree.setProperty (first, value, nullptr);
        tree.setProperty (second, 2, nullptr);
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", "MIX", nullptr);
        child.setProperty ("value", 0.25, nullptr);
        tree.appendChild (child, nullptr);
        return tree;
    };

    const auto hash = hashStateSnapshot (make ("a", "b", 1));
    // The prefix "sha256:" is 7 characters, and a SHA-256 digest of 32 bytes takes 64 hex digits.
    EXPECT_EQ (hash.length(), 7 + 64);
    EXPECT_TRUE (hash.startsWith ("sha256:"));
    EXPECT_TRUE (hash.substring (7).containsOnly ("0123456789abcdef"));

    EXPECT_EQ (hashStateSnapshot (make ("a", "b", 1)), hash);
    EXPECT_NE (hashStateSnapshot (make ("b", "a", 1)), hash);   // property order counts
    EXPECT_NE (hashStateSnapshot (make ("a", "b", 3)), hash);

    // A default-constructed ValueTree is invalid, with no type or content, and gives this plain
    // word without the "sha256:" prefix.
    EXPECT_EQ (hashStateSnapshot ({}), "invalid");
}
