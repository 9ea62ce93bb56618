/*
 * Shows eight LFO module panels in groups behind a strip of tabs, with a dot on each tab that
 * glows with the output of its LFOs. The panels are built hidden; a click goes through tabIndexAt
 * to selectGroup, and layoutModules then shows just that group's panels. The timer turns the LFOs'
 * last values into one level per group and repaints the strip only when a dot would look
 * different. It stops itself once the hub is off screen, so updateTimer has to be called when the
 * hub comes back. Painting, hit testing and layout share the strip's height and insets and must
 * change together.
 */
#include "LfoHubPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EditorActivity.h"
#include "UI/Foundation/ScreenVisibility.h"

namespace
{
constexpr int tabStripHeight = 24;
constexpr int timerIntervalMs = 33;
const juce::String enDash = juce::String::charToString ((juce::juce_wchar) 0x2013);

/** The accent the light skin's tabs and dots use. */
juce::Colour modulationAccentOf (const SkinColourScheme& scheme) { return scheme.visualizer.secondaryLine; }
} // namespace

LfoHubPanel::LfoHubPanel (ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                          ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons, bool fourInAGroup)
    : PanelBase (state, sliders, comboBoxes, buttons), fourPerGroup (fourInAGroup)
{
    auto& processor = editor.getSynthProcessor();
    modulePanels.reserve (8);

    for (int n = 1; n <= 8; ++n)
    {
        const auto i = n - 1;
        auto panel = std::make_unique<LfoModulePanel> (editor, state, sliders, comboBoxes, buttons, "LFO " + juce::String (n),
                                                       LfoParameterIds::forLfo (n), i, ! fourPerGroup);
        panel->setVisible (false);
        addChildComponent (*panel);
        modulePanels.push_back (std::move (panel));
        // Points into the processor's own trace, which timerCallback reads later, so the processor
        // has to outlive this panel.
        lfoValueSources[(size_t) i] = &processor.getModulationSources().getLfoBank().getTrace (i).lastValue;
    }

    if (fourPerGroup)
        groups = { { 0, 4 }, { 4, 4 } };
    else
        groups = { { 0, 2 }, { 2, 2 }, { 4, 2 }, { 6, 2 } };

    // dotLookOf and timerCallback index these by group number without a check, so both need as
    // many entries as there are groups.
    groupActivity.assign (groups.size(), 0.0f);
    dotLooks.assign (groups.size(), 0);

    if (const auto* skin = editor.getActiveSkin())
        applySkinColourScheme (resolveSkinColourScheme (*skin));

    helpHotspot = std::make_unique<orvane::help::FeatureHelpHotspot> ("help.lfo");
    addChildComponent (*helpHotspot);
    setTooltip (selectorTooltip);

    setOnScreenTest ([this] { return isShownOnScreen (*this); });
}

LfoHubPanel::~LfoHubPanel()
{
    stopTimer();
}

void LfoHubPanel::setOnScreenTest (std::function<bool()> test)
{
    isOnScreen = test;

    // A panel is on screen when the hub is and it is the shown group's.
    for (auto& panel : modulePanels)
        panel->isOnScreen = [p = panel.get(), test] { return p->isVisible() && test(); };

    updateTimer();

    for (auto& panel : modulePanels)
        panel->updateTimer();
}

void LfoHubPanel::updateTimer()
{
    if (isOnScreen != nullptr && isOnScreen())
    {
        // A running timer is left alone: timerCallback may have put it on a slower interval at
        // rest, and starting it again would bring it back to 33 ms.
        if (! isTimerRunning())
            startTimer (timerIntervalMs);
    }
    else
        stopTimer();

    for (auto& panel : modulePanels)
        panel->updateTimer();
}

void LfoHubPanel::selectGroup (int index)
{
    if (groups.empty())
        return;

    const auto clamped = juce::jlimit (0, (int) groups.size() - 1, index);

    if (clamped == selectedGroup)
        return;

    selectedGroup = clamped;
    layoutModules();
    repaintTabStrip();
}

void LfoHubPanel::applySkinColourScheme (const SkinColourScheme& scheme)
{
    colours = scheme;

    for (auto& panel : modulePanels)
        panel->applySkinColourScheme (scheme);

    repaint();
}

void LfoHubPanel::setFeatureHelpVisible (bool visible)
{
    featureHelpVisible = visible;

    if (helpHotspot == nullptr)
        return;

    helpHotspot->show (visible);
}

void LfoHubPanel::repaintTabStrip()
{
    // Confined to the strip, so that a changed dot or hover does not redraw the module panels
    // below.
    repaint (0, 0, getWidth(), juce::jmin (getHeight(), tabStripHeight));
}

//==============================================================================
void LfoHubPanel::layoutModules()
{
    if (groups.empty() || modulePanels.empty())
        return;

    const auto w = getWidth(), h = getHeight();
    const auto tabH = juce::jmin (h, tabStripHeight);

    // All panels are hidden first, or those of the group shown before would stay visible among the
    // new ones.
    for (auto& panel : modulePanels)
        panel->setVisible (false);

    const auto& group = groups[(size_t) juce::jlimit (0, (int) groups.size() - 1, selectedGroup)];
    const auto panelAt = [this] (int lfo) { return juce::isPositiveAndBelow (lfo, (int) modulePanels.size()) ? modulePanels[(size_t) lfo].get() : nullptr; };

    // In a hub of 600 by 300, top is 30, cw 588 and ch 264. Both cells are 292 wide with a gap of
    // 4, so the right one runs from 302 to 594 and leaves 6 at the edge, as on the left. When the
    // width does not halve evenly, the right cell takes the spare pixel.
    const auto top = tabH + 6;
    const auto cw = juce::jmax (0, juce::jmax (0, w - 8) - 4);
    const auto ch = juce::jmax (0, juce::jmax (0, h - tabH - 8) - 4);
    const auto lw = juce::jmin (cw, (cw - 4) / 2);
    const auto gap = juce::jmin (cw - lw, 4);
    const auto rightX = 6 + lw + gap, rw = cw - lw - gap;

    std::vector<juce::Rectangle<int>> cells;

    if (! fourPerGroup)
        cells = { { 6, top, lw, ch }, { rightX, top, rw, ch } };
    else
    {
        const auto th = juce::jmin (ch, (ch - 4) / 2);
        const auto rowGap = juce::jmin (ch - th, 4);
        const auto bottomY = top + th + rowGap, bh = ch - th - rowGap;
        cells = { { 6, top, lw, th }, { rightX, top, rw, th }, { 6, bottomY, lw, bh }, { rightX, bottomY, rw, bh } };
    }

    for (int k = 0; k < group.lfoCount && k < (int) cells.size(); ++k)
        if (auto* panel = panelAt (group.firstLfo + k))
        {
            panel->setBounds (cells[(size_t) k]);
            panel->setVisible (true);
        }

    if (helpHotspot != nullptr && group.lfoCount > 0)
        if (auto* first = panelAt (group.firstLfo))
        {
            helpHotspot->setBounds (first->getX() + 16, first->getY() + 11, 24, 24);

            // The hotspot overlaps a sibling panel, which would cover it if it were not in front.
            helpHotspot->keepInFront();
        }
}

int LfoHubPanel::tabIndexAt (int x, int y) const noexcept
{
    const auto sw = juce::jmax (0, getWidth() - 8);
    const auto sh = juce::jmax (0, juce::jmin (getHeight(), tabStripHeight) - 4);
    const auto n = (int) groups.size();

    // This also catches a strip of no width: each x is then either below 4 or not below 4 + sw, so
    // the division below never sees sw at 0.
    if (x < 4 || y < 2 || x >= 4 + sw || y >= 2 + sh || n == 0)
        return -1;

    // At a width of 600 four tabs take 592 / 4 = 148 each, so x = 300 gives 296 / 148 = 2. These
    // areas meet without gaps while the painted tabs are narrower, so a click between two tabs
    // still lands on one.
    const auto tab = (int) std::floor ((float) (x - 4) / ((float) sw / (float) n));
    return juce::jlimit (0, n - 1, tab);
}

juce::String LfoHubPanel::tabLabel (int index) const
{
    const auto& group = groups[(size_t) index];
    auto text = "LFO " + juce::String (group.firstLfo + 1);

    // firstLfo counts from 0, so firstLfo + lfoCount is already the last LFO's number counted from
    // 1: the group { 4, 2 } reads 5 to 6.
    if (group.lfoCount > 1)
        text << enDash << juce::String (group.firstLfo + group.lfoCount);

    return text;
}

void LfoHubPanel::mouseDown (const juce::MouseEvent& event)
{
    const auto t = tabIndexAt (event.x, event.y);

    // The -1 of a click outside the strip has to be sorted out here, since selectGroup would clamp
    // it to the first group.
    if (t != -1 && t != selectedGroup)
        selectGroup (t);
}

void LfoHubPanel::mouseMove (const juce::MouseEvent& event)
{
    const auto t = tabIndexAt (event.x, event.y);

    if (juce::isPositiveAndBelow (t, (int) groups.size()))
    {
        const auto& group = groups[(size_t) t];
        auto text = "Show LFO " + juce::String (group.firstLfo + 1);

        if (group.lfoCount != 1)
            text << enDash << juce::String (group.firstLfo + group.lfoCount);

        setTooltip (text);
    }
    else
        setTooltip (selectorTooltip);

    if (t != hoveredTab)
    {
        hoveredTab = t;
        repaintTabStrip();
    }
}

void LfoHubPanel::mouseExit (const juce::MouseEvent&)
{
    setTooltip (selectorTooltip);

    if (hoveredTab != -1)
    {
        hoveredTab = -1;
        repaintTabStrip();
    }
}

// Reduces a group's activity to the steps in which its painted dot can differ. 0 is the dark dot;
// a lit one counts the halo's alpha, 0.3 * a, in steps of 1/255, so an activity of 0.5 gives 1 +
// 38 = 39. The threshold and the factor have to match those in paint, or a visible change could go
// without a repaint.
int LfoHubPanel::dotLookOf (int group) const noexcept
{
    const auto a = juce::jlimit (0.0f, 1.0f, groupActivity[(size_t) group]);
    return a > 0.05f ? 1 + juce::roundToInt (0.3f * a * 255.0f) : 0;
}

void LfoHubPanel::timerCallback()
{
    if (isOnScreen != nullptr && ! isOnScreen())
    {
        // Nothing in this callback starts the timer again; that takes a call to updateTimer.
        stopTimer();
        return;
    }

    // The dots picture the LFOs as they sound: a second after the audio went silent they fade
    // out and, once dark, the strip no longer repaints; at rest the dots' looks are taken on
    // the slow tick.
    const auto live = EditorActivity::audioViewsMayMove (*this);
    EditorActivity::slowDownWhileResting (*this, *this);

    for (size_t i = 0; i < lfoValueSources.size(); ++i)
        if (const auto* source = lfoValueSources[i])
        {
            const auto v = live ? source->load (std::memory_order_relaxed) : 0.0f;
            // An output of 0.25 either way already gives full activity. A non-finite value counts
            // as 0, so it cannot lodge in the decay below.
            const auto target = std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, std::abs (v) * 4.0f) : 0.0f;
            // Activity rises at once and falls by a tenth per tick: from 1 it passes below the
            // 0.05 threshold after 29 ticks, about a second at 33 ms.
            lfoActivity[i] = juce::jmax (lfoActivity[i] * 0.9f, target);
        }

    auto changed = false;

    for (size_t g = 0; g < groups.size(); ++g)
    {
        float level = 0.0f;

        for (int k = 0; k < groups[g].lfoCount; ++k)
            if (const auto lfo = groups[g].firstLfo + k; juce::isPositiveAndBelow (lfo, 8))
                level = juce::jmax (level, lfoActivity[(size_t) lfo]);

        // Stored before the look is taken, because dotLookOf reads the level from here.
        groupActivity[g] = level;

        if (const auto look = dotLookOf ((int) g); look != dotLooks[g])
        {
            dotLooks[g] = look;
            changed = true;
        }
    }

    if (changed)
        repaintTabStrip();
}

//==============================================================================
void LfoHubPanel::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    if (w <= 0.0f || h <= 0.0f)
        return;

    // Has to come before any colour is read, as it may replace the scheme they are taken from.
    followSkinOfLookAndFeel (*this, colours);

    const auto& panel = colours.panel;
    const auto light = colours.isLightScheme();
    const auto base = light ? panel.surface : panel.surfaceSunken;

    const juce::Rectangle<float> page { 1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f) };
    g.setColour (light ? panel.surface : base.darker (0.5f));
    g.fillRoundedRectangle (page, 6.0f);
    g.setColour (light ? panel.outline.withAlpha (0.6f) : base.brighter (0.25f).withAlpha (0.25f));
    g.drawRoundedRectangle (page, 6.0f, 1.0f);

    const auto sw = juce::jmax (0.0f, w - 8.0f);
    const auto sh = juce::jmax (0.0f, juce::jmin (h, (float) tabStripHeight) - 4.0f);

    // Past this point there is at least one group, so the tab width below can be divided by n.
    if (sw <= 0.0f || sh <= 0.0f || groups.empty())
        return;

    if (light)
        g.setGradientFill ({ panel.surfaceRaised, 4.0f, 2.0f, panel.surface, 4.0f + sw, 2.0f + sh, false });
    else
        g.setGradientFill ({ juce::Colours::black.withAlpha (0.95f), 4.0f, 2.0f, juce::Colours::black.withAlpha (0.8f), 4.0f + sw, 2.0f + sh, false });

    g.fillRoundedRectangle (4.0f, 2.0f, sw, sh, 5.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawRoundedRectangle (4.0f, 2.0f, sw, sh, 5.0f, 1.0f);

    const auto thumb = findColour (juce::Slider::thumbColourId);
    const auto accent = modulationAccentOf (colours);
    const auto n = (int) groups.size();
    const auto tw = juce::jmax (0.0f, sw - 8.0f) / (float) n;

    for (int i = 0; i < n; ++i)
    {
        const auto selected = i == selectedGroup;
        // At a width of 600 with four tabs, tw is 146, so the tabs are 142 wide and start at 10,
        // 156, 302 and 448.
        const juce::Rectangle<float> tab { 10.0f + (float) i * tw, 5.0f, juce::jmax (0.0f, tw - 4.0f),
                                           juce::jmax (0.0f, juce::jmax (0.0f, sh - 4.0f) - 2.0f) };

        const auto face = selected ? base.brighter (0.1f) : (i == hoveredTab ? base.darker (0.35f).brighter (0.1f) : base.darker (0.35f));
        const auto faceTop = face.brighter (0.05f), faceBottom = face.darker (0.2f);
        g.setGradientFill ({ faceTop, tab.getX(), tab.getY(), faceBottom, tab.getX(), tab.getBottom(), false });
        g.fillRoundedRectangle (tab, 4.0f);
        g.setColour (base.brighter (0.15f).withAlpha (selected ? 0.4f : 0.2f));
        g.drawRoundedRectangle (tab, 4.0f, 1.0f);

        // The label reads on both ends of its tab's gradient.
        const auto text = light ? (selected ? accent : panel.textSecondary) : (selected ? thumb : juce::Colours::grey);
        g.setColour (holdingContrastOnBoth (text, faceTop, faceBottom, textContrastRatio));
        g.setFont (juce::Font (11.5f, selected ? juce::Font::bold : juce::Font::plain));
        g.drawText (tabLabel (i), tab, juce::Justification::centred, false);

        const auto cx = tab.getRight() - 6.0f;
        const auto a = juce::jlimit (0.0f, 1.0f, groupActivity[(size_t) i]);

        // The same threshold as in dotLookOf. The three circles share the centre (cx, 11), and
        // only the halo's alpha follows the activity; the core and its highlight keep theirs until
        // the dot goes dark.
        if (a > 0.05f)
        {
            const auto dot = light ? accent : (selected ? juce::Colour (0xff00bfff) : thumb);
            g.setColour (dot.withAlpha (0.3f * a));
            g.fillEllipse (cx - 4.0f, 7.0f, 8.0f, 8.0f);
            g.setColour (dot.withAlpha (0.9f));
            g.fillEllipse (cx - 2.0f, 9.0f, 4.0f, 4.0f);
            g.setColour (juce::Colours::white.withAlpha (0.6f));
            g.fillEllipse (cx - 1.0f, 10.0f, 2.0f, 2.0f);
        }
        else
        {
            g.setColour (juce::Colours::darkgrey.withAlpha (0.3f));
            g.fillEllipse (cx - 2.0f, 9.0f, 4.0f, 4.0f);
        }
    }
}
