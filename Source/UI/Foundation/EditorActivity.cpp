#include "EditorActivity.h"

EditorActivity::EditorActivity (juce::Component& editorToWatch, std::function<float()> outputPeakDecibels)
    : editor (editorToWatch), outputPeak (std::move (outputPeakDecibels))
{
    lastInputSeconds = nowSeconds();
    editor.addMouseListener (this, true);
    editor.addKeyListener (this);
    startTimerHz (10);
}

EditorActivity::~EditorActivity()
{
    stopTimer();
    editor.removeKeyListener (this);
    editor.removeMouseListener (this);
}

bool EditorActivity::areOrnamentsMoving() const
{
    const auto now = nowSeconds();
    return now - lastInputSeconds < ornamentRestSeconds || now - lastSoundSeconds < ornamentRestSeconds;
}

bool EditorActivity::isAudioLive() const
{
    return nowSeconds() - lastSoundSeconds < audioRestSeconds;
}

const EditorActivity* EditorActivity::find (const juce::Component& view)
{
    for (auto* c = &view; c != nullptr; c = c->getParentComponent())
        if (const auto* host = dynamic_cast<const Host*> (c))
            return &host->getEditorActivity();

    return nullptr;
}

bool EditorActivity::ornamentsMayMove (const juce::Component& view)
{
    const auto* activity = find (view);
    return activity == nullptr || activity->areOrnamentsMoving();
}

bool EditorActivity::audioViewsMayMove (const juce::Component& view)
{
    const auto* activity = find (view);
    return activity == nullptr || activity->isAudioLive();
}

void EditorActivity::noteInput()
{
    lastInputSeconds = nowSeconds();
}

void EditorActivity::noteSound()
{
    lastSoundSeconds = nowSeconds();
}

bool EditorActivity::keyPressed (const juce::KeyPress&, juce::Component*)
{
    noteInput();
    return false;
}

void EditorActivity::timerCallback()
{
    if (outputPeak != nullptr && outputPeak() > soundThresholdDecibels)
        noteSound();
}
