#pragma once

#include "OnboardingCard.h"
#include "UI/Foundation/DelayedCalls.h"

#include <functional>

/*  The first-run guidance of an editor window: a welcome card once per installation, then a
    four-step tour of the SYNTH page and one of the Forge page, each shown once and replayable
    from the header's main menu. What has been seen is kept in the application settings
    ("onboarding.welcome.v1", "onboarding.synth.v1", "onboarding.forge.v1"; "onboarding.enabled.v1"
    false turns every automatic card off).

    Until the editor is really on screen the flow checks again every 100 ms, at most 40 times.
    Every card, delayed card action and delayed replay carries the generation number that was
    current when it was made and acts only while that number is still current, so a page change
    or a replay silently outdates older cards and actions; the flow owns its delayed calls, which
    go with it. Message thread only.
*/
class OnboardingFlow
{
public:
    /** What the flow needs of its editor. */
    struct Host
    {
        juce::Component* layer = nullptr;                  // the full-window layer that holds cards
        std::function<bool()> isOnScreen;                  // the editor is showing on a window
        std::function<juce::Component*()> getSynthPage;    // the SYNTH page, when shown
        std::function<juce::Component*()> getForgePage;
        std::function<int()> getCurrentPage;
        std::function<void (int)> showPage;
        std::function<void (const juce::String&)> openLink;
        std::function<void()> showPresetBrowser;           // empty while there is none
    };

    static constexpr const char* enabledKey = "onboarding.enabled.v1";
    static constexpr const char* welcomeKey = "onboarding.welcome.v1";
    static constexpr const char* synthKey = "onboarding.synth.v1";
    static constexpr const char* forgeKey = "onboarding.forge.v1";
    static constexpr int maximumAttempts = 40;
    static constexpr int retryDelayMs = 100;
    static constexpr int buttonActionDelayMs = 260;
    static constexpr int replayDelayMs = 80;
    static constexpr int synthPage = 0;
    static constexpr int forgePage = 5;

    explicit OnboardingFlow (Host host);

    /** Removes a card on show without its report. */
    ~OnboardingFlow();

    /** Schedules one check (unless settled or one is already scheduled). */
    void requestCheck (const juce::String& reason, int delayMs);

    /** Shows the welcome card or the Synth tour when due; retries while off screen. */
    void runCheck();

    void maybeShowSynthTour();
    void showWelcomeCard();
    void showSynthTour (bool forced);
    void showForgeTour (bool forced);

    /** Removes the card on show at once, without its report. */
    void dismissCard();

    /** The page changed: a card on show goes, and its delayed actions are outdated. */
    void cancelForPageChange();

    /** After a page was shown: the Synth tour on page 0, the Forge tour on page 5. */
    void runPageHooks (int page);

    /** Shows the page, then (80 ms later) its tour even when seen or switched off; dismissing
        a replayed tour marks nothing.
    */
    void replaySynthTour() { replayTour (false); }
    void replayForgeTour() { replayTour (true); }

    /** Forgets that the tour was seen: it shows again at the next switch to its page. */
    void resetSynthTour() { resetTour (synthKey); }
    void resetForgeTour() { resetTour (forgeKey); }
    void openSynthManual();
    void openForgeManual();

    /** The manual addresses (application settings, with built-in pages as defaults). */
    static juce::String getSynthManualUrl();
    static juce::String getForgeManualUrl();

    /** Replaces the on-screen check (the editor's own needs a window; the screenshot command
        paints without one).
    */
    void setOnScreenCheck (std::function<bool()> check) { host.isOnScreen = std::move (check); }

    OnboardingCard* getCard() const noexcept { return card.getComponent(); }
    int getGeneration() const noexcept { return generation; }
    int getAttempts() const noexcept { return attempts; }
    bool isSettled() const noexcept { return settled; }
    bool isCheckPending() const noexcept { return checkPending; }

private:
    int advanceGeneration();
    bool readFlag (const char* key, bool fallback) const;
    void markSeen (const juce::String& key);
    void removeKey (const char* key);
    void replayTour (bool forge);
    void resetTour (const char* key);
    bool isShowingPage (juce::Component* page) const;
    void showCard (std::vector<OnboardingCard::Step> steps, const juce::String& key, bool markSeenOnDismiss,
                   juce::Component* target, int cardGeneration);
    std::function<void()> delayed (int cardGeneration, std::function<void()> action);

    Host host;
    juce::Component::SafePointer<OnboardingCard> card;
    int generation = 0;
    int attempts = 0;
    bool checkPending = false;
    bool settled = false;
    bool suppressSynthTourOnce = false;
    bool suppressForgeTourOnce = false;
    DelayedCalls delayedCalls; // the checks, card actions and replays still to come; cancelled with the flow

    JUCE_DECLARE_WEAK_REFERENCEABLE (OnboardingFlow)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnboardingFlow)
};
