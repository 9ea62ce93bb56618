#pragma once

#include "UI/Forge/ForgePanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

/** A Forge page on a real processor, 1000 x 700 inside a host, with a driven clock and its
    delayed steps held in `delayed` (run them with runDelayed).
*/
struct ForgePageFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    juce::Component host;
    std::unique_ptr<ForgePanel> page;
    juce::uint32 now = 0x40000000u;
    std::vector<std::pair<int, std::function<void()>>> delayed;

    struct Shown
    {
        bool warning;
        juce::String title, text;
    };

    std::vector<Shown> shown;

    ForgePageFixture()
    {
        page = std::make_unique<ForgePanel> (processor);
        page->clockMs = [this] { return now; };
        page->scheduleDelayed = [this] (int ms, std::function<void()> step) { delayed.emplace_back (ms, std::move (step)); };
        page->showMessage = [this] (bool warning, const juce::String& title, const juce::String& text) {
            shown.push_back ({ warning, title, text });
        };
        host.setSize (1000, 700);
        host.addAndMakeVisible (*page);
        page->setBounds (0, 0, 1000, 700);
        settle();
    }

    ~ForgePageFixture() override { page.reset(); }

    static void settle()
    {
        bool delivered = false;
        juce::MessageManager::callAsync ([&delivered] { delivered = true; });
        ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&delivered] { return delivered; }));
    }

    /** The last light skin of the catalogue, resolved. */
    static SkinColourScheme lightSkinScheme()
    {
        SkinColourScheme light;

        for (const auto& skin : getSkinCatalogue())
            if (const auto scheme = resolveSkinColourScheme (skin); scheme.isLightScheme())
                light = scheme;

        return light;
    }

    /** Runs, in order, every held step whose delay is the given one (all when negative). */
    void runDelayed (int ms = -1)
    {
        auto steps = std::move (delayed);
        delayed.clear();

        for (auto& [delay, step] : steps)
            if (ms < 0 || delay == ms)
                step();
            else
                delayed.emplace_back (delay, std::move (step));
    }

    bool holds (int ms) const
    {
        for (const auto& d : delayed)
            if (d.first == ms)
                return true;

        return false;
    }

    void chooseRecipe (int corner, int id)
    {
        page->cornerRecipeChoosers[(size_t) corner]->setSelectedId (id, juce::sendNotificationSync);
        settle();
        settle();
    }
};
