/*
 * Paints a contact sheet of the Forge page's small widgets in one skin, each brought into a given
 * state and labelled. Every cell builds a fresh widget, themes and sizes it, puts it into its
 * state through setters, synthetic mouse events or paint flags, and draws it at its place. The
 * layout is written in unscaled pixels and one transform on the graphics context enlarges it. The
 * rows follow each other from y 30 down, and their offsets repeat the terms of the sheet's height,
 * so the two must change together.
 */
#include "ForgeWidgetSheet.h"

#include "UI/Forge/ForgePagePalette.h"
#include "UI/Forge/ForgeVisualizerSlot.h"
#include "UI/Forge/ForgeZDomainRail.h"
#include "UI/Forge/ResetUtilityButton.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/ForgeLookAndFeel.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <cmath>

namespace orvane::test
{
namespace
{
constexpr int margin = 16, caption = 18, railW = 452, railH = 32, slotW = 215, slotH = 107;

// One cycle of a sine with a rising ramp added, to give the slot an asymmetric curve. The peaks
// cannot pass 0.55 + 0.3 = 0.85, so it stays within full scale; sample 512, for example, is 0.55 -
// 0.15 = 0.4.
juce::AudioBuffer<float> blendFrame()
{
    juce::AudioBuffer<float> b (1, 2048);

    for (int i = 0; i < 2048; ++i)
    {
        const auto phase = (float) i / 2048.0f;
        b.setSample (0, i, 0.55f * std::sin (juce::MathConstants<float>::twoPi * phase) + 0.3f * (2.0f * phase - 1.0f));
    }

    return b;
}

void drawCaption (juce::Graphics& g, const SkinColourScheme& scheme, const juce::String& text, int x, int y, int w)
{
    g.setColour (scheme.panel.textSecondary);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f));
    g.drawText (text, x, y, w, caption, juce::Justification::centredLeft);
}

// Draws a component that has no parent or window. The saved state keeps the moved origin and the
// clip from reaching the next cell, and the clip stops the widget from painting over its
// neighbours.
void paintAt (juce::Graphics& g, juce::Component& c, int x, int y)
{
    juce::Graphics::ScopedSaveState save (g);
    g.setOrigin (x, y);
    g.reduceClipRegion (c.getLocalBounds());
    c.paintEntireComponent (g, false);
}
} // namespace

juce::Image paintForgeWidgetSheet (const SkinDescriptor& skin, float scale)
{
    const auto scheme = resolveSkinColourScheme (skin);
    const auto palette = makeForgePagePalette (scheme);
    // Two rails and three margins: 904 + 48 = 952. The three slots need only 3 * 215 + 4 * 16 =
    // 709, so the rails set the width.
    const int width = 2 * railW + 3 * margin;
    // A title strip of 30, three rail rows of 66, the button row of 58 and the slot row of 141 add
    // up to 427.
    const int height = 30 + 3 * (railH + caption + margin) + (24 + caption + margin) + (slotH + caption + margin);

    juce::Image sheet (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true);
    juce::Graphics g (sheet);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (palette.background);
    g.setColour (scheme.panel.textPrimary);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f, juce::Font::bold));
    g.drawText ("Forge widgets - " + skin.displayName + juce::String::formatted (" - scale %d", (int) scale), margin, 6,
                width - 2 * margin, 20, juce::Justification::centredLeft);

    // The rail in five states.
    struct RailView
    {
        const char* text;
        int state; // 0 idle, 1 hover on the preview, 2 dragging the end handle, 3 dragging the preview, 4 link unlit
    };
    // Six entries in two columns fill the three rows that the sheet's height allows for; a seventh
    // would need a fourth row there and in the offsets below.
    const RailView rails[] { { "Z rail idle, LINK WT lit", 0 },
                             { "Hover on the preview diamond", 1 },
                             { "Dragging the end bracket", 2 },
                             { "Scrubbing the preview", 3 },
                             { "LINK WT unlit, Alt hover on the window", 4 },
                             { "Narrow rail (300 px)", 5 } };
    const juce::ModifierKeys none;

    for (int i = 0; i < (int) std::size (rails); ++i)
    {
        // Even entries go left and odd ones right. Entry 3 lands at x 16 + 468 = 484 and y 30 + 66
        // = 96.
        const int x = margin + (i % 2) * (railW + margin);
        const int y = 30 + (i / 2) * (railH + caption + margin);
        drawCaption (g, scheme, rails[i].text, x, y, railW);

        ForgeZDomainRail rail;
        rail.setPalette (palette);
        // The size is set before any position is asked for, because pixelOf() converts values with
        // the rail's current track. State 5 differs only here and takes the default branch below.
        rail.setSize (rails[i].state == 5 ? 300 : railW, railH);
        rail.setRange (0.18f, 0.74f);
        rail.setPreviewPosition (0.42f, ForgeZDomainRail::previewBegin);
        const auto centreY = rail.getTrackArea().getCentreY();
        const auto at = [&] (float v) { return juce::Point<float> (rail.pixelOf (v), centreY); };

        switch (rails[i].state)
        {
            // The preview position is a fraction of the window, not of the whole track: 0.42 of
            // the 0.56 between 0.18 and 0.74 puts the diamond at 0.4152.
            case 1: rail.mouseMove (mouseEvent (rail, at (0.18f + 0.56f * 0.42f), none, at (0.5f))); break;
            case 2:
                // The press lands on the end handle at 0.74 and the drag carries it to 0.8. No
                // release follows, so the rail is painted in mid-drag.
                rail.mouseDown (mouseEvent (rail, at (0.74f), leftButton, at (0.74f)));
                rail.mouseDrag (mouseEvent (rail, at (0.8f), leftButton, at (0.74f)));
                break;
            // Pressed and not released, so the scrub is still under way when the rail is painted.
            case 3: rail.mouseDown (mouseEvent (rail, at (0.6f), leftButton, at (0.6f))); break;
            case 4:
            {
                const auto link = rail.getLinkArea().getCentre();
                // The link starts lit, so a single click puts it out. The Alt hover then comes at
                // 0.3, inside the window and clear of the diamond.
                rail.mouseDown (mouseEvent (rail, link, leftButton, link));
                rail.mouseUp (mouseEvent (rail, link, leftButton, link));
                rail.mouseMove (mouseEvent (rail, at (0.3f), juce::ModifierKeys::altModifier, at (0.3f)));
                break;
            }
            default: break;
        }

        paintAt (g, rail, x, y + caption);
    }

    // The RESET plate in its four states.
    {
        const int y = 30 + 3 * (railH + caption + margin);
        const char* states[] { "RESET normal", "highlighted", "down", "disabled" };

        for (int i = 0; i < 4; ++i)
        {
            const int x = margin + i * 120;
            drawCaption (g, scheme, states[i], x, y, 110);
            ResetUtilityButton button;
            button.setButtonText ("RESET");
            button.setColour (juce::TextButton::textColourOffId, palette.softGrey);
            button.setSize (42, 24);
            button.setEnabled (i != 3);
            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (x, y + caption);
            // The paint method is called directly with its flags, so hover and press need no
            // mouse; only the disabled look comes from the button itself.
            button.paintButton (g, i == 1, i == 2);
        }
    }

    // The visualiser slot in its three views.
    {
        // 30 + 198 + 58 = 286; with the caption, the slot and a margin this ends exactly at 427.
        const int y = 30 + 3 * (railH + caption + margin) + 24 + caption + margin;
        const char* views[] { "Slot classic view", "Slot ATLAS front", "Slot ATLAS isometric" };
        const auto frame = blendFrame();

        for (int i = 0; i < 3; ++i)
        {
            const int x = margin + i * (slotW + margin);
            drawCaption (g, scheme, views[i], x, y, slotW);
            ForgeVisualizerSlot slot;
            // Fixed answers for visibility and time keep the picture independent of the screen and
            // of the moment it is painted.
            slot.getAtlas().showingTest = [] { return false; };
            slot.getToggle().clockSeconds = [] { return 0.0; };
            slot.applyTheme (scheme, palette);
            slot.getClassicView().background = palette.backgroundDeep;
            slot.getClassicView().border = palette.groupOutline;
            slot.getClassicView().trace = palette.previewAccent;
            slot.setSize (slotW, slotH);
            // The frame goes in while the atlas is shown, which is how a new slot starts. The
            // middle cell therefore needs no switch after it.
            slot.setDraftFrame (frame, 1);

            if (i == 0)
                slot.toggleView();
            else if (i == 2)
                slot.setIsometricView();

            paintAt (g, slot, x, y + caption);
        }
    }

    return sheet;
}
} // namespace orvane::test
