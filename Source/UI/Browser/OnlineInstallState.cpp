/*
 * Turns installer phases and results into the code, label and texts the browser shows for a
 * catalogue item. A phase is first mapped to a state code, and the code then picks the label. One
 * builder fills the common fields; the two Community builders start from it and add the busy flag
 * or the retry offer.
 */
#include "UI/Browser/OnlineInstallState.h"

#include <utility>

namespace orvane
{

juce::String getOnlineInstallStateLabel (int code)
{
    // Codes 0 and 11 have no row, so both fall through to "Browse only".
    static const std::pair<int, const char*> labels[] {
        { 1, "Already included locally" },
        { 2, "Delivery disabled" },
        { 3, "Install available" },
        { 4, "Downloading" },
        { 5, "Verifying" },
        { 6, "Installing" },
        { 7, "Installed" },
        { 8, "Download failed" },
        { 9, "Package invalid" },
        { 10, "Install failed" },
        { 12, "Requires capability" },
        { 13, "Unsupported client" },
        { 14, "Offline" },
        { 15, "API error" },
        { 16, "Package unavailable" },
    };

    for (const auto& [c, label] : labels)
        if (c == code)
            return label;

    return "Browse only";
}

// Phases and state codes are separate scales with overlapping numbers: phase 7 is a failed
// download and becomes code 8, while code 7 means installed. Passing a phase on unmapped would
// show a wrong label.
int toOnlineInstallStateCode (int installerPhase)
{
    switch (installerPhase)
    {
        case 1: return 4;   // downloading
        case 2: return 5;   // verifying
        case 3: return 6;   // installing
        case 4: return 7;   // installed
        case 5: return 2;   // delivery disabled
        case 7: return 8;   // download failed
        case 8: return 9;   // package invalid
        case 9: return 13;  // unsupported client
        case 10:            // install failed
        case 11: return 10; // cancelled
        // Phase 6 has no case and ends up here too.
        default: return 0;
    }
}

// An empty message replaces the struct's default text as well, so callers supply their own
// fallback.
OnlineInstallState makeOnlineInstallState (int code, const juce::String& message, const juce::String& detail, bool highlighted)
{
    OnlineInstallState state;
    state.code = code;
    state.label = getOnlineInstallStateLabel (code);
    state.message = message;
    state.detail = detail;
    state.highlighted = highlighted;
    return state;
}

OnlineInstallState makeCommunityProgressState (const online::CommunityInstallProgress& progress)
{
    auto state = makeOnlineInstallState (toOnlineInstallStateCode (progress.phase),
                                         progress.message.isNotEmpty() ? progress.message : online::getInstallPhaseLabel (progress.phase),
                                         progress.packageKey, false);
    // Both offers stay clear, which is what makes installCatalogItem ignore a second press. For
    // phase 2 the result is code 5 with "Verifying" as label and action text.
    state.busy = true;
    state.actionText = state.label;
    return state;
}

OnlineInstallState makeCommunityResultState (const online::CommunityInstallResult& result, const online::DetailResponse& item)
{
    auto state = makeOnlineInstallState (toOnlineInstallStateCode (result.phase),
                                         result.message.isNotEmpty() ? result.message : online::getInstallPhaseLabel (result.phase),
                                         result.packageKey, true);

    const auto phase = (online::CommunityInstallPhase) result.phase;
    const auto retryable = phase == online::CommunityInstallPhase::DownloadFailed || phase == online::CommunityInstallPhase::InstallFailed
                        || phase == online::CommunityInstallPhase::Cancelled;

    // A failed download with delivery available keeps code 8 but loses the highlight and gains the
    // retry. An invalid package, code 9, stays highlighted with no offer, as does any failure once
    // delivery is unavailable.
    if (retryable && item.delivery.available)
    {
        state.highlighted = false;
        state.offersRetry = true;
        state.offersInstall = true;
        state.actionText = "Retry Install";
    }

    return state;
}

} // namespace orvane
