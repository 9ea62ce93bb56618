#include "GenesisParticipation.h"

#include "Processor/State/GlobalSettingsFile.h"

namespace orvane::intent
{
GenesisParticipation::GenesisParticipation (std::function<void()> changed) : onChanged (std::move (changed)) {}

void GenesisParticipation::start()
{
    submitter.setParticipationEnabled (isEnabled());
    submitter.startOnce();
}

void GenesisParticipation::stop()
{
    submitter.stop();
}

bool GenesisParticipation::isEnabled() const
{
    return getGlobalSettingsFile()->getBoolValue (genesisParticipationKey, true);
}

void GenesisParticipation::setEnabled (bool enabled)
{
    auto* settings = getGlobalSettingsFile();
    settings->setValue (genesisParticipationKey, enabled);

    {
        // A failed save leaves the value in memory and marked unsaved, so the file's next
        // change or the shutdown flush tries again.
        const juce::ScopedLock sl (settings->getLock());
        settings->saveIfNeeded();
    }

    const bool stored = settings->getBoolValue (genesisParticipationKey, true);
    submitter.setParticipationEnabled (stored);

    if (! stored)
        submitter.requestQuarantine();

    submitter.wakeUp();

    if (onChanged != nullptr)
        onChanged();
}
} // namespace orvane::intent
