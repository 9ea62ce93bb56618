#pragma once

#include "OrvaneNativeReadoutOverlay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class CopperWrenAudioProcessor;

/*  Gives an ordinary slider (usually an OrvaneNoteDnaPlainSlider) the native value readout:
    while the slider is hovered, dragged or changed, its own overlay shows the parameter's
    name, its formatted value, a clamp note where one applies and the badge "BASE" (the slider
    edits the parameter's own value, not a note's lock). It also applies the readout mode to the
    framework's value popup (shown only in Legacy mode), opens the readout-mode and MIDI learn
    menu on a right-button press, and connects a Note DNA slider to Note DNA writing. While a
    Note DNA write runs on the slider the write shows its own readouts and the adapter none.

    Pages make one adapter per plain slider and keep it for the page's life. It holds safe
    pointers to the slider and the host, and detaches itself at its next event once either is
    gone. Message thread only.
*/
class OrvanePlainSliderReadoutAdapter : public juce::MouseListener
    , public juce::Slider::Listener
{
public:
    OrvanePlainSliderReadoutAdapter();

    /** Detaches, then destroys the overlay. */
    ~OrvanePlainSliderReadoutAdapter() override;

    /** Detaches from a previous slider, then follows this one: its mouse (not its children's)
        and its value. owner hosts the overlay; label titles the readout (the id when empty).
    */
    void attach (juce::Slider* slider, juce::Component* owner, juce::AudioProcessorValueTreeState* state,
                 const juce::String& parameterId, const juce::String& label, juce::Colour accent);

    /** Binds a Note DNA slider to its parameter for the processor's Note DNA writing. */
    void connectNoteDna (CopperWrenAudioProcessor* processor);

    /** Stops following the slider and hides the readout. */
    void detach();

    /** Set by the page after attach: enables the MIDI learn items of the context menu. */
    CopperWrenAudioProcessor* processor = nullptr;

    /** The readout-mode section and the parameter's MIDI learn items. */
    juce::PopupMenu buildContextMenu();

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    //==============================================================================
    juce::Slider* getSlider() const noexcept { return slider.getComponent(); }
    OrvaneNativeReadoutOverlay* getOverlay() const noexcept { return overlay.get(); }
    bool isInteracting() const noexcept { return interacting; }

    /** The readout text of a value the formatter has no rule for: the parameter's own text,
        else a percentage for a 0..1 slider, else the number (whole, or with 2 decimals).
    */
    static juce::String makeFallbackText (const juce::Slider& slider, const juce::RangedAudioParameter* parameter);

protected:
    /** Where the press that opens the context menu happened, in screen pixels. */
    juce::Point<int> getMenuScreenPosition() const noexcept { return menuScreenPosition; }

    /** Shows the context menu asynchronously at the pointer; the callback hands the chosen
        item (0 when dismissed) to the editor's MIDI learn handler while the slider exists.
        Overridable where no menu can be shown.
    */
    virtual void launchContextMenu (juce::PopupMenu menu, std::function<void (int)> onResult);

private:
    void applyPopupRule();
    void update (int phase, bool force);
    void release();
    void hideReadout();
    void showContextMenu();
    bool isNoteDnaPress() const;

    juce::Component::SafePointer<juce::Slider> slider;
    juce::Component::SafePointer<juce::Component> owner;
    juce::AudioProcessorValueTreeState* parameterState = nullptr;
    juce::String parameterId, label;
    juce::Colour accent { 0xffff9a2e };
    bool interacting = false;
    bool noteDnaPress = false; // the current press belongs to a Note DNA write
    bool hasText = false;
    double lastTextTime = -100000.0;
    juce::Point<int> menuScreenPosition;
    juce::String valueText;
    std::unique_ptr<OrvaneNativeReadoutOverlay> overlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvanePlainSliderReadoutAdapter)
};
