#pragma once

#include "Online/CommunityPresetInstaller.h"

#include <juce_core/juce_core.h>

/*  The install state of one online catalogue item as the browser shows it: a code with its
    label, the texts around it and what the item's action button offers.
*/
namespace orvane
{

struct OnlineInstallState
{
    int code = 0;
    juce::String label { "Browse only" };
    juce::String message { "This Community preset can be inspected here." };
    juce::String detail, extra; // carried along, not shown by the panes
    bool highlighted = false;   // panes draw the highlight colour for highlighted || blocked
    bool blocked = false;
    bool busy = false;
    bool offersInstall = false;
    bool offersLoad = false;
    bool offersRetry = false;
    juce::String actionText;
};

/** The label of an install state code; "Browse only" for 0 and every code not listed. */
juce::String getOnlineInstallStateLabel (int code);

/** The install state code of a community installer phase (cancelled reads as install failed);
    0 for an unknown phase.
*/
int toOnlineInstallStateCode (int installerPhase);

/** A state of the code with its label and the texts; every flag clear but highlighted. */
OnlineInstallState makeOnlineInstallState (int code, const juce::String& message, const juce::String& detail, bool highlighted);

/** The busy state of a running community install: its phase's code, the progress message (else
    the phase's text), the install key as detail, and the label as action text.
*/
OnlineInstallState makeCommunityProgressState (const online::CommunityInstallProgress& progress);

/** The state of a community install that did not succeed, highlighted; a download failure,
    install failure or cancellation of an item whose delivery is available offers
    "Retry Install" instead.
*/
OnlineInstallState makeCommunityResultState (const online::CommunityInstallResult& result, const online::DetailResponse& item);

} // namespace orvane
