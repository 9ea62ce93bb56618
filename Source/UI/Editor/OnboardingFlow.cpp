/*
 * Decides when an editor's first-run cards appear, builds them and runs what their buttons ask
 * for. A check scheduled by requestCheck ends in runCheck, which shows the welcome card, moves on
 * to the Synth tour or schedules another check; page switches reach the tours through
 * runPageHooks, and replayTour forces one. To show a card, the flow advances the generation,
 * dismisses the card on show, builds the steps and passes them to showCard, whose dismissal
 * callback records the key as seen. Callbacks that run later compare their stored generation with
 * the current one before they act.
 */
#include "OnboardingFlow.h"

#include "FeatureHelpRecords.h"
#include "Processor/State/GlobalSettingsFile.h"

#include <utility>

namespace
{
using Step = OnboardingCard::Step;

/** A tour step; its picture (the first of the names that is embedded) shows the crop. */
Step makeTourStep (const char* eyebrow, const char* title, const char* body, const juce::StringArray& pictureNames,
                   juce::Rectangle<float> crop, int layout)
{
    Step step;
    step.eyebrow = eyebrow;
    step.title = title;
    step.body = body;
    step.layout = layout;
    step.image = OnboardingCard::loadStepImage (pictureNames);

    // The crop belongs to a loaded picture; without one the step keeps its text and layout and the
    // crop is ignored.
    if (step.image.isPresent())
    {
        step.image.cropX = crop.getX();
        step.image.cropY = crop.getY();
        step.image.cropW = crop.getWidth();
        step.image.cropH = crop.getHeight();
    }

    return step;
}
} // namespace

OnboardingFlow::OnboardingFlow (Host h) : host (std::move (h))
{
}

OnboardingFlow::~OnboardingFlow()
{
    // The flow holds its card only through a SafePointer, which deletes nothing, so the card has
    // to be removed explicitly here.
    dismissCard();
}

//==============================================================================
int OnboardingFlow::advanceGeneration()
{
    // Counting in unsigned arithmetic avoids signed overflow, so a very long run wraps round
    // instead of being undefined.
    generation = (int) ((juce::uint32) generation + 1u);

    // Zero is reserved: delayed refuses to act for it. When the counter wraps from -1 to 0, it
    // moves straight on to 1.
    if (generation == 0)
        generation = 1;

    return generation;
}

bool OnboardingFlow::readFlag (const char* key, bool fallback) const
{
    // Without a settings file the caller's fallback decides, just as it does for a key that was
    // never written. The enabled flag therefore falls back to true and the seen flags to false.
    auto* settings = getGlobalSettingsFile();
    return settings != nullptr ? settings->getBoolValue (key, fallback) : fallback;
}

void OnboardingFlow::markSeen (const juce::String& key)
{
    if (key.trim().isEmpty())
        return;

    if (auto* settings = getGlobalSettingsFile())
    {
        // Saved at once rather than at some later flush, so that a card already dismissed does not
        // return if the host ends abruptly.
        settings->setValue (key, true);
        settings->saveIfNeeded();
    }
}

void OnboardingFlow::removeKey (const char* key)
{
    if (auto* settings = getGlobalSettingsFile())
    {
        // Removing the key instead of writing false brings back the fallback that readFlag is
        // given, which for a tour means not yet seen.
        settings->removeValue (key);
        settings->saveIfNeeded();
    }
}

bool OnboardingFlow::isShowingPage (juce::Component* page) const
{
    // The host's function is tested before it is called, because calling an empty std::function
    // throws. Both the page and the editor must be showing, since a page can count as visible
    // inside an editor that is not on screen.
    return page != nullptr && OnboardingCard::isVisibleOnScreenPath (*page) && host.isOnScreen && host.isOnScreen();
}

// Wraps a button action so that it runs buttonActionDelayMs (260 ms) after the button calls it.
// The generation is compared when the delay ends, not at the click. A card that closes by itself
// does not advance the generation, so its own action still runs; a newer card in the meantime
// cancels it.
std::function<void()> OnboardingFlow::delayed (int cardGeneration, std::function<void()> action)
{
    juce::WeakReference<OnboardingFlow> weakThis (this);

    return [weakThis, cardGeneration, action = std::move (action)] {
        if (weakThis == nullptr)
            return;

        weakThis->delayedCalls.callAfterDelay (buttonActionDelayMs, [weakThis, cardGeneration, action] {
            // The weak reference is tested first because the actions passed in capture a raw this.
            if (weakThis != nullptr && cardGeneration != 0 && cardGeneration == weakThis->generation)
                action();
        });
    };
}

//==============================================================================
void OnboardingFlow::requestCheck (const juce::String&, int delayMs)
{
    // One pending check is enough: further requests are dropped, not queued, so several callers
    // cannot multiply the retries.
    if (settled || checkPending)
        return;

    checkPending = true;
    juce::WeakReference<OnboardingFlow> weakThis (this);
    delayedCalls.callAfterDelay (juce::jmax (0, delayMs), [weakThis] {
        if (weakThis == nullptr)
            return;

        // Cleared before runCheck, which may call requestCheck for a retry; with the flag still
        // set that retry would be refused and the chain would end.
        weakThis->checkPending = false;
        weakThis->runCheck();
    });
}

void OnboardingFlow::runCheck()
{
    if (settled)
        return;

    ++attempts;

    if (! readFlag (enabledKey, true))
    {
        // Settled means that requestCheck and runCheck do nothing from now on. Page switches still
        // go through runPageHooks, which reads the flags for itself.
        settled = true;
        return;
    }

    if (readFlag (welcomeKey, false))
    {
        // With the welcome already seen there is nothing left to wait for, so the flow settles
        // whether or not the tour can show now. A tour that does not show here is left to a later
        // runPageHooks.
        settled = true;

        if (host.getCurrentPage && host.getCurrentPage() == synthPage)
            maybeShowSynthTour();

        return;
    }

    // A card is already up, for instance a replayed tour, and the welcome must not push it aside.
    if (card != nullptr)
    {
        settled = true;
        return;
    }

    if (host.isOnScreen && host.isOnScreen())
    {
        showWelcomeCard();

        // Being on screen does not guarantee a card: showCard deletes it again when the host has
        // no layer. The result is therefore checked, and the attempt is repeated instead of
        // settling.
        if (card != nullptr)
        {
            settled = true;
            return;
        }

        if (attempts < maximumAttempts)
            requestCheck ("render_retry", retryDelayMs);

        return;
    }

    // The first check counts as attempt 1, so attempts 1 to 39 each schedule another and the 40th
    // does not. The flow is then still unsettled, and a new requestCheck from outside gets one
    // more check without retries.
    if (attempts < maximumAttempts)
        requestCheck ("bounded_retry", retryDelayMs);
}

void OnboardingFlow::maybeShowSynthTour()
{
    // The welcome must have been seen first, so the tour cannot get ahead of it, and a card
    // already on show is left alone.
    if (readFlag (enabledKey, true) && host.isOnScreen && host.isOnScreen() && host.getCurrentPage
        && host.getCurrentPage() == synthPage && card == nullptr && readFlag (welcomeKey, false) && ! readFlag (synthKey, false))
        showSynthTour (false);
}

//==============================================================================
void OnboardingFlow::showCard (std::vector<Step> steps, const juce::String& key, bool markSeenOnDismiss, juce::Component* target,
                               int cardGeneration)
{
    juce::WeakReference<OnboardingFlow> weakThis (this);
    // The callback ignores the reason for the dismissal, so skipping counts as seen just as
    // finishing does. A report from an outdated generation neither marks the key nor clears the
    // pointer, which may by then belong to a newer card. The flow only lets go of the pointer here
    // and does not delete the card.
    auto* newCard = new OnboardingCard (std::move (steps), [weakThis, cardGeneration, key, markSeenOnDismiss] (OnboardingCard::DismissReason)
    {
        if (weakThis == nullptr || cardGeneration != weakThis->generation)
            return;

        if (markSeenOnDismiss)
            weakThis->markSeen (key);

        weakThis->card = nullptr;
    });

    card = newCard;
    auto* layer = host.layer;
    // The target's area is converted into the layer's coordinates, because the card is shown in
    // the layer. Without a target, as for the welcome card, the whole layer is used.
    const auto bounds = target != nullptr && layer != nullptr ? layer->getLocalArea (target, target->getLocalBounds())
                                                              : (layer != nullptr ? layer->getLocalBounds() : juce::Rectangle<int>());
    newCard->showIn (layer, bounds, target);

    // Without a layer the card has nowhere to go: it must not linger unowned.
    if (layer == nullptr)
    {
        card = nullptr;
        delete newCard;
    }
}

void OnboardingFlow::showWelcomeCard()
{
    // The welcome key is not read here; runCheck has done that before it calls.
    if (! readFlag (enabledKey, true) || ! (host.isOnScreen && host.isOnScreen()))
        return;

    // The number advances before the old card goes, so its callbacks are outdated from this point,
    // and g is ready to be captured by the new buttons.
    const auto g = advanceGeneration();
    dismissCard();

    Step step;
    step.eyebrow = "WELCOME TO ORVANE";
    step.title = "Your synth has a nervous system.";
    step.body = "ORVANE combines a deep Synth page, modulation routing, Helios arp tools, Rorizoroz FX, and Forge DNA breeding. "
                "These cards appear only on first run, and you can replay them from the header menu whenever you want.";
    step.glyph = 14;
    step.showGlyph = true;
    // The two page buttons carry g and so lapse if another card is made during the delay. Skip has
    // no action of its own.
    step.buttons = {
        { "Start with Synth", delayed (g, [this] { if (host.showPage) host.showPage (synthPage); }), OnboardingCard::Primary },
        { "Open Forge", delayed (g, [this] { if (host.showPage) host.showPage (forgePage); }), OnboardingCard::Secondary },
        { "Skip", {}, OnboardingCard::Quiet },
    };

    showCard ({ std::move (step) }, welcomeKey, true, nullptr, g);
}

void OnboardingFlow::showSynthTour (bool forced)
{
    // A forced tour ignores the enabled and seen flags, but the visibility check below still
    // applies to it: the card needs a page to point at.
    if (! forced && ! readFlag (enabledKey, true))
        return;

    auto* page = host.getSynthPage ? host.getSynthPage() : nullptr;

    if (! isShowingPage (page) || (! forced && readFlag (synthKey, false)))
        return;

    const auto g = advanceGeneration();
    dismissCard();

    std::vector<Step> steps;
    steps.push_back (makeTourStep ("SYNTH", "Build the playable voice.",
                                   "The Synth page is where Orvane becomes an instrument: oscillators, routing, filters, envelopes, LFOs, "
                                   "macros, and the keyboard all meet here. Start with a preset, then shape the voice from left to right.",
                                   { "synth_overview_png", "_synth_overview_png", "synth_overview" }, { 0.02f, 0.02f, 0.96f, 0.92f }, 1));
    steps.back().nextLabel = "Take the tour ->";
    // The opening step stays out of the count, in line with the eyebrows, which number only the
    // three steps after it.
    steps.back().counted = false;
    steps.push_back (makeTourStep ("1 / 3 - OSCILLATORS", "Choose the source.",
                                   "Each oscillator can run Virtual Analog, Wavetable, Forge material, or Sample playback. Pick the engine "
                                   "first, then set pitch, level, unison, and the source-specific control. The center routing section "
                                   "blends and cross-modulates the two voices.",
                                   { "synth_oscillators_delta_png", "_synth_oscillators_delta_png", "synth_oscillators_delta" },
                                   { 0.0f, 0.0f, 1.0f, 1.0f }, 1));
    // The list holds two pictures in three spellings each; the second picture is used only when no
    // spelling of the composite is embedded.
    steps.push_back (makeTourStep ("2 / 3 - SHAPE AND MOTION", "Sculpt it, then animate it.",
                                   "Prism Warp and Mutate reshape each source. The filters carve the tone, envelopes shape level and "
                                   "movement, and LFOs add repeating motion. A simple order works best: source first, filter second, "
                                   "modulation third.",
                                   { "synth_shape_motion_composite_png", "_synth_shape_motion_composite_png", "synth_shape_motion_composite",
                                     "synth_prism_warp_mutate_png", "_synth_prism_warp_mutate_png", "synth_prism_warp_mutate" },
                                   { 0.0f, 0.0f, 1.0f, 1.0f }, 1));
    steps.push_back (makeTourStep ("3 / 3 - FIRST VALUE", "Start from a preset.",
                                   "The fastest way in is to load a preset, play it, then change one section at a time. Tweak the source, "
                                   "shape the filter, add one movement, and save your own variation when it feels right.",
                                   { "preset_browser_overview_png", "_preset_browser_overview_png", "preset_browser_overview" },
                                   { 0.02f, 0.02f, 0.96f, 0.90f }, 1));

    // This reference points into the vector, so no step may be added after it is taken: growth
    // could move the steps and leave it dangling.
    auto& last = steps.back().buttons;
    last.push_back ({ "Browse presets", delayed (g, [this] { if (host.showPresetBrowser) host.showPresetBrowser(); }), OnboardingCard::Primary });
    last.push_back ({ "Open Forge", delayed (g, [this]
                                              {
                                                  // Set before the page is shown, because the switch
                                                  // may lead to runPageHooks, which would otherwise
                                                  // open the Forge tour on a user who has just left
                                                  // this one.
                                                  suppressForgeTourOnce = true;

                                                  if (host.showPage)
                                                      host.showPage (forgePage);
                                              }),
                      OnboardingCard::Secondary });

    // The button is offered only when there is an address to open. Its action is not wrapped in
    // delayed, so neither the delay nor the generation applies to it.
    if (getSynthManualUrl().isNotEmpty())
        last.push_back ({ "Read Synth manual", [this] { openSynthManual(); }, OnboardingCard::Quiet });

    last.push_back ({ "Done", {}, OnboardingCard::Quiet });

    showCard (std::move (steps), synthKey, ! forced, page, g);
}

void OnboardingFlow::showForgeTour (bool forced)
{
    if (! forced && ! readFlag (enabledKey, true))
        return;

    auto* page = host.getForgePage ? host.getForgePage() : nullptr;

    // The same gate as in showSynthTour: the page has to be showing in any case, while the seen
    // flag counts only for an unforced tour.
    if (! isShowingPage (page) || (! forced && readFlag (forgeKey, false)))
        return;

    const auto g = advanceGeneration();
    dismissCard();

    std::vector<Step> steps;
    steps.push_back (makeTourStep ("ORVANE FORGE", "Wavetables, grown - not chosen.",
                                   "Most synths hand you wavetables. Orvane lets you breed them: choose four sonic parents, splice their "
                                   "DNA, and evolve a waveform that has never existed.",
                                   { "forge_hero_mandala_overview_png", "_04_forge_hero_mandala_overview_png",
                                     "04_forge_hero_mandala_overview_png" },
                                   { 0.06f, 0.02f, 0.88f, 0.92f }, 1));
    steps.back().nextLabel = "Take the tour ->";
    steps.back().counted = false;
    steps.push_back (makeTourStep ("1 / 3 - THE GENE POOL", "Four parents. Infinite offspring.",
                                   "Each slot holds a parent recipe: the raw genetic material. Pick recipes that lean toward the sound you "
                                   "want; their character is what you crossbreed.",
                                   { "forge_parent_dna_bank_png", "_01_forge_parent_dna_bank_png", "01_forge_parent_dna_bank_png" },
                                   { 0.02f, 0.07f, 0.94f, 0.90f }, 2));
    steps.push_back (makeTourStep ("2 / 3 - THE CROSSBREED", "Blend them into something new.",
                                   "Drag the puck to blend the four parents in real time. Use Z DOMAIN to choose the procedural range that "
                                   "gets baked, then preview inside that selected domain.",
                                   { "forge_incubator_workspace_png", "_03_forge_incubator_workspace_png", "03_forge_incubator_workspace_png" },
                                   { 0.20f, 0.20f, 0.60f, 0.50f }, 1));
    steps.push_back (makeTourStep ("3 / 3 - THE DETAIL", "Refine, then play it.",
                                   "The Inspector shows the blended waveform and lets you fine-tune the active parent and output. When it "
                                   "sounds right, Send to Live Oscillator plays it on OSC 1 or OSC 2.",
                                   { "forge_controls_dna_inspector_png", "_02_forge_controls_dna_inspector_png",
                                     "02_forge_controls_dna_inspector_png" },
                                   { 0.02f, 0.0f, 0.96f, 0.72f }, 2));

    showCard (std::move (steps), forgeKey, ! forced, page, g);
}

//==============================================================================
void OnboardingFlow::dismissCard()
{
    if (auto* shown = card.getComponent())
    {
        // The pointer is cleared before the deletion, so code that runs while the card is being
        // destroyed already finds no card.
        card = nullptr;
        shown->setVisible (false);
        delete shown;
    }
}

void OnboardingFlow::cancelForPageChange()
{
    // With no card the generation must stay as it is. A button action whose card has already
    // closed, or a replay that is waiting, may be the very cause of this page change, and
    // advancing the number would cancel it.
    if (card == nullptr)
        return;

    advanceGeneration();
    dismissCard();
}

void OnboardingFlow::runPageHooks (int page)
{
    if (page == synthPage)
    {
        // Reads and clears the flag in one step, so exactly one visit is skipped and the next one
        // is treated normally.
        if (std::exchange (suppressSynthTourOnce, false))
            return;

        maybeShowSynthTour();
    }
    else if (page == forgePage)
    {
        if (std::exchange (suppressForgeTourOnce, false))
            return;

        showForgeTour (false);
    }
}

void OnboardingFlow::replayTour (bool forge)
{
    // The card goes before the page is shown, so a call to cancelForPageChange during the switch
    // finds none and leaves g current. The suppress flag keeps runPageHooks from opening the
    // ordinary tour, which would advance the generation and so cancel the replay below.
    const auto g = advanceGeneration();
    dismissCard();
    (forge ? suppressForgeTourOnce : suppressSynthTourOnce) = true;

    if (host.showPage)
        host.showPage (forge ? forgePage : synthPage);

    juce::WeakReference<OnboardingFlow> weakThis (this);
    delayedCalls.callAfterDelay (replayDelayMs, [weakThis, g, forge] {
        if (weakThis == nullptr || g != weakThis->generation)
            return;

        if (forge)
            weakThis->showForgeTour (true);
        else
            weakThis->showSynthTour (true);
    });
}

void OnboardingFlow::resetTour (const char* key)
{
    // The card is removed before the key, and its number outdated, so that a dismissal of the tour
    // on show cannot mark it as seen again after the reset.
    advanceGeneration();
    dismissCard();
    removeKey (key);
}

juce::String OnboardingFlow::getSynthManualUrl()
{
    return orvane::help::resolveFeatureHelpLink ("synthPanel");
}

juce::String OnboardingFlow::getForgeManualUrl()
{
    return orvane::help::resolveFeatureHelpLink ("forge");
}

void OnboardingFlow::openSynthManual()
{
    // Does nothing without a link handler or with an empty address.
    if (host.openLink && getSynthManualUrl().isNotEmpty())
        host.openLink (getSynthManualUrl());
}

void OnboardingFlow::openForgeManual()
{
    if (host.openLink && getForgeManualUrl().isNotEmpty())
        host.openLink (getForgeManualUrl());
}
