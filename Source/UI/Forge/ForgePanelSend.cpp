/*
 * Moves the page's state into the processor and keeps the page in step with what the processor
 * holds. Sends go through sendToLiveOscillator, which records a request id and a signature;
 * sendCompletionStep, run from the processor's change message, matches the id, and a delayed step
 * declares failure if no match came. An AutoSend arriving meanwhile waits in pendingAutoSend. Live
 * edits take a separate route that only writes the state text. The committedJson caches let
 * changeListenerCallback tell the page's own writes from outside ones, so code that writes this
 * text has to update them too.
 */
#include "ForgePanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/GlobalSettingsFile.h"
#include "UI/Foundation/ColourContrast.h"

// The Forge page's way to the live oscillators: the explicit send, AutoSend on puck release
// and after edits, the silent live edit commit, the engine reset and the send status. Every
// delayed step holds a SafePointer and the generation it was posted with.

namespace
{
using C = juce::Colour;

struct StatusLook
{
    const char* text;
    const char* tooltip;
};

// Indexed by the status's integer value, so the rows must stay in the order of ForgeSendStatus,
// and a new status needs a row here and a higher limit in lookOf.
const StatusLook statusLooks[] {
    { "Idle", "Forge send status. AutoSend commits are reflected here when enabled." },
    { "Sending...", "Committing the current Forge state to the selected live oscillator." },
    { "Applied", "Committed Forge state has been applied to the selected live oscillator." },
    { "Send failed", "Forge send failed. The committed oscillator state was not updated." },
    { "Resetting...", "Resetting committed Forge state." },
};

const StatusLook& lookOf (ForgeSendStatus status) { return statusLooks[juce::jlimit (0, 4, (int) status)]; }

// Under the status while a send that switched oscillators is shown.
constexpr const char* forgeModeOnText = "Forge mode on";

juce::String switchedTooltip (int target)
{
    return (target == 3 ? juce::String ("Oscillators 1 and 2 were") : "Oscillator " + juce::String (target) + " was")
           + " switched to the wavetable engine with Forge mode on, to play the sent table.";
}
} // namespace

//==============================================================================
void ForgePanel::runLater (int delayMs, std::function<void()> step)
{
    // When scheduleDelayed is set it receives the step in place of delayedCalls. Steps are not
    // withdrawn one by one: a superseded step still runs and has to find out for itself that it is
    // stale.
    if (scheduleDelayed)
        scheduleDelayed (delayMs, std::move (step));
    else
        delayedCalls.callAfterDelay (delayMs, std::move (step));
}

// The result works as two bits: 1 for oscillator 1, 2 for oscillator 2, 3 for both, and 0 for
// none, which the send methods treat as nothing to do.
int ForgePanel::getSendTarget() const noexcept
{
    const auto one = osc1Toggle.getToggleState(), two = osc2Toggle.getToggleState();
    return one && two ? 3 : one ? 1
                        : two   ? 2
                                : 0;
}

// The target is part of the signature, so a state already applied to oscillator 1 still counts as
// new for oscillator 2: 1|text differs from 2|text.
juce::String ForgePanel::makeSendSignature (const ForgePresetSnapshot& snapshot, int target)
{
    return juce::String (target) + "|" + snapshot.toText();
}

juce::String ForgePanel::sendStatusText (ForgeSendStatus status) { return lookOf (status).text; }

// Returns true only when the processor accepted the commit, which does not yet mean that the table
// is installed. A different state may be sent while another is in flight; its id then replaces the
// older one, whose time-out step finds a mismatch and does nothing.
bool ForgePanel::sendToLiveOscillator (const ForgePresetSnapshot& snapshot, int target, const juce::String& transactionName)
{
    if (target == 0)
        return false;

    const auto signature = makeSendSignature (snapshot, target);

    if (sendStatus == ForgeSendStatus::sending && signature == inFlightSignature)
        return false;

    processor.beginUndoTransaction (transactionName);
    const auto id = processor.commitForgeToOscillator (snapshot, target);

    // Id 0 means that the commit was refused. The transaction opened above must be closed on this
    // path too, and the status, caches and signatures keep their earlier values.
    if (id == 0)
    {
        processor.abortUndoTransaction();
        return false;
    }

    // The targets now play the sent table, not the recipe file picked in their choosers.
    processor.forgetForgeRecipeFile (target);
    // Done inside the transaction, like the commit, so that both belong to the same undo step. The
    // result names the oscillators that were switched, 0 for none, and feeds the status text.
    switchedToForgeMode = processor.playForgeTableOn (target);

    // The commit wrote this text into the targeted oscillators: the page's own write, which
    // the change listener must not take for an outside change.
    const auto committed = snapshot.toText();

    if (target == 1 || target == 3)
        committedJsonOsc1 = committed;

    if (target == 2 || target == 3)
        committedJsonOsc2 = committed;

    pendingRequestId = id;
    targetAtSend = target;
    inFlightSignature = signature;
    // Remembers the corner to show again once the send ends. The clamp turns a selection outside
    // the range into a valid corner.
    cornerAtSend = juce::jlimit (0, numCorners - 1, selectedCorner);
    sendStatus = ForgeSendStatus::sending;
    updateSendStatus();

    // The id check makes this step harmless after a confirmation, a reset or a newer send, since
    // each of those changes pendingRequestId.
    runLater (sendTimeoutMs, [safe = juce::Component::SafePointer<ForgePanel> (this), id] {
        if (safe == nullptr || safe->pendingRequestId != id || safe->sendStatus != ForgeSendStatus::sending)
            return;

        // The commit has written the oscillators' JSON and its render may still install:
        // remember the id so a late confirmation is shown.
        safe->pendingRequestId = 0;
        safe->timedOutRequestId = id;
        safe->inFlightSignature = {};
        // A queued AutoSend waits for a completion that will no longer come by the normal path, so
        // it is dropped and not left behind for some later send.
        safe->clearPendingAutoSend();

        if (juce::isPositiveAndBelow (safe->cornerAtSend, numCorners))
            safe->rebuildDnaInspector (safe->cornerAtSend);

        safe->cornerAtSend = -1;
        safe->sendStatus = ForgeSendStatus::sendFailed;
        safe->updateSendStatus();
        safe->scheduleIdleAfter (failedHoldMs, ForgeSendStatus::sendFailed);
    });

    processor.endUndoTransaction();
    return true;
}

// Returns to idle only if the status is still the one the caller named. If a new send began during
// the hold, the status is sending and this step leaves it alone.
void ForgePanel::scheduleIdleAfter (int delayMs, ForgeSendStatus from)
{
    runLater (delayMs, [safe = juce::Component::SafePointer<ForgePanel> (this), from] {
        if (safe != nullptr && safe->sendStatus == from)
        {
            safe->sendStatus = ForgeSendStatus::idle;
            safe->switchedToForgeMode = 0;
            safe->updateSendStatus();
        }
    });
}

void ForgePanel::sendButtonClicked()
{
    const auto target = getSendTarget();

    if (target == 0)
        return;

    // Drops an older queued AutoSend, which would otherwise go out after this send completes and
    // replace the state the user chose to send.
    clearPendingAutoSend();
    sendToLiveOscillator (captureSnapshot(), target, "Forge Send to Oscillator");
}

// Compares the processor's last applied id with the one awaited, and does nothing when neither a
// pending nor a timed-out request is covered. It may be called at any time and repeatedly, because
// a handled id is set to 0.
void ForgePanel::sendCompletionStep()
{
    const auto applied = processor.getForgeLastAppliedRequestId();

    // Any id at or above the awaited one counts: with 7 pending, an applied 8 also settles it, so
    // a skipped intermediate install does not leave the page waiting.
    if (pendingRequestId != 0 && applied >= pendingRequestId)
    {
        // Installed is not yet heard: an engine switched back or an undo in between leaves the
        // oscillators on something else, and the same state may be sent again.
        const auto heard = processor.playsForgeTableOn (targetAtSend);
        pendingRequestId = 0;
        timedOutRequestId = 0;
        sendStatus = heard ? ForgeSendStatus::applied : ForgeSendStatus::idle;
        // An empty signature matches no later state, so autoSend will not reject a repeat as
        // already applied when the table is not being played.
        appliedSignature = heard ? inFlightSignature : juce::String();
        inFlightSignature = {};
        switchedToForgeMode = heard ? switchedToForgeMode : 0;

        if (juce::isPositiveAndBelow (cornerAtSend, numCorners))
            rebuildDnaInspector (cornerAtSend);

        cornerAtSend = -1;
        updateSendStatus();

        if (pendingAutoSend.queued && pendingAutoSend.target != 0)
        {
            // Copied before the clear, which would otherwise wipe the snapshot about to be sent.
            // The signature is compared again because the state just applied may equal the queued
            // one.
            const auto queued = pendingAutoSend;
            clearPendingAutoSend();

            if (queued.signature.isNotEmpty() && queued.signature != appliedSignature && queued.signature != inFlightSignature
                && sendToLiveOscillator (queued.snapshot, queued.target, "Forge AutoSend"))
                return;
        }

        // Reached only if no queued send started; that path returns above, as its status is
        // sending again. If the status became idle, the scheduled step finds nothing to change.
        scheduleIdleAfter (appliedHoldMs, ForgeSendStatus::applied);
        return;
    }

    // A confirmation arriving after the time-out: the table did install, so say so.
    if (timedOutRequestId != 0 && applied >= timedOutRequestId
        && (sendStatus == ForgeSendStatus::sendFailed || sendStatus == ForgeSendStatus::idle)
        && processor.playsForgeTableOn (targetAtSend))
    {
        timedOutRequestId = 0;
        sendStatus = ForgeSendStatus::applied;
        updateSendStatus();
        scheduleIdleAfter (appliedHoldMs, ForgeSendStatus::applied);
    }
}

//==============================================================================
void ForgePanel::autoSendOnPuckRelease()
{
    if (suppressControlCallbacks || ! lastPuckToggle.getToggleState() || getSendTarget() == 0)
        return;

    // The state and target are fixed at the moment of release, so edits made during the delay are
    // not part of this send. requestAutoSendOnEdit differs: it captures when the delay ends.
    auto snapshot = captureSnapshot();
    const auto target = getSendTarget();
    // Each release takes a new number, and the delayed step runs only if its number is still
    // current. After releases 4 and 5 in quick succession, step 4 finds 5 and gives up.
    const auto generation = ++puckGeneration;

    runLater (puckAutoSendDelayMs, [safe = juce::Component::SafePointer<ForgePanel> (this), snapshot, target, generation] {
        if (safe != nullptr && ! safe->suppressControlCallbacks && safe->lastPuckToggle.getToggleState()
            && safe->puckGeneration.load() == generation && target != 0)
            safe->autoSendSnapshot (snapshot, target);
    });
}

// Waits for a pause in editing: every accepted request raises editGeneration, so of several calls
// within the delay only the last one sends. onDragStart raises it too, which cancels a waiting
// send.
void ForgePanel::requestAutoSendOnEdit (int delayMs)
{
    if (suppressControlCallbacks || ! lastEditToggle.getToggleState() || getSendTarget() == 0)
        return;

    const auto generation = ++editGeneration;

    runLater (delayMs, [safe = juce::Component::SafePointer<ForgePanel> (this), generation] {
        if (safe != nullptr && ! safe->suppressControlCallbacks && safe->lastEditToggle.getToggleState()
            && safe->editGeneration.load() == generation)
            safe->autoSendOnEdit();
    });
}

void ForgePanel::autoSendOnEdit()
{
    // Checked again because the toggles, the target or the suppression may have changed since the
    // request was made.
    if (suppressControlCallbacks || ! lastEditToggle.getToggleState() || getSendTarget() == 0)
        return;

    autoSend (captureSnapshot(), getSendTarget());
}

void ForgePanel::autoSendSnapshot (const ForgePresetSnapshot& snapshot, int target)
{
    if (suppressControlCallbacks || ! lastPuckToggle.getToggleState() || target == 0)
        return;

    autoSend (snapshot, target);
}

void ForgePanel::autoSend (const ForgePresetSnapshot& snapshot, int target)
{
    // Never the same state twice; while a send is in flight the newest waits for it.
    const auto signature = makeSendSignature (snapshot, target);

    if (signature == appliedSignature || signature == inFlightSignature || (pendingAutoSend.queued && signature == pendingAutoSend.signature))
        return;

    // There is one waiting slot, and a newer state overwrites it: with A in flight, B and then C
    // leave only C to go out when A completes.
    if (sendStatus == ForgeSendStatus::sending)
        pendingAutoSend = { true, snapshot, target, signature };
    else
        sendToLiveOscillator (snapshot, target, "Forge AutoSend");
}

void ForgePanel::clearPendingAutoSend() { pendingAutoSend = {}; }

//==============================================================================
void ForgePanel::scheduleLiveEditCommit()
{
    // Returning here leaves an earlier scheduled commit in place, since neither the flag nor the
    // generation is touched.
    if (suppressControlCallbacks || getSendTarget() == 0)
        return;

    liveEditTarget = getSendTarget();
    liveEditPending = true;
    // Two guards work together: the generation discards steps overtaken by a newer edit, and
    // clearing liveEditPending by exchange ensures that a pending edit is committed once, whether
    // by the delayed step or by timerCallback.
    const auto generation = ++liveEditGeneration;

    runLater (liveEditDelayMs, [safe = juce::Component::SafePointer<ForgePanel> (this), generation] {
        if (safe != nullptr && safe->liveEditGeneration.load() == generation && safe->liveEditPending.exchange (false))
            safe->commitLiveEdit (safe->liveEditTarget);
    });
}

// Commits a pending live edit at once. Stopping the timer makes it a single shot, and raising the
// generation turns the delayed step for the same edit stale.
void ForgePanel::timerCallback()
{
    stopTimer();
    ++liveEditGeneration;

    if (liveEditPending.exchange (false))
        commitLiveEdit (liveEditTarget);
}

// Writes the current state as text without asking for a send: no request id, no status change. A
// target of 3 covers both oscillators, each compared separately.
void ForgePanel::commitLiveEdit (int target)
{
    if (suppressControlCallbacks || target == 0)
        return;

    const auto json = captureSnapshot().toText();
    const auto one = target == 1 || target == 3, two = target == 2 || target == 3;
    const auto differsOne = one && json != readCommittedForgeJson (1);
    const auto differsTwo = two && json != readCommittedForgeJson (2);

    // A transaction is opened only when some stored text differs, so an edit that ends where it
    // began adds no empty undo step.
    if (differsOne || differsTwo)
    {
        processor.beginUndoTransaction ("Forge Edit");

        if (differsOne)
            processor.setOscillatorForgeJson (1, json);

        if (differsTwo)
            processor.setOscillatorForgeJson (2, json);
    }

    // The caches take the new text before the transaction closes. changeListenerCallback compares
    // them with the stored text, and a match tells it not to reload the page over the user's edit.
    if (one)
        committedJsonOsc1 = json;

    if (two)
        committedJsonOsc2 = json;

    if (differsOne || differsTwo)
        processor.endUndoTransaction();
}

//==============================================================================
void ForgePanel::resetForgeEngine()
{
    resetButton.setEnabled (false);
    // With the ids at 0 the time-out step of an earlier send no longer matches, and a late
    // confirmation is ignored. Clearing appliedSignature allows the same state to be sent again
    // after the reset.
    pendingRequestId = 0;
    timedOutRequestId = 0;
    inFlightSignature = {};
    appliedSignature = {};
    cornerAtSend = -1;
    clearPendingAutoSend();
    // Makes AutoSends still waiting out their delay stale, so they cannot write the old state back
    // after the reset.
    ++puckGeneration;
    ++editGeneration;
    sendStatus = ForgeSendStatus::resetting;
    updateSendStatus();

    if (processor.resetForge())
    {
        sendStatus = ForgeSendStatus::idle;
        updateSendStatus();
    }
    else
    {
        sendStatus = ForgeSendStatus::sendFailed;
        updateSendStatus();
        scheduleIdleAfter (failedHoldMs, ForgeSendStatus::sendFailed);
    }

    resetButton.setEnabled (true);
}

void ForgePanel::selectSendTarget (int oscillator)
{
    // Any value other than 2 counts as oscillator 1.
    lastClickedOscillator = oscillator == 2 ? 2 : 1;
    auto& clicked = lastClickedOscillator == 1 ? osc1Toggle : osc2Toggle;

    // Keeps at least one target selected: switching off the last active toggle turns it straight
    // back on. No notification is sent, so its click handling does not run again.
    if (! osc1Toggle.getToggleState() && ! osc2Toggle.getToggleState())
        clicked.setToggleState (true, juce::dontSendNotification);

    (lastClickedOscillator == 1 ? committedJsonOsc1 : committedJsonOsc2) = readCommittedForgeJson (lastClickedOscillator);
    updateSendStatus();
}

// A property that does not exist converts to an empty string, which callers read as no committed
// Forge state.
juce::String ForgePanel::readCommittedForgeJson (int oscillator) const
{
    const auto& state = processor.getValueTreeState().state;
    return state.getProperty (oscillator == 1 ? "OSC1_FORGE_JSON" : "OSC2_FORGE_JSON").toString();
}

namespace
{
// Chooses the oscillator that the page mirrors: the only one selected, or the last clicked when
// both or neither are on. With both on and a last click on 2, the answer is 2.
int focusOscillatorOf (bool one, bool two, int lastClicked) noexcept { return one && ! two ? 1 : two && ! one ? 2
                                                                                                              : lastClicked; }
} // namespace

// Loads the page from the stored text, without comparing it with the cache first as
// changeListenerCallback does. If nothing is stored, the corners are built from their recipes and
// the preview and inspector are refreshed here.
void ForgePanel::syncFromCommittedState()
{
    const auto focus = focusOscillatorOf (osc1Toggle.getToggleState(), osc2Toggle.getToggleState(), lastClickedOscillator);
    const auto json = readCommittedForgeJson (focus);
    (focus == 1 ? committedJsonOsc1 : committedJsonOsc2) = json;

    if (json.isNotEmpty())
    {
        loadForgeJson (json);
        return;
    }

    rebuildAllCornersFromRecipes();
    requestPreviewRefresh();
    rebuildDnaInspector (selectedCorner);
}

void ForgePanel::rebuildAllCornersFromRecipes()
{
    for (int i = 0; i < numCorners; ++i)
        rebuildCornerGenerator (i, false);
}

void ForgePanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &processor)
        return;

    // Taken before any loading, because loading may move the selection; the corner is put back
    // further down if it did.
    const auto keep = juce::jlimit (0, numCorners - 1, selectedCorner);
    refreshRecipeChoosers();
    restoreAutoSendToggles();
    updateSendStatus();

    // The mirrored oscillator's committed state changed from outside (undo, a preset, another
    // page): the page follows it.
    const auto focus = focusOscillatorOf (osc1Toggle.getToggleState(), osc2Toggle.getToggleState(), lastClickedOscillator);
    const auto json = readCommittedForgeJson (focus);
    auto& cached = focus == 1 ? committedJsonOsc1 : committedJsonOsc2;

    // Equal text means that the page wrote it or has already loaded it, and reloading would only
    // rebuild the corners for nothing.
    if (json != cached)
    {
        if (json.isNotEmpty())
            loadForgeJson (json);
        else
            rebuildAllCornersFromRecipes();

        cached = json;
    }

    if (selectedCorner != keep)
        rebuildDnaInspector (keep);

    // The processor's change message also serves as the signal to look for a finished send. It
    // comes after the reload, so an outside change is taken in before the send's outcome is shown.
    sendCompletionStep();
}

//==============================================================================
void ForgePanel::restoreAutoSendToggles()
{
    auto* settings = getGlobalSettingsFile();

    if (settings != nullptr)
    {
        auto wrote = false;

        // Only missing keys receive the default of true, so a stored false survives. The file is
        // saved once at the end, and only if something was added.
        for (const auto* key : { autoSendLastPuckKey, autoSendLastEditKey })
            if (! settings->containsKey (key))
            {
                settings->setValue (key, true);
                wrote = true;
            }

        if (wrote)
            settings->saveIfNeeded();
    }

    lastPuckToggle.setEnabled (true);
    lastEditToggle.setEnabled (true);
    // Without a settings file both toggles come up on. Setting them silently keeps a restore from
    // looking like a click by the user.
    lastPuckToggle.setToggleState (settings == nullptr || settings->getBoolValue (autoSendLastPuckKey, true), juce::dontSendNotification);
    lastEditToggle.setToggleState (settings == nullptr || settings->getBoolValue (autoSendLastEditKey, true), juce::dontSendNotification);
    lastPuckToggle.setTooltip ("Automatically commits the current Forge state when you release the X/Y puck.");
    lastEditToggle.setTooltip ("Automatically commits the current Forge state when you finish a DNA Inspector edit.");
    repaint();
}

// Stores the choice and, when switched off, cancels what the toggle had started. The generation
// passed in has to be the counter that this toggle's delayed sends compare with: puckGeneration or
// editGeneration.
void ForgePanel::storeAutoSendToggle (juce::ToggleButton& toggle, const char* key, std::atomic<int>& generation)
{
    const auto on = toggle.getToggleState();

    if (auto* settings = getGlobalSettingsFile())
    {
        settings->setValue (key, on);
        settings->saveIfNeeded();
    }

    if (! on)
    {
        ++generation;
        // The waiting slot is shared by puck and edit sends, so turning either toggle off empties
        // it whichever of them filled it.
        clearPendingAutoSend();
    }
}

// Derives label, tooltip and colours afresh from sendStatus, switchedToForgeMode and the palette.
// Code that changes the first two has to do so before calling this, or the old look remains.
void ForgePanel::updateSendStatus()
{
    const auto& look = lookOf (sendStatus);
    // The note about switched oscillators belongs to a send in progress or applied, so it is
    // withheld in the failed, resetting and idle states even if the value is still set.
    const auto switched = switchedToForgeMode != 0
                          && (sendStatus == ForgeSendStatus::sending || sendStatus == ForgeSendStatus::applied);
    sendStatusLabel.setText (switched ? look.text + juce::String ("\n") + forgeModeOnText : juce::String (look.text),
                             juce::dontSendNotification);
    sendStatusLabel.setTooltip (switched ? look.tooltip + juce::String (" ") + switchedTooltip (switchedToForgeMode)
                                         : juce::String (look.tooltip));

    const auto light = palette.isLightStyle();
    const auto& status = skinScheme.status;
    juce::Colour background, text, resetText;

    // Light style tints come from the skin's status colours with a byte alpha, where 41 of 255 is
    // about 16 percent and 31 about 12. Dark style uses fixed ARGB values, whose first byte is the
    // alpha.
    switch (sendStatus)
    {
        case ForgeSendStatus::sending:
            background = light ? status.warning.withAlpha ((juce::uint8) 41) : C (0x2effa500);
            text = light ? status.warning : C (0xffffb42a);
            resetText = light ? palette.textSecondary : C (0xbfd3d3d3);
            break;
        case ForgeSendStatus::applied:
            background = light ? status.good.withAlpha ((juce::uint8) 41) : C (0x2e32cd32);
            text = light ? status.good : C (0xff54d554);
            resetText = light ? palette.textSecondary : C (0xa6d3d3d3);
            break;
        case ForgeSendStatus::sendFailed:
            background = light ? status.error.withAlpha ((juce::uint8) 41) : C (0x2eff0000);
            text = light ? status.error : C (0xffff2a2a);
            resetText = palette.warmGlow;
            break;
        case ForgeSendStatus::resetting:
            background = light ? status.warning.withAlpha ((juce::uint8) 31) : C (0x1fffa500);
            text = light ? status.warning : C (0xffffad17);
            resetText = palette.warmGlow;
            break;
        case ForgeSendStatus::idle:
        default:
            background = juce::Colours::transparentBlack;
            text = light ? palette.textSecondary : C (0xa6ffffff);
            resetText = palette.softGrey;
            break;
    }

    // RESET stands on the page's background under its own faint plate of the same colour.
    const auto resetGround = palette.background.overlaidWith (resetText.withAlpha (ResetUtilityButton::plateAlpha (false, false, false)));
    resetText = holdingContrast (resetText, resetGround, textContrastRatio);

    sendStatusLabel.setColour (juce::Label::backgroundColourId, background);
    sendStatusLabel.setColour (juce::Label::textColourId, text);
    resetButton.setColour (juce::TextButton::textColourOffId, resetText);
    resetButton.repaint();
}
