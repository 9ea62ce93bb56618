#include "ParameterLayout.h"

namespace orvane::params
{

namespace
{
    constexpr int dahdsrMode = 0;
    constexpr int msegMode = 1;
    constexpr int quarterNoteDivision = 6; // "1/4" in the sync divisions

    /** One envelope block. The amplitude envelope's attack, decay, sustain and release
        carry no id prefix, and the three kinds of display name use different prefixes:
        all of them are keys that stored states and host automation rely on.
    */
    struct EnvelopeBlock
    {
        const char* adsrIdPrefix;
        const char* idPrefix;
        const char* adsrNamePrefix;
        const char* stageNamePrefix;
        const char* msegNamePrefix;
        float attackSeconds, decaySeconds, sustainLevel, releaseSeconds;
        int mode;
    };

    // The modulation envelopes rest at the bottom of the time range, so a freshly assigned
    // one reads as a short blip rather than a sustained offset.
    constexpr EnvelopeBlock envelopeBlocks[] = {
        { "", "AMP_", "", "Amp ", "Amp ", 0.005f, 0.1f, 1.0f, 0.05f, msegMode },
        { "FILTER_", "FILTER_", "Filt ", "Filt ", "Filt ", 0.005f, 0.5f, 0.0f, 0.2f, msegMode },
        { "MOD1_", "MOD1_", "ModEnv1 ", "Mod1 ", "ModEnv1 ", 0.05f, 0.0005f, 0.0005f, 0.0005f, dahdsrMode },
        { "MOD2_", "MOD2_", "ModEnv2 ", "Mod2 ", "ModEnv2 ", 0.05f, 0.0005f, 0.0005f, 0.0005f, dahdsrMode },
    };

    juce::String join (const char* prefix, const char* rest)
    {
        return juce::String (prefix) + rest;
    }
} // namespace

void addEnvelopeParameters (ParameterList& list, const SharedChoiceLists& lists)
{
    // A quarter second sits at the middle of the travel so that short times get most of it.
    const auto timeRange = centredRange (0.0005f, 4.0f, 0.0f, 0.25f);
    const auto stageRange = skewedRange (0.0f, 4.0f, 0.001f, 0.3f);
    const juce::StringArray modeChoices { "DAHDSR", "MSEG" };
    const juce::StringArray playModeChoices { "Envelope", "LFO Retrigger", "LFO Sync" };

    for (const auto& env : envelopeBlocks)
    {
        addFloat (list, join (env.adsrIdPrefix, "ATTACK"), join (env.adsrNamePrefix, "Attack"), timeRange, env.attackSeconds);
        addFloat (list, join (env.adsrIdPrefix, "DECAY"), join (env.adsrNamePrefix, "Decay"), timeRange, env.decaySeconds);
        addPlainFloat (list, join (env.adsrIdPrefix, "SUSTAIN"), join (env.adsrNamePrefix, "Sustain"), 0.0f, 1.0f, env.sustainLevel);
        addFloat (list, join (env.adsrIdPrefix, "RELEASE"), join (env.adsrNamePrefix, "Release"), timeRange, env.releaseSeconds);
        addFloat (list, join (env.idPrefix, "DELAY"), join (env.stageNamePrefix, "Delay"), stageRange, 0.0f);
        addFloat (list, join (env.idPrefix, "HOLD"), join (env.stageNamePrefix, "Hold"), stageRange, 0.0f);
        addPlainFloat (list, join (env.idPrefix, "CURVE"), join (env.stageNamePrefix, "Curve"), -1.0f, 1.0f, 0.0f);
        addChoice (list, join (env.idPrefix, "MODE_SWITCH"), join (env.msegNamePrefix, "Mode"), modeChoices, env.mode);
        addChoice (list, join (env.idPrefix, "MSEG_PLAY_MODE"), join (env.msegNamePrefix, "MSEG Mode"), playModeChoices, 0);
        addBool (list, join (env.idPrefix, "MSEG_LOOP_ENABLE"), join (env.msegNamePrefix, "MSEG Loop"), false);
        addChoice (list, join (env.idPrefix, "MSEG_RATE_SYNC"), join (env.msegNamePrefix, "MSEG Rate"), lists.syncChoices, quarterNoteDivision);
    }

    const auto msegTimeRange = skewedRange (0.25f, 4.0f, 0.01f, 0.5f);
    const auto msegReleaseRange = skewedRange (0.001f, 4.0f, 0.001f, 0.3f);

    addFloat (list, "MSEG_TIME_SCALE", "MSEG Global Time", msegTimeRange, 1.0f);
    addFloat (list, "AMP_MSEG_TIME", "Amp MSEG Time", msegTimeRange, 1.0f);
    addFloat (list, "FILTER_MSEG_TIME", "Filter MSEG Time", msegTimeRange, 1.0f);
    addFloat (list, "MOD1_MSEG_TIME", "Mod1 MSEG Time", msegTimeRange, 1.0f);
    addFloat (list, "MOD2_MSEG_TIME", "Mod2 MSEG Time", msegTimeRange, 1.0f);
    addFloat (list, "AMP_MSEG_RELEASE_TIME", "Amp MSEG Release", msegReleaseRange, 0.05f);
    addFloat (list, "FILTER_MSEG_RELEASE_TIME", "Filter MSEG Release", msegReleaseRange, 0.05f);
    addFloat (list, "MOD1_MSEG_RELEASE_TIME", "Mod1 MSEG Release", msegReleaseRange, 0.05f);
    addFloat (list, "MOD2_MSEG_RELEASE_TIME", "Mod2 MSEG Release", msegReleaseRange, 0.05f);
}

} // namespace orvane::params
