#pragma once

#include "UI/Performance/PerformancePagePanel.h"

#include "Presets/PresetManager.h"
#include "Processor/CopperWrenAudioProcessor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orvane::test
{

/** Every host gesture the processor reports as "+ID" and "-ID", for ids starting with a prefix. */
struct GestureRecorder : juce::AudioProcessorListener
{
    explicit GestureRecorder (CopperWrenAudioProcessor& p, juce::String idPrefix = {}) : processor (p), prefix (std::move (idPrefix))
    {
        processor.addListener (this);
    }
    ~GestureRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { record ('+', index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { record ('-', index); }

    void record (char sign, int index)
    {
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]))
            if (parameter->getParameterID().startsWith (prefix))
                events.push_back (juce::String::charToString (sign) + parameter->getParameterID());
    }

    CopperWrenAudioProcessor& processor;
    juce::String prefix;
    std::vector<juce::String> events;
};

/** An active performance page (off a window, so with its software card) on a real processor,
    its camera on a clock the test drives, Space held down until the test lets it go, and pick
    frames the test makes: an identity view 5 units in front of the camera.
*/
struct GenomePageFixture : ::testing::Test
{
    static constexpr float pageWidth = 1340.0f, pageHeight = 832.0f;

    CopperWrenAudioProcessor processor;
    performance::PerformancePagePanel page { processor, processor.getPresetManager() };
    double now = 1000.0;
    bool spaceDown = true;

    void SetUp() override
    {
        page.setBounds (0, 0, (int) pageWidth, (int) pageHeight);
        page.setCameraClock ([this] { return now; });
        page.setSpaceKeyQuery ([this] { return spaceDown; });
        page.activatePage();
        if (! page.isSemanticSurfaceVisible()) // a stored setting: the nodes are only picked while shown
            page.toggleSemanticSurface();
        ASSERT_TRUE (page.isViewReady());
        ASSERT_TRUE (page.getGenomeModel().isReady());
        page.updateCamera();
    }

    void TearDown() override { page.deactivatePage(); }

    juce::MouseEvent mouseAt (juce::Point<float> position, int modifiers = juce::ModifierKeys::leftButtonModifier) const
    {
        const auto time = juce::Time::getCurrentTime();
        auto* component = const_cast<performance::PerformancePagePanel*> (&page);
        return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys (modifiers), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 component, component, time, position, time, 1, false };
    }

    bool key (int code, juce::juce_wchar typed = 0) { return page.keyPressed (juce::KeyPress (code, {}, typed)); }
    bool typeKey (char c) { return key (c, c); }

    void wheel (float deltaY, int modifiers = 0, juce::Point<float> at = { 670.0f, 330.0f })
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        page.mouseWheelMove (mouseAt (at, modifiers), details);
    }

    void drag (juce::Point<float> from, juce::Point<float> to, int modifiers = 0)
    {
        const auto buttons = juce::ModifierKeys::leftButtonModifier | modifiers;
        page.mouseDown (mouseAt (from, buttons));
        page.mouseDrag (mouseAt (to, buttons));
        page.mouseUp (mouseAt (to, modifiers));
    }

    /** Runs the clock to the end of the running glide. */
    void settle()
    {
        now += 400.0;
        page.updateCamera();
        ASSERT_FALSE (page.isTransitionRunning());
    }

    performance::GenomeCamera engineCamera() { return page.getRenderEngine().getSettings().camera; }

    const performance::GenomeStrandSet& strands() { return page.getGenomeModel().getStrandSet(); }

    /** The world point a ring at a page position has in the fixture's frames (5 units ahead). */
    static performance::HelixVector worldAt (juce::Point<float> at)
    {
        return { (2.0f * at.x / pageWidth - 1.0f) * 5.0f, (1.0f - 2.0f * at.y / pageHeight) * 5.0f, -5.0f };
    }

    /** A pick frame of the current strand with rings for these nodes at these places. */
    void publishFrame (const std::vector<std::pair<performance::GenomeId, juce::Point<float>>>& nodes)
    {
        auto frame = std::make_shared<performance::GenomePickFrame>();
        frame->sourceToken = strands().strandRevision;
        frame->viewportWidth = (int) pageWidth;
        frame->viewportHeight = (int) pageHeight;
        for (int i = 0; i < 4; ++i)
            frame->modelView[(size_t) (i * 5)] = 1.0f;
        frame->projection[0] = frame->projection[5] = 1.0f;
        for (const auto& [id, at] : nodes)
        {
            performance::GenomePickRing ring;
            ring.label = id;
            ring.worldCentre = worldAt (at);
            ring.outerRadius = 0.3f;
            ring.screenX = at.x;
            ring.screenY = at.y;
            ring.screenRadius = 20.0f;
            ring.viewDepth = 5.0f;
            frame->rings.push_back (ring);
        }
        page.getRenderEngine().publishPickFrame (frame);
    }

    performance::GenomeId windowNode (int offset) { return strands().windowIds[(size_t) offset]; }
};

} // namespace orvane::test
