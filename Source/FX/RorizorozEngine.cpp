#include "RorizorozEngine.h"

RorizorozEngine::RorizorozEngine()
{
    startTimer (timerIntervalMs);
}

RorizorozEngine::~RorizorozEngine()
{
    stopTimer();
}

juce::String RorizorozEngine::addModule (const juce::String&, int)
{
    return {};
}

void RorizorozEngine::removeModule (const juce::String&)
{
}

void RorizorozEngine::moveModule (int fromIndex, int toIndex)
{
    if (fromIndex == toIndex || fromIndex < 0 || toIndex < 0 || fromIndex >= numModules || toIndex >= numModules)
        return;

    pushCommand ({ Command::Kind::move, fromIndex, toIndex });
}

void RorizorozEngine::setModuleEnabled (const juce::String&, bool)
{
}

void RorizorozEngine::setModuleLabel (const juce::String&, const juce::String&, bool)
{
}

void RorizorozEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    prepared = true;
    drainCommandQueue();
}

bool RorizorozEngine::pushCommand (const Command& command) noexcept
{
    const auto scope = commandFifo.write (1);

    if (scope.blockSize1 + scope.blockSize2 == 0)
        return false;

    commands[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = command;
    return true;
}

void RorizorozEngine::drainCommandQueue() noexcept
{
    const auto scope = commandFifo.read (commandFifo.getNumReady());

    for (int i = 0; i < scope.blockSize1; ++i)
        applyCommand (commands[(size_t) (scope.startIndex1 + i)]);

    for (int i = 0; i < scope.blockSize2; ++i)
        applyCommand (commands[(size_t) (scope.startIndex2 + i)]);
}

void RorizorozEngine::applyCommand (const Command&) noexcept
{
    // With no module types there is never a module to add, remove or move.
}

void RorizorozEngine::timerCallback()
{
}
