#include "Processor/State/GlobalSettingsFile.h"
#include "Support/MessagePump.h"
#include "UI/Editor/OnboardingFlow.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

namespace
{
using Card = OnboardingCard;
using Reason = OnboardingCard::DismissReason;
using Rect = juce::Rectangle<int>;

/** A host component with a card shown over all of it; records every reported reason. */
struct CardFixture : ::testing::Test
{
    juce::Component host;
    // Becomes null by itself when the card deletes itself at the end of its fade-out, which the
    // lost-target test waits for.
    juce::Component::SafePointer<Card> card;
    std::vector<juce::Component::SafePointer<Card>> cards;   // every card shown
    std::vector<Reason> reasons;

    CardFixture() { host.setBounds (0, 0, 1170, 832); }

    // A card that was dismissed but not yet faded out when the next one was shown is still
    // the owner's to delete, as the newest is.
    ~CardFixture() override
    {
        // Cards that have already deleted themselves read as null here and are passed over, so
        // nothing is deleted twice. This body runs before the members are destroyed, so the host
        // and the reasons list still exist while the cards go.
        for (auto& shown : cards)
            if (auto* c = shown.getComponent())
                delete c;
    }

    Card& show (std::vector<Card::Step> steps, juce::Component* target = nullptr)
    {
        // The callback writes into this fixture, so a card must not outlive it. The destructor
        // sees to that.
        card = new Card (std::move (steps), [this] (Reason r) { reasons.push_back (r); });
        cards.push_back (card);
        // Without a target the card keeps the host's full area. With one, later ticks make it
        // follow the target's bounds.
        card->showIn (&host, host.getLocalBounds(), target);
        return *card;
    }

    static Card::Step step (const juce::String& title, const juce::String& body = "A short body.")
    {
        Card::Step s;
        s.title = title;
        s.body = body;
        return s;
    }

    // Labels come in the order of the specs, which is not the order on screen: "Back" is listed
    // last yet stands left of "Next".
    juce::StringArray labels()
    {
        juce::StringArray result;

        for (const auto& spec : card->getButtonSpecs())
            result.add (spec.label);

        return result;
    }

    // Runs the handler directly, without mouse events or a message loop, so its immediate effects
    // can be checked on the next line. A failed ASSERT leaves only this helper; the calling test
    // carries on.
    void click (const juce::String& label)
    {
        auto* button = card->findButton (label);
        ASSERT_NE (button, nullptr) << label;
        button->onClick();
    }
};

TEST_F (CardFixture, OneStepWithoutButtonsOffersGotItWhichCompletes)
{
    show ({ step ("Hello") });
    EXPECT_EQ (labels(), juce::StringArray { "Got it" });
    EXPECT_EQ (card->getButtonSpecs()[0].style, Card::Primary);
    EXPECT_EQ (card->findButton ("Got it")->getRight(), card->computeLayout().buttons.getRight());

    click ("Got it");
    EXPECT_EQ (reasons, std::vector<Reason> { Reason::Completed });
    EXPECT_FALSE (card->isVisible());

    // The card is hidden but still exists here. A second dismissal, even with another reason, must
    // not reach the callback again.
    card->dismiss (Reason::Skipped);
    EXPECT_EQ (reasons.size(), 1u) << "reported once";
}

TEST_F (CardFixture, StandardButtonsFollowTheStep)
{
    show ({ step ("One"), step ("Two"), step ("Three") });

    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ (labels(), (juce::StringArray { "Skip", "Next" }));
    EXPECT_LT (card->findButton ("Skip")->getX(), card->findButton ("Next")->getX());

    click ("Next");
    EXPECT_EQ (card->getCurrentStep(), 1);
    EXPECT_EQ (labels(), (juce::StringArray { "Skip", "Next", "Back" }));
    // "Back" must end at least 12 pixels before "Next" begins, while "Next" keeps the right end of
    // the row.
    EXPECT_LE (card->findButton ("Back")->getRight(), card->findButton ("Next")->getX() - 12);
    EXPECT_EQ (card->findButton ("Next")->getRight(), card->computeLayout().buttons.getRight());

    click ("Next");
    // The last step swaps "Next" for "Done" and drops "Skip". Going back to index 1 brings "Skip"
    // back, and moving between steps reports no reason.
    EXPECT_EQ (labels(), (juce::StringArray { "Done", "Back" }));
    click ("Back");
    EXPECT_EQ (card->getCurrentStep(), 1);
    EXPECT_TRUE (reasons.empty());

    click ("Skip");
    EXPECT_EQ (reasons, std::vector<Reason> { Reason::Skipped });
}

TEST_F (CardFixture, OnTheLightSkinTheCardAndItsButtonsTakeTheSkinsLightSurfacesAndInk)
{
    CustomLookAndFeel lookAndFeel;
    lookAndFeel.applySkin (*findSkin ("orvane.albino"));
    host.setLookAndFeel (&lookAndFeel);
    auto& c = show ({ step ("Welcome"), step ("Second") });

    // Ticks are called by hand in place of a timer. One tick brings the opacity only to 0.24, so
    // the picture is taken after the fade-in has had time to run.
    for (int i = 0; i < 40; ++i)
        c.tick();

    const auto panel = c.computeLayout().panel;
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    // Samples bare panel rather than a button. With the panel bottom at 631 and the button row
    // ending at 599, as in the glyph step's layout, 30 pixels up is y = 601, just below the row.
    EXPECT_GT (image.getPixelAt (panel.getCentreX(), panel.getBottom() - 30).getPerceivedBrightness(), 0.8f) << "a light card";

    // A plain difference of perceived brightness from 0 to 1, not a contrast ratio.
    const auto contrast = [] (juce::Colour a, juce::Colour b) {
        const auto l1 = a.getPerceivedBrightness(), l2 = b.getPerceivedBrightness();
        return std::abs (l1 - l2);
    };

    for (auto* button : { c.getButton (0), c.getButton (1) })
    {
        ASSERT_NE (button, nullptr);
        // The button's fill may be translucent, so it is laid over a light opaque ground first.
        // The text colour is then laid over that result, which compares the colours as they would
        // be seen.
        const auto ground = juce::Colour (0xfffcf8f4).overlaidWith (button->findColour (juce::TextButton::buttonColourId));
        EXPECT_GT (contrast (ground.overlaidWith (button->findColour (juce::TextButton::textColourOffId)), ground), 0.4f)
            << button->getButtonText();
    }

    // The look-and-feel is local to this test and is destroyed before the fixture's destructor
    // runs. The card is therefore deleted, and the host released from the look-and-feel, while it
    // still exists. The fixture's pointers to the card turn null, so it is not deleted again.
    delete card.getComponent();
    host.setLookAndFeel (nullptr);
}

// Words such as "skip", "later" and "done" decide the reason whatever their case. "Open Forge" and
// "Browse presets" count as neither finishing nor skipping and give Action.
TEST (OnboardingCardReasons, ComeFromTheLabelsKeywordsInAnyCase)
{
    const std::pair<const char*, Reason> cases[] {
        { "Start with Synth", Reason::Completed }, { "Open Forge", Reason::Action },  { "Skip", Reason::Skipped },
        { "Maybe LATER", Reason::Skipped },        { "GOT IT", Reason::Completed },   { "Nice!", Reason::Completed },
        { "Done", Reason::Completed },             { "Browse presets", Reason::Action },
    };

    for (const auto& [label, reason] : cases)
        EXPECT_EQ (Card::reasonForLabel (label), reason) << label;
}

TEST_F (CardFixture, EscapeAndPressesOutsideThePanelDismiss)
{
    show ({ step ("Keys") });
    // Only a plain Escape closes the card. With Ctrl held, or for another key, false is returned
    // so that JUCE can offer the key to the parent.
    EXPECT_FALSE (card->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (card->keyPressed (juce::KeyPress ('a')));

    const auto inside = card->computeCardBounds().getCentre().toFloat();
    card->mouseDown (orvane::test::mouseEvent (*card, inside, orvane::test::leftButton, inside));
    EXPECT_TRUE (reasons.empty());

    EXPECT_TRUE (card->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (reasons, std::vector<Reason> { Reason::EscapePressed });
    // A closing card still takes Escape, so the key does not travel on to what lies beneath, but
    // it reports nothing more.
    EXPECT_TRUE (card->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "consumed while closing";
    EXPECT_EQ (reasons.size(), 1u);

    show ({ step ("Mouse") });
    const juce::Point<float> outside (5.0f, 5.0f);
    card->mouseDown (orvane::test::mouseEvent (*card, outside, orvane::test::leftButton, outside));
    // The list already holds EscapePressed from the first card, so only the newest entry is
    // compared.
    EXPECT_EQ (reasons.back(), Reason::ClickedOutside);
}

TEST_F (CardFixture, LaysOutATextStepWithAGlyph)
{
    auto s = step ("Title", juce::String::repeatedString ("x", 181));
    s.showGlyph = true;
    s.glyph = 14;
    show ({ s });

    const auto geometry = card->computeLayout();
    // The panel is centred in the 1170 by 832 host: (1170 - 650) / 2 = 260 and (832 - 430) / 2 =
    // 201. The content lies 38 pixels in from the sides and 32 from top and bottom, and the button
    // row is its lowest 52 pixels: 233 + 366 - 52 = 547.
    EXPECT_EQ (geometry.panel, Rect (260, 201, 650, 430));
    EXPECT_EQ (geometry.content, Rect (298, 233, 574, 366));
    EXPECT_EQ (geometry.buttons, Rect (298, 547, 574, 52));
    // The glyph takes a 76 pixel column from the text: 574 - 76 = 498. The 58 pixel glyph is
    // centred in that column, at 298 + 498 + 9 = 805, and on the text's middle, as 233 + 87 and
    // 291 + 29 are both 320.
    EXPECT_EQ (geometry.text, Rect (298, 233, 498, 174));
    EXPECT_EQ (geometry.glyph, Rect (805, 291, 58, 58));

    host.setSize (300, 200);
    card->setBounds (host.getLocalBounds());
    // The panel does not shrink below 320 by 260 but stays centred, so its origin turns negative:
    // (300 - 320) / 2 = -10 and (200 - 260) / 2 = -30.
    EXPECT_EQ (card->computeCardBounds(), Rect (-10, -30, 320, 260)) << "minimum size overflows a small card";
}

TEST_F (CardFixture, APictureWidensThePanelAndIsCropped)
{
    auto s = step ("Picture");
    s.image.kind = 1;
    s.image.picture = juce::Image (juce::Image::RGB, 1000, 500, true);
    show ({ s });
    // The step asked for no layout; having a picture is what selects this one.
    EXPECT_EQ (card->getStep (0).layout, Card::Picture);
    EXPECT_EQ (card->computeCardBounds().getWidth(), 1040);
    EXPECT_FALSE (card->computeLayout().picture.isEmpty());

    s.image.cropX = 0.98f;
    s.image.cropW = 0.5f;
    // The crop starts at 0.98 * 1000 = 980. Half the width would be 500 pixels, but only 20 remain
    // before the right edge, so the area is cut to those.
    EXPECT_EQ (Card::getPictureSourceArea (s.image), Rect (980, 0, 20, 500));
    s.image.cropW = 0.0f;
    // A crop of zero width still yields 10 pixels, so the source area is not empty.
    EXPECT_EQ (Card::getPictureSourceArea (s.image).getWidth(), 10);

    EXPECT_FALSE (Card::loadStepImage ({ "", "no_such_picture_png" }).isPresent());

    // A tall picture's step whose picture is missing keeps no empty room for it.
    auto tall = step ("Tall");
    tall.layout = Card::TallPicture;
    show ({ tall });
    // The same panel as a plain text step gets, although the step names a picture layout.
    EXPECT_EQ (card->computeCardBounds(), Rect (260, 201, 650, 430));
    EXPECT_TRUE (card->computeLayout().picture.isEmpty());
}

TEST_F (CardFixture, TheDotsCountTheNumberedStepsOnly)
{
    auto intro = step ("Intro");
    intro.counted = false;
    show ({ intro, step ("One"), step ("Two"), step ("Three") });
    // Pairs of dot count and lit dot. The uncounted introduction has no dots and -1 for none lit;
    // the three steps after it light dots 0 to 2.
    const std::pair<int, int> expected[] { { 0, -1 }, { 3, 0 }, { 3, 1 }, { 3, 2 } };

    // The card moves in the loop's increment, after each check, so it is also asked to move once
    // past the last step. No later check looks at this card.
    for (int i = 0; i < 4; ++i, card->moveStep (1))
    {
        EXPECT_EQ (std::make_pair (card->getDotRow().count, card->getDotRow().lit), expected[i]) << "step " << i;
    }

    show ({ step ("Alone") });
    EXPECT_EQ (card->getDotRow().count, 0) << "one step shows no dots";
}

TEST_F (CardFixture, ALostTargetDismissesOnceAndTheFadeOutDeletesTheCard)
{
    juce::Component target;
    host.addAndMakeVisible (target);
    target.setBounds (100, 50, 600, 400);
    show ({ step ("Follow") }, &target);

    card->tick();
    // Card and target are both children of the host, so their bounds share one coordinate space
    // and can be compared directly.
    EXPECT_EQ (card->getBounds(), target.getBounds());
    EXPECT_NEAR (card->getOpacity(), 0.24f, 1e-6f);

    target.setBounds (120, 60, 500, 300);
    card->tick();
    EXPECT_EQ (card->getBounds(), target.getBounds());

    // Hiding the target is enough to lose it; it need not be deleted. The loss is noticed on the
    // next tick, not at once.
    target.setVisible (false);
    card->tick();
    EXPECT_EQ (reasons, std::vector<Reason> { Reason::TargetLost });

    // A tick can delete the card, so the pointer is tested before each call. The limit of 40 ends
    // the loop if the fade never finishes.
    for (int i = 0; i < 40 && card != nullptr; ++i)
        card->tick();

    EXPECT_EQ (card, nullptr);
    EXPECT_EQ (reasons.size(), 1u);
}

TEST_F (CardFixture, TheFadeInSettlesExactlyAndACardAtRestRepaintsNothing)
{
    host.setVisible (true);
    show ({ step ("Rest") });
    orvane::test::RepaintCounter repaints (*card);

    card->tick();
    EXPECT_GT (repaints.take(), 0) << "fading in";

    for (int i = 0; i < 60; ++i)
        card->tick();

    // Compared exactly on purpose: a fade that only came close to 1 would keep changing and so
    // keep repainting at rest.
    EXPECT_EQ (card->getOpacity(), 1.0f);
    EXPECT_EQ (card->getScale(), 1.0f);
    // Taking the count also clears it. This drops the repaints of the fade-in, so that the zero
    // below covers only the five ticks at rest.
    repaints.take();

    for (int i = 0; i < 5; ++i)
        card->tick();

    EXPECT_EQ (repaints.take(), 0);
}

//==============================================================================
/** The flow with an editor of its own: a layer, the SYNTH and Forge pages and a page switch
    that behaves as the editor's (outdating a card on a change, then the page hooks).
*/
struct FlowFixture : ::testing::Test
{
    juce::Component root, layer, synth, forge;
    // Starts on a page without a tour, so that setting up the fixture shows no card.
    int page = 2;
    bool onScreen = true;
    // Links are recorded here instead of being opened in a browser.
    juce::StringArray opened;
    int presetBrowserShown = 0;
    std::unique_ptr<OnboardingFlow> flow;

    FlowFixture()
    {
        // With these keys absent the flow behaves as on a first run: onboarding is on and no card
        // counts as seen.
        for (const auto* key : { OnboardingFlow::enabledKey, OnboardingFlow::welcomeKey, OnboardingFlow::synthKey, OnboardingFlow::forgeKey })
            settings().removeValue (key);

        root.setBounds (0, 0, 1170, 832);
        root.setVisible (true);

        for (auto* c : { &synth, &forge })
        {
            // Added hidden; showPage decides which page is visible.
            root.addChildComponent (*c);
            c->setBounds (0, 48, 1070, 665);
        }

        // Added after the pages, so cards on this layer lie in front of them. It shares the root's
        // origin, which lets a card over a page have the same bounds as that page.
        root.addAndMakeVisible (layer);
        layer.setBounds (root.getLocalBounds());

        OnboardingFlow::Host host;
        host.layer = &layer;
        host.isOnScreen = [this] { return onScreen; };
        host.getSynthPage = [this] { return &synth; };
        host.getForgePage = [this] { return &forge; };
        host.getCurrentPage = [this] { return page; };
        host.showPage = [this] (int index) { showPage (index); };
        host.openLink = [this] (const juce::String& address) { opened.add (address); };
        host.showPresetBrowser = [this] { ++presetBrowserShown; };
        flow = std::make_unique<OnboardingFlow> (std::move (host));
        // Needs the flow to exist, since it runs the page hooks. The index equals the current
        // page, so nothing is cancelled.
        showPage (page);
    }

    // Ends the flow while the components and variables its callbacks use still exist. The
    // declaration order, with the flow last, would give the same result.
    ~FlowFixture() override { flow.reset(); }

    static juce::PropertiesFile& settings() { return *getGlobalSettingsFile(); }
    // An absent key and a stored false both read as not seen. Tests that must prove nothing was
    // written ask containsKey instead.
    static bool seen (const char* key) { return settings().getBoolValue (key, false); }

    void showPage (int index)
    {
        // The old card is removed before the page changes, and the hooks run last, when the new
        // page is already visible for a tour to cover. The hooks also run when the index is
        // unchanged, which the reset of the Forge tour relies on.
        if (index != page)
            flow->cancelForPageChange();

        page = index;
        synth.setVisible (index == OnboardingFlow::synthPage);
        forge.setVisible (index == OnboardingFlow::forgePage);
        flow->runPageHooks (index);
    }

    // Empty when no card is shown, so a match with a title also proves that there is a card. It
    // reads the first step, whichever step is current.
    juce::String cardTitle() { return flow->getCard() != nullptr ? flow->getCard()->getStep (0).title : juce::String(); }

    void click (const juce::String& label)
    {
        ASSERT_NE (flow->getCard(), nullptr);
        auto* button = flow->getCard()->findButton (label);
        ASSERT_NE (button, nullptr) << label;
        button->onClick();
    }

    // Needed after anything the flow delays, such as a page switch from a card's button or a
    // replayed tour.
    bool pumpUntil (std::function<bool()> condition) { return orvane::test::pumpMessagesUntil (std::move (condition)); }
};

TEST_F (FlowFixture, AFirstRunShowsTheWelcomeCardThenStartWithSynthLeadsToTheSynthTour)
{
    flow->runCheck();
    ASSERT_EQ (cardTitle(), "Your synth has a nervous system.");
    EXPECT_TRUE (flow->isSettled());
    const auto& welcome = flow->getCard()->getStep (0);
    EXPECT_EQ (welcome.eyebrow, "WELCOME TO ORVANE");
    EXPECT_TRUE (welcome.showGlyph);
    EXPECT_EQ (welcome.glyph, 14);
    EXPECT_EQ (flow->getCard()->getBounds(), layer.getLocalBounds());

    click ("Start with Synth");
    EXPECT_TRUE (seen (OnboardingFlow::welcomeKey));
    // The welcome card is gone and marked as seen at once, but the switch to the Synth page only
    // happens once messages are pumped.
    EXPECT_EQ (flow->getCard(), nullptr);

    ASSERT_TRUE (pumpUntil ([this] { return page == 0 && flow->getCard() != nullptr; }));
    EXPECT_EQ (cardTitle(), "Build the playable voice.");
    EXPECT_EQ (flow->getCard()->getNumSteps(), 4);
    EXPECT_EQ (flow->getCard()->getBounds(), synth.getBounds());
    EXPECT_EQ (flow->getCard()->findButton ("Take the tour ->") != nullptr, true);

    flow->getCard()->dismiss (Reason::Skipped);
    // Skipping a tour marks it as seen just as finishing it does.
    EXPECT_TRUE (seen (OnboardingFlow::synthKey));
}

TEST_F (FlowFixture, TheLastSynthStepOffersPresetsForgeTheManualAndDone)
{
    // With the welcome already seen, opening the page shows its tour directly, without pumping
    // messages.
    settings().setValue (OnboardingFlow::welcomeKey, true);
    showPage (0);
    auto* card = flow->getCard();
    ASSERT_NE (card, nullptr);
    card->moveStep (3);
    EXPECT_EQ (card->getStep (3).title, "Start from a preset.");
    for (int step = 0; step < 3; ++step)
        EXPECT_TRUE (card->getStep (step).image.isPresent()) << "step " << step << " shows its embedded picture";

    const auto row = card->computeLayout().buttons;
    auto* browse = card->findButton ("Browse presets");
    auto* forgeButton = card->findButton ("Open Forge");
    auto* manual = card->findButton ("Read Synth manual");
    auto* done = card->findButton ("Done");
    ASSERT_TRUE (browse != nullptr && forgeButton != nullptr && manual != nullptr && done != nullptr);
    // The row fills from both ends: "Browse presets" sits at the right edge with "Open Forge" to
    // its left, while the manual link starts at the left edge and is followed by "Done".
    EXPECT_EQ (browse->getRight(), row.getRight());
    EXPECT_LT (forgeButton->getRight(), browse->getX());
    EXPECT_EQ (manual->getX(), row.getX());
    EXPECT_LT (manual->getRight(), done->getX());

    click ("Read Synth manual");
    EXPECT_EQ (opened, juce::StringArray { OnboardingFlow::getSynthManualUrl() });
    EXPECT_TRUE (opened[0].startsWith ("https://fernquartz.com/"));
    EXPECT_TRUE (seen (OnboardingFlow::synthKey));

    // "Open Forge" from the tour lands on the Forge page without the Forge tour.
    showPage (0);
    // Clearing the key alone shows nothing; leaving the page and returning runs the hook that
    // brings the tour back.
    settings().removeValue (OnboardingFlow::synthKey);
    showPage (2);
    showPage (0);
    ASSERT_NE (flow->getCard(), nullptr);
    flow->getCard()->moveStep (3);
    click ("Open Forge");
    ASSERT_TRUE (pumpUntil ([this] { return page == OnboardingFlow::forgePage; }));
    EXPECT_EQ (flow->getCard(), nullptr);
    // The Forge tour was held back, not used up, so a later visit can still show it.
    EXPECT_FALSE (seen (OnboardingFlow::forgeKey));
}

TEST_F (FlowFixture, TheForgeTourAppearsOnceOnItsPage)
{
    settings().setValue (OnboardingFlow::welcomeKey, true);
    showPage (OnboardingFlow::forgePage);
    ASSERT_EQ (cardTitle(), "Wavetables, grown - not chosen.");

    // Each step shows its embedded picture of the page, at its size and with its crop.
    const struct
    {
        int width, height;
        Rect source; // the crop, in the picture's pixels
        int layout;
    } pictures[] = {
        { 718, 656, { 43, 13, 632, 604 }, Card::Picture },
        { 417, 849, { 8, 59, 392, 764 }, Card::TallPicture },
        { 734, 842, { 147, 168, 440, 421 }, Card::Picture },
        { 384, 937, { 8, 0, 369, 675 }, Card::TallPicture },
    };

    // Steps are read by index without moving the card, so it still stands on its introduction when
    // the dots are counted below.
    for (int step = 0; step < 4; ++step)
    {
        const auto& shown = flow->getCard()->getStep (step);
        const auto& expected = pictures[step];
        ASSERT_TRUE (shown.image.isPresent()) << "step " << step;
        EXPECT_EQ (shown.image.picture.getBounds(), Rect (0, 0, expected.width, expected.height)) << "step " << step;
        EXPECT_TRUE (shown.image.picture.hasAlphaChannel()) << "step " << step;
        EXPECT_EQ (Card::getPictureSourceArea (shown.image), expected.source) << "step " << step;
        EXPECT_EQ (shown.layout, expected.layout) << "step " << step;
    }

    EXPECT_EQ (flow->getCard()->getDotRow().count, 0) << "the introduction stands before the numbered steps";
    flow->getCard()->moveStep (1);
    EXPECT_EQ (flow->getCard()->getDotRow().count, 3) << "as many dots as \"1 / 3\" counts";
    flow->getCard()->dismiss (Reason::Completed);
    EXPECT_TRUE (seen (OnboardingFlow::forgeKey));

    showPage (2);
    showPage (OnboardingFlow::forgePage);
    // Leaving and returning is not enough to show a tour again once its key is set.
    EXPECT_EQ (flow->getCard(), nullptr);

    flow->resetForgeTour();
    EXPECT_FALSE (settings().containsKey (OnboardingFlow::forgeKey));
    EXPECT_EQ (flow->getCard(), nullptr) << "no tour until the page is shown again";
    showPage (OnboardingFlow::forgePage);
    EXPECT_NE (flow->getCard(), nullptr) << "also when that page is already the current one";
}

TEST_F (FlowFixture, WithOnboardingOffNoCardAppearsButReplaysDoAndWriteNothing)
{
    settings().setValue (OnboardingFlow::enabledKey, false);
    flow->runCheck();
    // Being switched off also settles the check, so no further attempt is left waiting.
    EXPECT_TRUE (flow->isSettled());
    EXPECT_EQ (flow->getCard(), nullptr);

    showPage (0);
    EXPECT_EQ (flow->getCard(), nullptr);

    flow->replaySynthTour();
    EXPECT_EQ (page, 0);
    ASSERT_TRUE (pumpUntil ([this] { return flow->getCard() != nullptr; }));
    EXPECT_EQ (cardTitle(), "Build the playable voice.");
    flow->getCard()->dismiss (Reason::Completed);
    // Dismissing a normal tour would have written this key; a replayed one leaves the settings as
    // they were.
    EXPECT_FALSE (settings().containsKey (OnboardingFlow::synthKey));
}

TEST_F (FlowFixture, AReplayRemovesTheWelcomeCardSilently)
{
    flow->runCheck();
    ASSERT_NE (flow->getCard(), nullptr);

    flow->replaySynthTour();
    EXPECT_EQ (flow->getCard(), nullptr);
    ASSERT_TRUE (pumpUntil ([this] { return flow->getCard() != nullptr; }));
    EXPECT_EQ (cardTitle(), "Build the playable voice.");
    // The replay took the welcome card away without the user answering it, so it stays unseen and
    // can appear again.
    EXPECT_FALSE (settings().containsKey (OnboardingFlow::welcomeKey));
}

TEST_F (FlowFixture, APageChangeRemovesACardWithoutMarkingItAndOutdatesItsActions)
{
    flow->runCheck();
    ASSERT_NE (flow->getCard(), nullptr);
    const auto generation = flow->getGeneration();

    showPage (3);
    EXPECT_EQ (flow->getCard(), nullptr);
    // Any change of the number will do. Work queued under the old generation can be told apart
    // from current work by it.
    EXPECT_NE (flow->getGeneration(), generation);
    EXPECT_FALSE (settings().containsKey (OnboardingFlow::welcomeKey));
}

TEST_F (FlowFixture, ADelayedSwitchFromTheWelcomeCardSurvivesAPageChangeMadeMeanwhile)
{
    flow->runCheck();
    click ("Open Forge");
    // In contrast to a page change with a card showing, this one leaves the pending switch alive.
    // The click had already closed the card, and only its delayed action was waiting.
    showPage (3);   // no card on show any more: nothing is outdated
    ASSERT_TRUE (pumpUntil ([this] { return page == OnboardingFlow::forgePage; }));
    EXPECT_EQ (cardTitle(), "Wavetables, grown - not chosen.") << "the welcome card's Forge button lets the tour appear";
}

TEST_F (FlowFixture, AnEditorOffScreenKeepsCheckingAndShowsTheWelcomeOnceItIsOnScreen)
{
    onScreen = false;
    flow->runCheck();
    EXPECT_FALSE (flow->isSettled());
    // The first attempt finds the editor off screen and leaves another one scheduled. That one can
    // only run while messages are pumped, after onScreen has been set, which is why the count
    // below is exactly 2.
    EXPECT_TRUE (flow->isCheckPending());
    EXPECT_EQ (flow->getCard(), nullptr);

    onScreen = true;
    ASSERT_TRUE (pumpUntil ([this] { return flow->getCard() != nullptr; }));
    EXPECT_EQ (flow->getAttempts(), 2);
    EXPECT_TRUE (flow->isSettled());

    // Once settled, a request is ignored, even one without delay.
    flow->requestCheck ("settled", 0);
    EXPECT_FALSE (flow->isCheckPending());
}

TEST_F (FlowFixture, WelcomeSeenAndAnotherPageAtStartShowsTheTourOnlyOnTheSynthPage)
{
    settings().setValue (OnboardingFlow::welcomeKey, true);
    flow->runCheck();
    // Settled although nothing was shown: the start check has no more to do, and from here the
    // page hook alone brings up the tour.
    EXPECT_TRUE (flow->isSettled());
    EXPECT_EQ (flow->getCard(), nullptr);

    showPage (0);
    EXPECT_EQ (cardTitle(), "Build the playable voice.");
}

} // namespace
