#include "EditorShotViews.h"

#include "Presets/FactoryLibraryTestSupport.h"
#include "UI/Foundation/SkinCatalogue.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>

namespace
{
using namespace orvane::test;

std::vector<juce::String> themeMenuSkinIds()
{
    std::vector<juce::String> ids;

    for (const auto& skin : getThemeMenuSkins())
        ids.push_back (skin.id);

    return ids;
}

/** A processor as the screenshot sheet sets it up: the factory library installed in the
    test's home folder, the browser's user library written, the rate a host gives.
*/
struct SheetProcessor
{
    SheetProcessor()
    {
        installFactoryLibrary (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
        processor = std::make_unique<CopperWrenAudioProcessor>();
        processor->setRateAndBufferSizeDetails (48000.0, 512);
        addBrowserLibrary (*processor);
    }

    std::unique_ptr<CopperWrenAudioProcessor> processor;
};

class PaintedTextContrast : public ::testing::TestWithParam<juce::String>
{
};

// Every text of every view of the screenshot sheet's list, as painted in the skin at scale 1,
// reads on the pixels under it: 4.5:1, or 3:1 for text of 18 px or of 14 px in bold. Texts in
// a disabled component, dimmed on purpose, not shown or under a card's veil are listed apart.
TEST_P (PaintedTextContrast, EveryTextOfEveryViewReadsOnThePixelsUnderIt)
{
    const auto skin = GetParam();
    SheetProcessor sheet;
    juce::StringArray failures;
    std::map<TextVerdict, juce::StringArray> apart;
    int measured = 0;

    for (const auto& view : makeShotViews (*sheet.processor))
    {
        for (const auto& text : measureShotViewTexts (*sheet.processor, view, skin))
        {
            const auto verdict = judgeText (view, text);
            const auto line = juce::String (view.name) + ": " + describeText (text);

            if (verdict == TextVerdict::reads || verdict == TextVerdict::fails)
                ++measured;

            if (verdict == TextVerdict::fails)
                failures.add (line);
            else if (verdict != TextVerdict::reads)
                apart[verdict].add (line);
        }
    }

    std::cout << skin << ": " << measured << " texts measured, " << failures.size() << " below their ratio\n";

    for (const auto& [verdict, lines] : apart)
        std::cout << "  not held to the ratio, " << describeVerdict (verdict) << ": " << lines.size() << "\n    "
                  << lines.joinIntoString ("\n    ") << "\n";

    EXPECT_GT (measured, 500);
    EXPECT_TRUE (failures.isEmpty()) << skin << ": " << failures.size() << " texts read below their ratio:\n  "
                                     << failures.joinIntoString ("\n  ");
}

INSTANTIATE_TEST_SUITE_P (ThemeMenu, PaintedTextContrast, ::testing::ValuesIn (themeMenuSkinIds()),
                          [] (const auto& skin) { return skin.param.replaceCharacter ('.', '_').toStdString(); });
} // namespace
