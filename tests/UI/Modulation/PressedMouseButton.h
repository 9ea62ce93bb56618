#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  Holds the desktop's main mouse source pressed, headless, so that code which asks JUCE
    whether the mouse is dragging (a DragAndDropContainer starting a drag) sees a real press.

    The press goes through a window peer that has no native window behind it: JUCE records
    the button state on the mouse source and delivers no event to any component, so the test
    still drives the component's own handlers with synthesised events.
*/
namespace orvane::test
{
class PressedMouseButton
{
public:
    PressedMouseButton() : peer (window)
    {
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, {}, juce::ModifierKeys::leftButtonModifier,
                               juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
    }

    ~PressedMouseButton()
    {
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, {}, {}, juce::MouseInputSource::defaultPressure,
                               0.0f, juce::Time::currentTimeMillis());
    }

private:
    /** A peer of no native window: every request is accepted and ignored. */
    struct WindowlessPeer final : juce::ComponentPeer
    {
        explicit WindowlessPeer (juce::Component& c) : juce::ComponentPeer (c, 0) {}

        void* getNativeHandle() const override { return nullptr; }
        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        void setBounds (const juce::Rectangle<int>&, bool) override {}
        juce::Rectangle<int> getBounds() const override { return { 0, 0, 100, 100 }; }
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p; }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p; }
        void setMinimised (bool) override {}
        bool isMinimised() const override { return false; }
        void setFullScreen (bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon (const juce::Image&) override {}
        bool contains (juce::Point<int>, bool) const override { return false; }
        OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop (bool) override { return false; }
        void toFront (bool) override {}
        void toBehind (juce::ComponentPeer*) override {}
        bool isFocused() const override { return false; }
        void grabFocus() override {}
        void repaint (const juce::Rectangle<int>&) override {}
        void performAnyPendingRepaintsNow() override {}
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return {}; }
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    };

    juce::Component window;
    WindowlessPeer peer;
};
} // namespace orvane::test
