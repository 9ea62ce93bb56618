/*
 * Runs the sample editor page: a header of buttons, two sample bays stacked one above the other
 * and a dock at their right. Header buttons, keys, bays and dock ask for an oscillator through
 * selectOscillator, which clamps it and passes it on to the views. open shows the page and starts
 * the timer that has the bays and dock look for changed samples; close stops it. The close buttons
 * and Escape go through requestClose. resized sets the header height that paintBackground uses,
 * and both write out the same insets by hand, so a change to the layout has to be made in both.
 */
#include "SampleEditorPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/FeatureHelpHotspot.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EditorActivity.h"
#include "UI/Foundation/EmbeddedFonts.h"

namespace
{
using SampleChrome::Role;
using SampleChrome::colour;

/** The title column's left edge and width: the room between SAMPLER and OSC A, at most 432 px wide. */
struct TitleColumn
{
    // x and width bound the title text in panel coordinates; edge is where the column ends and the
    // free room before OSC A begins.
    int edge, x, width;
};

// Takes the panel width less 36, and resized and paintBackground must pass the same value or the
// help hotspot drifts off the title. For 1000: a is 972, t is 122 and r is 850; 432 px are held
// back for the right-hand buttons, so edge is 572, x is 156 and width is 414. At 582 or less the
// reserve uses up all of r and width is 0.
TitleColumn titleColumnOf (int contentWidth) noexcept
{
    const auto a = std::max (0, contentWidth - 28);
    const auto t = std::min (a, 122);
    const auto r = a - t;
    return { t + 32 + r - std::min (r, 432), t + 34, std::max (0, r - std::min (r, 432) - 4) };
}
} // namespace

//==============================================================================
SampleEditorPanel::SampleEditorPanel (CopperWrenAudioProcessor& p, juce::AudioProcessorValueTreeState& s)
    : bay1 (p, s, 1), bay2 (p, s, 2), dock (p, s)
{
    setVisible (false);
    setWantsKeyboardFocus (true);

    // The page paints every pixel of its area, so what lies under it (the synth page) is never
    // painted while it is open.
    setOpaque (true);

    for (auto* button : std::initializer_list<juce::Button*> { &samplerButton, &closeButton, &oscAButton, &oscBButton, &snapButton, &fitButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
        styleHeaderButton (*button, button == &oscAButton || button == &oscBButton);
    }

    // Only this header button flips itself on a click; buttonClicked then reads the state it has
    // reached.
    snapButton.setClickingTogglesState (true);
    // Set without a notification, so buttonClicked does not run and nothing is passed to the bays'
    // waveform editors here.
    snapButton.setToggleState (true, juce::dontSendNotification);

    for (auto* bay : { &bay1, &bay2 })
    {
        addAndMakeVisible (*bay);
        bay->onFocusRequested = [this] (int n) { selectOscillator (n); };
    }

    addAndMakeVisible (dock);
    // The flag is ignored because resized asks the dock itself whether it is collapsed, and gives
    // the bays the width that is freed or taken.
    dock.onCollapsedChanged = [this] (bool)
    {
        resized();
        repaint();
    };
    dock.onFocusRequested = [this] (int n) { selectOscillator (n); };
    dock.snapDisplay = snapToZero;

    helpHotspot = std::make_unique<orvane::help::FeatureHelpHotspot> ("help.sample");
    // Added without being made visible: the hotspot appears only once setHelpMode asks for it.
    addChildComponent (*helpHotspot);

    selectOscillator (1);
}

SampleEditorPanel::~SampleEditorPanel()
{
    close();

    for (auto* button : std::initializer_list<juce::Button*> { &samplerButton, &closeButton, &oscAButton, &oscBButton, &snapButton, &fitButton })
    {
        button->removeListener (this);
        // A look-and-feel must not be destroyed while a component still refers to it, so each
        // button lets go of chromeLookAndFeel first.
        button->setLookAndFeel (nullptr);
    }

    helpHotspot.reset();
}

juce::Component* SampleEditorPanel::getHelpHotspot() const noexcept
{
    return helpHotspot.get();
}

//==============================================================================
void SampleEditorPanel::close()
{
    bay1.cancelActiveGesture();
    bay2.cancelActiveGesture();
    stopTimer();
    setVisible (false);
}

// Each opening starts with the dock collapsed. The bays and dock are refreshed at once, so the
// page does not show old samples until the first timer tick 55 ms later.
void SampleEditorPanel::open (int oscillator)
{
    setVisible (true);
    toFront (true);
    dock.setCollapsed (true);
    selectOscillator (oscillator);
    bay1.refreshSampleState();
    bay2.refreshSampleState();
    dock.refreshSampleState();
    startTimer (55);

    // Without a window (a host that has not attached the editor yet) there is no focus to take.
    if (isShowing())
        grabKeyboardFocus();
}

void SampleEditorPanel::setHelpMode (bool shouldShowHelp)
{
    helpMode = shouldShowHelp;

    if (helpHotspot != nullptr)
        helpHotspot->show (shouldShowHelp);
}

void SampleEditorPanel::selectOscillator (int oscillator)
{
    // Out-of-range numbers go to the nearer oscillator: 0 selects 1 and 5 selects 2.
    focusedOscillator = juce::jlimit (1, 2, oscillator);
    bay1.setFocused (focusedOscillator == 1);
    bay2.setFocused (focusedOscillator == 2);

    // The dock shows one oscillator at a time, so it reloads only when that changes; asking again
    // for the focused one leaves it alone.
    if (dock.oscillator != focusedOscillator)
    {
        dock.oscillator = focusedOscillator;
        dock.refreshSampleState();
        dock.repaint();
    }

    // The two buttons show the focus; a click asks for it and never flips them by itself.
    oscAButton.setClickingTogglesState (false);
    oscBButton.setClickingTogglesState (false);
    // No notification: a toggle change that was announced would come back through buttonClicked to
    // this method.
    oscAButton.setToggleState (focusedOscillator == 1, juce::dontSendNotification);
    oscBButton.setToggleState (focusedOscillator == 2, juce::dontSendNotification);
    repaint();
}

// With a callback set, the page stays open until the owner calls close; without one it closes
// itself.
void SampleEditorPanel::requestClose()
{
    if (onCloseRequested)
        onCloseRequested();
    else
        close();
}

//==============================================================================
void SampleEditorPanel::buttonClicked (juce::Button* button)
{
    if (button == &samplerButton || button == &closeButton)
    {
        requestClose();
    }
    else if (button == &oscAButton || button == &oscBButton)
    {
        selectOscillator (button == &oscAButton ? 1 : 2);
    }
    else if (button == &snapButton)
    {
        // The button has already flipped by the time the click arrives, so its state is read here,
        // not inverted.
        snapToZero = snapButton.getToggleState();
        bay1.getWaveformEditor().snapToZeroCrossings = snapToZero;
        bay2.getWaveformEditor().snapToZeroCrossings = snapToZero;

        if (dock.snapDisplay != snapToZero)
        {
            dock.snapDisplay = snapToZero;
            dock.repaint();
        }
    }
    else if (button == &fitButton)
    {
        bay1.fitView();
        bay2.fitView();
    }
}

// Needs the keyboard focus that open takes. Keys that are not handled return false, so that JUCE
// offers them to the parent components.
bool SampleEditorPanel::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        requestClose();
        return true;
    }

    switch (key.getTextCharacter())
    {
        case 'a':
        case 'A': selectOscillator (1); return true;
        case 'b':
        case 'B': selectOscillator (2); return true;
        case 'f':
        // Goes through the button so that it is seen to press; triggerClick is asynchronous, so
        // the views are fitted in buttonClicked after this method has returned.
        case 'F': fitButton.triggerClick(); return true;
        default: return false;
    }
}

void SampleEditorPanel::timerCallback()
{
    // Closed while its timer waited on the editor's slow tick: the next input starts it once more.
    if (! isVisible())
    {
        stopTimer();
        return;
    }

    // The loaders change the samples on their own threads: at rest the slow tick looks.
    EditorActivity::slowDownWhileResting (*this, *this);

    bay1.refreshSampleState();
    bay2.refreshSampleState();
    dock.refreshSampleState();
}

//==============================================================================
void SampleEditorPanel::styleHeaderButton (juce::Button& button, bool strong)
{
    if (&button.getLookAndFeel() != &chromeLookAndFeel)
        button.setLookAndFeel (&chromeLookAndFeel);

    // Makes the OSC buttons light up on hover as well as when toggled.
    button.getProperties().set ("orvaneStrong", strong);
    button.setColour (juce::TextButton::buttonColourId, colour (Role::panelFace));
    button.setColour (juce::TextButton::buttonOnColourId, colour (Role::accentWarm, 0.24f));
}

void SampleEditorPanel::resized()
{
    auto content = getLocalBounds().reduced (18, 12);
    const auto contentWidth = content.getWidth();
    auto header = content.removeFromTop (46);
    headerHeight = header.getHeight();

    const auto place = [this] (juce::Component& c, juce::Rectangle<int> slot)
    {
        // Leaves 2 px free at each side of the slot. The usual 46 px header spans y 12 to 58, so a
        // button 30 px high at y 20 sits 8 px inside it at top and bottom.
        c.setBounds (slot.getX() + 2, 20, std::max (0, slot.getWidth() - 4), std::max (0, headerHeight - 16));
    };

    place (samplerButton, header.removeFromLeft (112));
    place (closeButton, header.removeFromRight (38));
    header.removeFromRight (8);
    place (fitButton, header.removeFromRight (54));
    header.removeFromRight (6);
    place (snapButton, header.removeFromRight (106));
    header.removeFromRight (14);
    place (oscBButton, header.removeFromRight (70));
    header.removeFromRight (6);
    place (oscAButton, header.removeFromRight (70));

    if (helpHotspot != nullptr)
    {
        // Centres the 24 px hotspot between the title column and OSC A. With a content width of
        // 1000, edge is 572 and OSC A starts at 648, so the hotspot's x is 598. When the two meet
        // or overlap, at a content width of 506 or less, it gets empty bounds and disappears.
        const auto edge = titleColumnOf (contentWidth).edge;

        if (oscAButton.getX() > edge)
            helpHotspot->setBounds ((edge + oscAButton.getX()) / 2 - 12, headerHeight / 2, 24, 24);
        else
            helpHotspot->setBounds ({});

        helpHotspot->keepInFront();
    }

    auto body = content;
    body.removeFromTop (10);
    // Keeps the bays and dock clear of the footer strip: in a 700 px high panel the body ends at
    // 660 and paintBackground draws the strip from 666.
    body.removeFromBottom (28);
    dock.setBounds (body.removeFromRight (dock.isCollapsed() ? 34 : 252));
    body.removeFromRight (10);

    const auto bodyHeight = body.getHeight();
    // Halves what is left after the 10 px gap: a body of 592 gives 291, 10 and 291. An odd pixel
    // goes to the second bay, which takes the remainder.
    const auto firstHeight = std::min ((bodyHeight - 10) / 2, bodyHeight);
    bay1.setBounds (body.removeFromTop (firstHeight));
    body.removeFromTop (std::min (bodyHeight - firstHeight, 10));
    bay2.setBounds (body);
}

//==============================================================================
void SampleEditorPanel::paint (juce::Graphics& g)
{
    // Must come before the draw call, because the default key there hashes the palette as it
    // stands.
    syncChromePalette (*this);
    // The key covers palette, light flag, size and scale, which is all the background depends on,
    // since the header height follows from the panel's height. Anything else paintBackground comes
    // to read must be mixed into the key, or the kept picture goes stale.
    background.draw (g, getWidth(), getHeight(), {}, [this] (juce::Graphics& picture) { paintBackground (picture); });
}

void SampleEditorPanel::paintBackground (juce::Graphics& g) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto light = isChromePaletteLight();
    // The dark gradient has a stop at 0.92 alpha, so this black shows through a little and keeps
    // every pixel opaque, as setOpaque promises.
    g.fillAll (juce::Colours::black);

    juce::ColourGradient page (light ? colour (Role::lightBaseTop) : colour (Role::baseDeep), w / 2.0f, 0.0f,
                               light ? colour (Role::lightBaseBottom) : colour (Role::baseDark), w / 2.0f, h, false);

    if (light)
    {
        page.addColour (0.44, colour (Role::lightBaseTop).interpolatedWith (colour (Role::lightBaseBottom), 0.28f));
    }
    else
    {
        page.addColour (0.36, colour (Role::baseMid, 0.92f));
        page.addColour (0.78, colour (Role::baseDeep));
    }

    g.setGradientFill (page);
    g.fillAll();

    drawChromeSectionFill (g, { 5.0f, 5.0f, std::max (0.0f, w - 10.0f), std::max (0.0f, h - 10.0f) }, 15.0f, 0.92f);

    const auto pw = std::max (0.0f, w - 26.0f), ph = std::max (0.0f, h - 26.0f);
    juce::ColourGradient panel (light ? colour (Role::lightPanelTop) : colour (Role::panelFace).darker (0.08f), 13.0f + pw / 2.0f, 13.0f,
                                light ? colour (Role::lightPanelBottom) : colour (Role::baseDeep).darker (0.08f), 13.0f + pw / 2.0f,
                                13.0f + ph, false);
    panel.addColour (0.52, light ? colour (Role::lightFill, 0.92f) : colour (Role::baseDark, 0.96f));
    g.setGradientFill (panel);
    g.fillRoundedRectangle (13.0f, 13.0f, pw, ph, 12.0f);

    if (light)
    {
        g.setColour (colour (Role::lightStroke, 0.28f));
        // The half-pixel offset puts the 1 px line squarely on the panel's outermost pixels
        // instead of blurring it across two.
        g.drawRoundedRectangle (13.5f, 13.5f, std::max (0.0f, pw - 1.0f), std::max (0.0f, ph - 1.0f), 12.0f, 1.0f);
    }

    drawChromeHexGrid (g, { 17.0f, 17.0f, std::max (0.0f, pw - 8.0f), std::max (0.0f, ph - 8.0f) }, colour (Role::accentCool),
                       SampleChrome::hexGridStrengthOfPalette(), 16.0f);

    g.setColour (colour (Role::shadow, light ? 0.18f : 0.42f));
    g.drawRoundedRectangle (14.0f, 15.0f, std::max (0.0f, pw - 2.0f), std::max (0.0f, ph - 2.0f), 11.0f, 1.0f);

    const auto cw = std::max (0, getWidth() - 36);
    const auto hh = (float) headerHeight;
    // The same rectangle as the header in resized, whose content is inset by 18 and 12.
    drawChromePanelFrame (g, { 18.0f, 12.0f, (float) cw, hh }, colour (Role::accentWarm), false, 9.0f, 0.82f);

    g.setColour (colour (Role::accentWarm, 0.12f));
    // Runs 1 px above the header's lower edge, starting 8 px to the right of the SAMPLER slot,
    // which ends at x 130.
    g.drawLine (138.0f, hh + 11.0f, (float) cw - 32.0f, hh + 11.0f, 1.0f);

    const auto column = titleColumnOf (cw);
    // A 46 px header leaves 38 px for text: 25 for the title and the remaining 13 for the
    // subtitle. In a lower header the subtitle loses its height first.
    const auto th = std::max (0, headerHeight - 8);
    const auto titleHeight = std::min (th, 25);
    g.setFont (makeRajdhaniFont (21.0f, 0));
    g.setColour (colour (light ? Role::lightTextPrimary : Role::textPrimary));
    g.drawFittedText ("SAMPLER EDITOR", { column.x, 16, column.width, titleHeight }, juce::Justification::centredLeft, 1, 0.82f);

    // The subtitle stands on the header's lower colour; on the light skin the warm accent deepens there.
    g.setFont (makeRajdhaniFont (10.5f, 1));
    g.setColour (holdingContrast (colour (Role::accentWarmBright, 0.82f), colour (light ? Role::lightFill : Role::baseDark),
                                  textContrastRatio));
    g.drawFittedText ("DUAL SAMPLE ENGINE", { column.x, 16 + titleHeight, column.width, th - titleHeight }, juce::Justification::centredLeft,
                      1, 0.9f);

    const auto footerHeight = std::min (std::max (0, getHeight() - 20), 24);
    // Places the strip's lower edge 10 px above the panel's: at a height of 700 it starts at 680 -
    // 24 + 10 = 666 and ends at 690.
    const auto footerY = (float) (std::max (0, getHeight() - 20) - footerHeight + 10);
    g.setColour (light ? colour (Role::lightFill, 0.66f) : colour (Role::shadow, 0.26f));
    g.fillRoundedRectangle (18.0f, footerY, (float) cw, (float) footerHeight, 7.0f);

    g.setColour (light ? colour (Role::lightStroke, 0.18f) : colour (Role::accentCool, 0.065f));
    g.drawLine (30.0f, footerY + 1.0f, (float) cw + 6.0f, footerY + 1.0f, 1.0f);
}
