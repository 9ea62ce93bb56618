/*
 * Walks from a component up to its topmost parent, stops at the first invisible one, and only then
 * asks for the window's minimised state through a small cache.
 */
#include "ScreenVisibility.h"

#include <array>

namespace
{
constexpr juce::uint32 minimisedAnswerMs = 200;

struct MinimisedAnswer
{
    // Only compared with the peer asked about, never dereferenced, so an entry may outlast its
    // window.
    const juce::ComponentPeer* peer = nullptr;
    juce::uint32 askedMs = 0;
    bool minimised = false;
};

bool isMinimised (juce::ComponentPeer& peer)
{
    // Editors open at once are few: a short list of the windows asked about last.
    static std::array<MinimisedAnswer, 8> answers {};
    static size_t next = 0;
    const auto now = juce::Time::getMillisecondCounter();

    for (auto& answer : answers)
        if (answer.peer == &peer)
        {
            // Unsigned subtraction stays right across a counter wrap; an answer 199 ms old is
            // reused, at 200 ms it is renewed.
            if (now - answer.askedMs >= minimisedAnswerMs)
            {
                answer.minimised = peer.isMinimised();
                answer.askedMs = now;
            }

            return answer.minimised;
        }

    auto& answer = answers[next];
    // Slots are refilled in turn, so a ninth window replaces the first.
    next = (next + 1) % answers.size();
    answer = { &peer, now, peer.isMinimised() };
    return answer.minimised;
}
} // namespace

bool isShownOnScreen (const juce::Component& component)
{
    const auto* c = &component;

    for (; c->getParentComponent() != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    if (! c->isVisible())
        return false;

    auto* peer = c->getPeer();
    return peer != nullptr && ! isMinimised (*peer);
}
