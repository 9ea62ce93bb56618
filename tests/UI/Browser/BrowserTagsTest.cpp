/*
 * Checks the text helpers behind the browser's tags and install states, then drives the tag editor
 * menu against a TagSet. The table tests compare literal inputs with literal results. The menu
 * test builds a juce::PopupMenu, reads it as text and runs an item's action directly, so no menu
 * has to open. That action reaches the toggle callback, which edits the TagSet, and the test
 * builds a new menu before it toggles the same tag again.
 */
#include "UI/Browser/BrowserTags.h"
#include "UI/Browser/OnlineInstallState.h"

#include "UI/Editor/MenuWalk.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane;

TEST (BrowserTags, DisplayLabels)
{
    // Lookup ignores case and outer spaces, so " lofi " gives "Lo-Fi". "hip hop" with a space is
    // not the "HipHop" entry and only gets its words capitalised. Inner spaces survive, as the
    // double space in "Dark  Psy" shows.
    const std::pair<const char*, const char*> cases[] {
        { "HipHop", "Hip-Hop" },
        { " lofi ", "Lo-Fi" },
        { "hip hop", "Hip Hop" },
        { "dark  psy", "Dark  Psy" },
        { "", "" },
        { "neuro", "Neuro" },
        { "DNB", "DnB" },
        { "darkpsy", "Dark Psy" },
        { "fm", "FM" },
        { "ACID house", "Acid House" },
    };

    for (const auto& [tag, label] : cases)
        EXPECT_EQ (getTagDisplayLabel (tag), label) << tag;
}

TEST (BrowserTags, TextHelpers)
{
    // Parts are trimmed before the test for emptiness, so a part of two spaces adds neither text
    // nor separator.
    EXPECT_EQ (joinNonEmptyStrings ({ " a", "", "b " }, ", "), "a, b");
    EXPECT_EQ (joinNonEmptyStrings ({ "  ", "" }, ", "), "");
    EXPECT_EQ (joinNonEmptyStrings ({}, ", "), "");

    // The unit is chosen before rounding: 1048575 is one byte short of a megabyte, so it stays in
    // KB and rounds up to "1024.0 KB". Zero and negative sizes give no text.
    const std::pair<juce::int64, const char*> sizes[] {
        { 0, "" },
        { -5, "" },
        { 512, "512 bytes" },
        { 1023, "1023 bytes" },
        { 1536, "1.5 KB" },
        { 2048, "2.0 KB" },
        { 1048576, "1.0 MB" },
        { 1048575, "1024.0 KB" },
    };

    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ (formatByteSize (bytes), text) << bytes;
}

TEST (BrowserTags, InstallStateCodesAndLabels)
{
    // Phases and codes are separate number ranges. Phases 10 and 11 share code 10, and an unknown
    // phase such as 99 falls back to 0.
    const std::pair<int, int> phases[] { { 1, 4 }, { 2, 5 }, { 3, 6 }, { 4, 7 }, { 5, 2 }, { 6, 0 }, { 7, 8 }, { 8, 9 }, { 9, 13 }, { 10, 10 }, { 11, 10 }, { 0, 0 }, { 99, 0 } };

    for (const auto& [phase, code] : phases)
        EXPECT_EQ (toOnlineInstallStateCode (phase), code) << phase;

    EXPECT_EQ (getOnlineInstallStateLabel (13), "Unsupported client");
    EXPECT_EQ (getOnlineInstallStateLabel (12), "Requires capability");
    // Phase 11 must be converted first; passed directly as a code, 11 reads "Browse only", as the
    // next check shows.
    EXPECT_EQ (getOnlineInstallStateLabel (toOnlineInstallStateCode (11)), "Install failed");
    EXPECT_EQ (getOnlineInstallStateLabel (11), "Browse only");
    EXPECT_EQ (getOnlineInstallStateLabel (-1), "Browse only");

    const OnlineInstallState state;
    EXPECT_EQ (state.code, 0);
    EXPECT_EQ (state.label, "Browse only");
    EXPECT_EQ (state.message, "This Community preset can be inspected here.");
    EXPECT_FALSE (state.highlighted || state.blocked || state.busy || state.offersInstall || state.offersLoad || state.offersRetry);
}

/** The submenu of the editor menu with the title. */
const juce::PopupMenu* findSubMenu (const juce::PopupMenu& menu, const juce::String& title)
{
    // The returned pointer still belongs to the menu, so it is valid only while the menu lives. An
    // item without a submenu also gives null.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == title)
            return it.getItem().subMenu.get();

    return nullptr;
}

/** Runs the action of the item with the text in the submenu. */
bool choose (const juce::PopupMenu& menu, const juce::String& submenu, const juce::String& text)
{
    if (const auto* sub = findSubMenu (menu, submenu))
        for (juce::PopupMenu::MenuItemIterator it (*sub); it.next();)
            if (it.getItem().text == text && it.getItem().action)
            {
                // Runs synchronously, so the caller can check the tags right after; false means
                // that no action ran.
                it.getItem().action();
                return true;
            }

    return false;
}

TEST (BrowserTags, EditorMenuTicksAndTogglesPerList)
{
    TagSet tags;
    // One tag from the menu's vocabulary and one outside it, to show that editing the first leaves
    // the second in place.
    tags.type = { "Bass", "dark-custom" };
    tags.genre = { "cinematic", "lofi" };

    const auto toggle = [&tags] (TagListKind kind, const juce::String& key) { toggleTag (getTagList (tags, kind), key); };

    {
        const auto menu = makeTagEditorMenu (tags, toggle);
        EXPECT_EQ (orvane::test::describeMenu (menu), juce::StringArray ({ "Type >", "Genre >", "Character >" }));

        const auto type = orvane::test::describeMenu (*findSubMenu (menu, "Type"));
        EXPECT_EQ (type.size(), 11);
        EXPECT_EQ (type[0], "Bass *");
        EXPECT_EQ (type[7], "FX");
        EXPECT_FALSE (type.contains ("Dark-custom")) << "tags outside the vocabulary are not listed";

        const auto genre = orvane::test::describeMenu (*findSubMenu (menu, "Genre"));
        EXPECT_EQ (genre.size(), 24);
        EXPECT_TRUE (genre.contains ("Cinematic *"));
        EXPECT_TRUE (genre.contains ("Lo-Fi *"));

        const auto character = orvane::test::describeMenu (*findSubMenu (menu, "Character"));
        EXPECT_EQ (character.size(), 49);
        EXPECT_TRUE (character.contains ("Cinematic"));

        ASSERT_TRUE (choose (menu, "Type", "Bass"));
        EXPECT_EQ (tags.type, juce::StringArray ({ "dark-custom" }));
    }

    {
        const auto menu = makeTagEditorMenu (tags, toggle);
        ASSERT_TRUE (choose (menu, "Type", "Bass"));
        // The menu passes the lower-case key, so the tag that began as "Bass" comes back as
        // "bass", appended at the end.
        EXPECT_EQ (tags.type, juce::StringArray ({ "dark-custom", "bass" }));
        // "Cinematic" is listed under both Genre and Character; only the list of the chosen
        // submenu may change.
        ASSERT_TRUE (choose (menu, "Character", "Cinematic"));
        EXPECT_EQ (tags.character, juce::StringArray ({ "cinematic" }));
        EXPECT_EQ (tags.genre, juce::StringArray ({ "cinematic", "lofi" }));
    }
}

TEST (BrowserTags, ToggleRemovesOnlyTheFirstMatch)
{
    // Matching ignores case, so "warm" removes "Warm" at index 1 and leaves the later "warm".
    juce::StringArray tags { "a", "Warm", "b", "warm" };
    toggleTag (tags, "warm");
    EXPECT_EQ (tags, juce::StringArray ({ "a", "b", "warm" }));
}

} // namespace
