/*
 * Loads and applies the performance page's settings, and turns a point into a
 * PerformanceOverlayHit and that hit into an action. The settingsRows table drives the menu:
 * layout, hit tests and painting all walk it, and a chip's hit id is its row's firstHit plus the
 * chip's place. The setters update a member, which the menu shows, and pass the value to the
 * render engine. loadPerformanceSettings has to run before handOverSettings, which sends whatever
 * the members hold at that moment.
 */
#include "PerformancePagePanel.h"

#include "PerformancePageDrawing.h"
#include "Processor/State/GlobalSettingsFile.h"
#include "UI/Editor/EditorUtilities.h"

/*  The header's settings, the one hit test of the overlay with its action table, and the
    SETTINGS menu. The menu is painted into a cached layer that is painted again only when one
    of the values it shows or the hovered chip changes.
*/
namespace orvane::performance
{
namespace
{
    // Looks at the sign of the mode alone: -1, 0 and 1 with a step of 0.2 give -0.2, 0 and 0.2.
    float offsetForMode (int mode, float step) { return mode < 0 ? -step : (mode > 0 ? step : 0.0f); }

    // The kind decides how a row is laid out, hit and painted. A section is a heading that can't
    // be hit, choices show one selected chip out of several, a toggle has one ON/OFF chip, and
    // regenerate is a single button as wide as a whole group of choices.
    enum class RowKind
    {
        section,
        choices,
        toggle,
        regenerate
    };

    /** One row of the SETTINGS menu: its kind, text, the hit id of its first chip and the chips. */
    struct SettingsRow
    {
        RowKind kind;
        const char* text;
        // Chip i answers to firstHit + i, so the enum values of one row must be consecutive and in
        // the same order as its chips.
        PerformanceOverlayHit firstHit;
        std::array<const char*, 4> chips;
        // Toggles have 1 here although their chips array is empty: settingsChipBounds uses this
        // number as the length of the row's id range, and with 0 it would not find them.
        int numChips;
        // The gap is added between the previous row's end and this row, so the value of the first
        // row has no effect.
        float height, gapAbove;
    };

    // Rows run from top to bottom. Three headings of 22, nine rows of 32 and two gaps of 10 make
    // 374 px; starting at y = 121 they end at 495, inside the panel that ends at 79 + 436 = 515.
    // The panel's height is a constant, so added rows need a larger menuHeight.
    const std::array<SettingsRow, 12> settingsRows { {
        { RowKind::section, "DISPLAY", overlayNone, {}, 0, 22, 0 },
        { RowKind::choices, "Quality", overlayQualityLow, { "LOW", "STD", "HIGH", "ULTRA" }, 4, 32, 0 },
        { RowKind::choices, "Brightness", overlayBrightnessDim, { "DIM", "NORMAL", "BRIGHT" }, 3, 32, 0 },
        { RowKind::toggle, "Bloom", overlayBloom, {}, 1, 32, 0 },
        { RowKind::choices, "Bloom Amount", overlayBloomLess, { "LESS", "NORMAL", "MORE" }, 3, 32, 0 },
        { RowKind::section, "CAMERA", overlayNone, {}, 0, 22, 10 },
        { RowKind::choices, "Startup Camera", overlayStartupOverview, { "OVERVIEW", "FREE" }, 2, 32, 0 },
        { RowKind::toggle, "Auto Orbit", overlayAutoOrbit, {}, 1, 32, 0 },
        { RowKind::section, "DEVELOPER", overlayNone, {}, 0, 22, 10 },
        { RowKind::toggle, "Function Inspector", overlayInspector, {}, 1, 32, 0 },
        { RowKind::toggle, "Debug Overlay", overlayDebugOverlay, {}, 1, 32, 0 },
        { RowKind::regenerate, "Regenerate Seed", overlayRegenerate, { "REGENERATE" }, 1, 32, 0 },
    } };

    constexpr float menuTop = 79.0f, menuWidth = 320.0f, menuHeight = 436.0f, choicesWidth = 168.0f, toggleWidth = 100.0f;

    /** Chip i of a row of the menu. */
    juce::Rectangle<float> chipOfRow (const SettingsRow& row, juce::Rectangle<float> r, int chip)
    {
        // Chips are inset by 6 px above and below, which makes them 20 px high in a 32 px row.
        if (row.kind == RowKind::toggle)
            return { r.getRight() - toggleWidth, r.getY() + 6, toggleWidth, r.getHeight() - 12 };
        const auto n = (float) row.numChips;
        // The chips share 168 px with gaps of 4: four are (168 - 12) / 4 = 39 px wide, three about
        // 53.3 and two 82. A single chip fills the whole width.
        const auto width = (choicesWidth - 4.0f * (n - 1.0f)) / n;
        return { r.getRight() - choicesWidth + (float) chip * (width + 4.0f), r.getY() + 6, width, r.getHeight() - 12 };
    }
} // namespace

//==============================================================================
void PerformancePagePanel::loadPerformanceSettings()
{
    // The file may be null. Numbers then take their fallback and flags become true, just as they
    // do for a missing key.
    auto* settings = getGlobalSettingsFile();
    // Stored numbers are clamped, so a value edited by hand can't leave the range the menu's chips
    // and the engine requests are given: a stored tier of 9 becomes 3.
    const auto readInt = [settings] (const char* key, int fallback, int low, int high)
    { return settings != nullptr && settings->containsKey (key) ? juce::jlimit (low, high, settings->getIntValue (key)) : fallback; };
    const auto readBool = [settings] (const char* key) { return settings == nullptr || settings->getBoolValue (key, true); };

    qualityTier = readInt ("performanceQualityTier", 1, 0, 3);
    brightnessMode = readInt ("performanceBrightnessMode", 0, -1, 1);
    bloomEnabled = readBool ("performanceBloomEnabled");
    bloomAmountMode = readInt ("performanceBloomAmountMode", 0, -1, 1);
    autoOrbitEnabled = readBool ("genomeAutoOrbitEnabled");
    semanticSurfaceVisible = readBool ("genomeSemanticSurfaceVisible");
    startupCamera = readGenomeStartupCamera() == "free" ? 1 : 0;
    // These two are copied into engineSettings but not pushed from here.
    engineSettings.autoOrbit = autoOrbitEnabled;
    engineSettings.semanticSurface = semanticSurfaceVisible;
}

// Sends the loaded values without storing them again. The steps 0.2 and 0.18 must match those in
// setBrightnessMode and setBloomAmountMode, or the same mode would look different after loading
// than after a click.
void PerformancePagePanel::handOverSettings()
{
    renderEngine.requestQualityTier (qualityTier);
    renderEngine.requestExposureOffset (offsetForMode (brightnessMode, 0.2f));
    renderEngine.requestBloomEnabled (bloomEnabled);
    renderEngine.requestBloomOffset (offsetForMode (bloomAmountMode, 0.18f));
}

void PerformancePagePanel::setQualityTier (int tier)
{
    // The clamped member, not the argument, is stored and sent, so the file, the menu and the
    // engine get the same tier.
    qualityTier = juce::jlimit (0, 3, tier);
    storeSetting ("performanceQualityTier", qualityTier);
    renderEngine.requestQualityTier (qualityTier);
    repaintBoth();
}

void PerformancePagePanel::setBrightnessMode (int mode)
{
    // -1 is DIM, 0 NORMAL and 1 BRIGHT. The engine receives an offset, while the file keeps the
    // mode.
    brightnessMode = juce::jlimit (-1, 1, mode);
    storeSetting ("performanceBrightnessMode", brightnessMode);
    renderEngine.requestExposureOffset (offsetForMode (brightnessMode, 0.2f));
    repaintBoth();
}

void PerformancePagePanel::setBloomEnabled (bool enabled)
{
    bloomEnabled = enabled;
    storeSetting ("performanceBloomEnabled", bloomEnabled);
    renderEngine.requestBloomEnabled (enabled);
    repaintBoth();
}

void PerformancePagePanel::setBloomAmountMode (int mode)
{
    bloomAmountMode = juce::jlimit (-1, 1, mode);
    storeSetting ("performanceBloomAmountMode", bloomAmountMode);
    renderEngine.requestBloomOffset (offsetForMode (bloomAmountMode, 0.18f));
    repaintBoth();
}

// The flag is held twice: engineSettings carries it to the engine, and debugOverlayVisible drives
// the menu's chip. Unlike the quality and bloom setters, this one stores nothing.
void PerformancePagePanel::setStatisticsOverlay (bool shown)
{
    engineSettings.statisticsOverlay = shown;
    debugOverlayVisible = shown;
    pushEngineSettings();
}

//==============================================================================
juce::Rectangle<float> PerformancePagePanel::settingsMenuBounds (float w)
{
    // The right edge is w - 446 + 320 = w - 126, the same as that of the SETTINGS button, until a
    // narrow page makes the 12 px minimum apply.
    return { juce::jmax (w - 446.0f, 12.0f), menuTop, menuWidth, menuHeight };
}

juce::Rectangle<float> PerformancePagePanel::settingsRowBounds (int row) const
{
    if (row < 0 || row >= (int) settingsRows.size())
        return {};
    // The first row starts 42 px below the panel's top, leaving room for the title. For row 5,
    // CAMERA, the loop adds 22 + 4 * 32 and that row's gap of 10, giving y = 281.
    auto y = 121.0f;
    for (int i = 0; i < row; ++i)
        y += settingsRows[(size_t) i].height + settingsRows[(size_t) i + 1].gapAbove;
    return { settingsMenuBounds ((float) getWidth()).getX() + 16.0f, y, 288.0f, settingsRows[(size_t) row].height };
}

// The reverse of the menu's hit tests: it finds the row whose id range holds the hit and returns
// that chip's rectangle, or an empty one for a hit that isn't in the menu.
juce::Rectangle<float> PerformancePagePanel::settingsChipBounds (PerformanceOverlayHit hit) const
{
    for (size_t i = 0; i < settingsRows.size(); ++i)
    {
        const auto& row = settingsRows[i];
        // Headings are skipped because their firstHit is overlayNone, which is no chip.
        if (row.kind != RowKind::section && hit >= row.firstHit && hit < row.firstHit + row.numChips)
            return chipOfRow (row, settingsRowBounds ((int) i), hit - row.firstHit);
    }
    return {};
}

// The 4 px gaps between chips belong to no chip, so a point there gives overlayNone and
// hitTestOverlay reports the panel instead.
PerformanceOverlayHit PerformancePagePanel::settingsChoiceHit (juce::Point<float> point) const
{
    for (size_t i = 0; i < settingsRows.size(); ++i)
    {
        const auto& row = settingsRows[i];
        if (row.kind == RowKind::choices || row.kind == RowKind::regenerate)
        {
            const auto r = settingsRowBounds ((int) i);
            // The regenerate rectangle written out here equals what chipOfRow gives for one chip;
            // paintSettingsRow uses the same one, so the three have to change together.
            for (int chip = 0; chip < row.numChips; ++chip)
                if (holdsPoint (row.kind == RowKind::regenerate ? juce::Rectangle<float> (r.getRight() - choicesWidth, r.getY() + 6,
                                                                                          choicesWidth, r.getHeight() - 12)
                                                                : chipOfRow (row, r, chip),
                                point))
                    return (PerformanceOverlayHit) (row.firstHit + chip);
        }
    }
    return overlayNone;
}

PerformanceOverlayHit PerformancePagePanel::settingsToggleHit (juce::Point<float> point) const
{
    // A toggle reacts on its 100 px chip, not on the row's text.
    for (size_t i = 0; i < settingsRows.size(); ++i)
        if (settingsRows[i].kind == RowKind::toggle && holdsPoint (chipOfRow (settingsRows[i], settingsRowBounds ((int) i), 0), point))
            return settingsRows[i].firstHit;
    return overlayNone;
}

//==============================================================================
PerformanceOverlayHit PerformancePagePanel::hitTestOverlay (juce::Point<float> point) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // The open menu is tested first because it covers other items. A point on it that misses the
    // chips still returns overlaySettingsPanel, so a click can't fall through to what lies
    // beneath.
    if (settingsMenuOpen && holdsPoint (settingsMenuBounds (w), point))
    {
        if (const auto chip = settingsChoiceHit (point); chip != overlayNone)
            return chip;
        if (const auto toggle = settingsToggleHit (point); toggle != overlayNone)
            return toggle;
        return overlaySettingsPanel;
    }

    const std::pair<juce::Rectangle<float>, PerformanceOverlayHit> items[] = {
        { previousButtonBounds (w), overlayPreviousPreset }, { nextButtonBounds (w), overlayNextPreset },
        { starBounds (w), overlayStar },                     { browseBounds (w), overlayBrowse },
        { genesisBounds (w), overlayGenesis },               { settingsBounds (w), overlaySettings },
        { exitBounds (w), overlayExit },
    };
    // The first match wins, so the array's order is the priority should two areas overlap. Header
    // items come before the focus card, and the camera HUD is asked last.
    for (const auto& [area, hit] : items)
        if (holdsPoint (area, point))
            return hit;

    // The card counts only under these conditions; without them its area must stay free for the
    // HUD test below.
    if (viewReady && semanticSurfaceVisible && genomeModel.isReady() && focus.isSet() && holdsPoint (focusCardBounds (w, h), point))
        return overlayFocusCard;

    return hitTestCameraHud (point);
}

void PerformancePagePanel::performOverlayAction (PerformanceOverlayHit hit)
{
    // Calling an empty std::function throws, so callbacks that were not set are skipped.
    const auto call = [] (const std::function<void()>& callback)
    {
        if (callback)
            callback();
    };

    switch (hit)
    {
        case overlayPreviousPreset: loadAdjacentPreset (false); break;
        case overlayNextPreset: loadAdjacentPreset (true); break;
        case overlayBrowse: call (onBrowse); break;
        case overlayGenesis: call (onGenesis); break;
        case overlaySettings:
            settingsMenuOpen = ! settingsMenuOpen;
            repaintBoth();
            break;
        case overlayExit: call (onExit); break;
        case overlayHudSemantic: toggleSemanticSurface(); break;
        case overlayHudOrbit:
        case overlayAutoOrbit: toggleAutoOrbit(); break;
        case overlayQualityLow:
        case overlayQualityStandard:
        case overlayQualityHigh:
        // The chip ids are turned into values by subtraction, which needs consecutive enum values:
        // ULTRA is 3 after LOW, so the tier is 3.
        case overlayQualityUltra: setQualityTier (hit - overlayQualityLow); break;
        case overlayBrightnessDim:
        case overlayBrightnessNormal:
        // Measured from the middle chip, so DIM gives -1 and BRIGHT 1. Bloom amount works the same
        // way.
        case overlayBrightnessBright: setBrightnessMode (hit - overlayBrightnessNormal); break;
        case overlayBloom: setBloomEnabled (! bloomEnabled); break;
        case overlayBloomLess:
        case overlayBloomNormal:
        case overlayBloomMore: setBloomAmountMode (hit - overlayBloomNormal); break;
        case overlayInspector:
            inspectorVisible = ! inspectorVisible;
            // The values are fetched as the inspector opens, so it has current ones to show;
            // closing it needs none.
            if (inspectorVisible)
                inspectorValues = renderEngine.getInspectorValues();
            break;
        case overlayDebugOverlay: setStatisticsOverlay (! debugOverlayVisible); break;
        case overlayRegenerate:
            renderEngine.requestReseed();
            repaintBoth();
            break;
        case overlayStartupOverview:
        case overlayStartupFree: setStartupCamera (hit - overlayStartupOverview); break;
        case overlayStageOverview:
        case overlayStageRegion:
        case overlayStageDetail:
        // The stage number is the distance from the overview id, so these four ids must keep the
        // order of the camera stages. The free camera is passed by name and doesn't depend on
        // that.
        case overlayStageInspection: setCameraStage ((int) hit - (int) overlayStageOverview, false); break;
        case overlayStageFree: setCameraStage (cameraFree, false); break;
        case overlayFocusCard: toggleSectionList(); break;
        case overlayStar:
        case overlaySettingsPanel:
        // These hits do nothing of their own but still reach the repaint below.
        case overlayNone: break;
    }
    repaint();
}

//==============================================================================
void PerformancePagePanel::paintSettingsMenu (juce::Graphics& g)
{
    if (! settingsMenuOpen)
        return;

    const auto panel = settingsMenuBounds ((float) getWidth());
    // Hits outside this range become overlayNone, so hovering over the rest of the page doesn't
    // make the menu paint again. A new chip's id has to lie within it, or its hover would not
    // change the key.
    const auto hovered = hoveredHit >= overlayQualityLow && hoveredHit <= overlayAutoOrbit ? hoveredHit : overlayNone;
    CachedLayerImage::Key key;
    // The key must hold each changing value the rows read, or the menu would go on showing an old
    // state. The panel's x stands for the page width; its y and size are constants.
    key.add (panel.getX())
        .add (qualityTier)
        .add (brightnessMode)
        .add (bloomEnabled)
        .add (bloomAmountMode)
        .add (startupCamera)
        .add (autoOrbitEnabled)
        .add (inspectorVisible)
        .add (debugOverlayVisible)
        .add (hovered);

    drawCachedLayer (g, settingsLayer, panel.getSmallestIntegerContainer(), key.get(),
                     [&] (juce::Graphics& lg)
                     {
                         lg.setColour (juce::Colour::fromFloatRGBA (0.02f, 0.026f, 0.034f, 0.96f));
                         lg.fillRoundedRectangle (panel, 12.0f);
                         lg.setColour (withAlpha8 (performanceColours::orange, 92));
                         lg.drawRoundedRectangle (panel.reduced (0.5f), 12.0f, 1.0f);
                         lg.setColour (withAlpha8 (juce::Colours::white, 13));
                         lg.drawRoundedRectangle (panel.reduced (2.5f), 10.0f, 0.8f);

                         lg.setColour (withAlpha8 (performanceColours::orange, 224));
                         lg.setFont (boldFont (11.5f));
                         lg.drawText ("SETTINGS", juce::Rectangle<float> (panel.getX() + 16, 85, 288, 16), juce::Justification::centredLeft,
                                      false);

                         for (int row = 0; row < (int) settingsRows.size(); ++row)
                             paintSettingsRow (lg, row);
                     });
}

void PerformancePagePanel::paintSettingsRow (juce::Graphics& g, int index) const
{
    const auto& row = settingsRows[(size_t) index];
    const auto r = settingsRowBounds (index);

    if (row.kind == RowKind::section)
    {
        g.setColour (withAlpha8 (performanceColours::cyan, 199));
        g.setFont (boldFont (10.0f));
        g.drawText (row.text, r.reduced (2.0f, 0.0f), juce::Justification::centredLeft, false);
        g.setColour (withAlpha8 (performanceColours::cyan, 46));
        // The rule starts 70 px in, to the right of the heading's text.
        g.drawLine (r.getX() + 70, r.getCentreY(), r.getRight() - 2, r.getCentreY(), 0.8f);
        return;
    }

    g.setColour (withAlpha8 (juce::Colours::white, 204));
    g.setFont (boldFont (11.5f));
    g.drawText (row.text, juce::Rectangle<float> (r.getX() + 2, r.getY(), 130, r.getHeight()), juce::Justification::centredLeft, false);

    const auto isHovered = [this] (PerformanceOverlayHit hit) { return hoveredHit == hit; };

    if (row.kind == RowKind::toggle)
    {
        // A toggle not named here falls through to debugOverlayVisible, so a new one needs its own
        // branch as well as a place in the key.
        const auto on = row.firstHit == overlayBloom       ? bloomEnabled
                        : row.firstHit == overlayAutoOrbit ? autoOrbitEnabled
                        : row.firstHit == overlayInspector ? inspectorVisible
                                                           : debugOverlayVisible;
        paintSettingsChip (g, chipOfRow (row, r, 0), on ? "ON" : "OFF", on, isHovered (row.firstHit));
        return;
    }

    if (row.kind == RowKind::regenerate)
    {
        // The button is passed as never selected, because reseeding is an action and leaves no
        // state to show.
        paintSettingsChip (g, { r.getRight() - choicesWidth, r.getY() + 6, choicesWidth, r.getHeight() - 12 }, row.chips[0], false,
                           isHovered (row.firstHit));
        return;
    }

    // Turns the setting into a chip index. Modes from -1 to 1 are moved up by one, so a brightness
    // of 0 selects chip 1, NORMAL. The last branch serves the startup camera and would also catch
    // any choices row added without its own case.
    const auto current = row.firstHit == overlayQualityLow      ? qualityTier
                         : row.firstHit == overlayBrightnessDim ? brightnessMode + 1
                         : row.firstHit == overlayBloomLess     ? bloomAmountMode + 1
                                                                : (startupCamera == 1 ? 1 : 0);
    for (int chip = 0; chip < row.numChips; ++chip)
        paintSettingsChip (g, chipOfRow (row, r, chip), row.chips[(size_t) chip], chip == current,
                           isHovered ((PerformanceOverlayHit) (row.firstHit + chip)));
}

void PerformancePagePanel::paintSettingsChip (juce::Graphics& g, juce::Rectangle<float> chip, const char* text, bool selected,
                                              bool hovered) const
{
    g.setColour (juce::Colour::fromFloatRGBA (0.035f, 0.045f, 0.058f, selected ? 0.95f : 0.55f));
    g.fillRoundedRectangle (chip, 7.0f);
    // Selection outranks hover in both the outline and the text: a selected chip keeps its 0.78
    // outline under the pointer, while others go from 0.25 to 0.45.
    g.setColour ((selected ? performanceColours::orange : performanceColours::cyan).withAlpha (selected ? 0.78f : (hovered ? 0.45f : 0.25f)));
    g.drawRoundedRectangle (chip.reduced (0.5f), 7.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (selected ? 0.95f : (hovered ? 0.85f : 0.65f)));
    g.setFont (boldFont (9.8f));
    // Chip widths can be fractions, such as 53.3 px, so the text is centred in the chip rounded to
    // whole pixels.
    g.drawText (text, chip.toNearestInt(), juce::Justification::centred, false);
}

} // namespace orvane::performance
