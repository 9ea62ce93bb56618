#include "ControlContextMenu.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/ControlContextMenuServices.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/ReadoutMode.h"

void addReadoutModeSection (juce::PopupMenu& menu, juce::Component* component)
{
    juce::Component::SafePointer<juce::Component> target (component);
    menu.addSectionHeader ("READOUTS");

    for (const auto& [text, mode] : { std::pair { "Native", ReadoutMode::Native }, std::pair { "Legacy", ReadoutMode::Legacy },
                                      std::pair { "Off", ReadoutMode::Off } })
    {
        menu.addItem (text, true, getReadoutMode() == mode, [target, mode = mode]
                      {
                          setReadoutMode (mode);

                          if (mode != ReadoutMode::Native)
                              setNativeReadoutVisible (false);

                          if (target != nullptr)
                              target->repaint();
                      });
    }

    menu.addSeparator();
}

void showReadoutModeMenu (juce::Component* component)
{
    juce::PopupMenu menu;
    addReadoutModeSection (menu, component);

    // Opened by a right-click: the menu appears at the pointer.
    auto options = juce::PopupMenu::Options().withTargetComponent (component).withMousePosition();

    if (component != nullptr)
        options = options.withDeletionCheck (*component);

    menu.showMenuAsync (options);
}

void showMidiLearnMenu (juce::PopupMenu& menu, CopperWrenAudioProcessor& processor, const juce::String& parameterId,
                        bool separatorFirst)
{
    if (separatorFirst)
        menu.addSeparator();

    const auto info = processor.getMidiLearnBinding (parameterId);

    if (! info.learnable)
    {
        menu.addItem (juce::PopupMenu::Item ("MIDI Learn").setEnabled (false));
        return;
    }

    if (info.learning)
    {
        menu.addItem (juce::PopupMenu::Item (juce::String (juce::CharPointer_UTF8 ("MIDI Learn \xe2\x80\x94 Waiting\xe2\x80\xa6")))
                          .setEnabled (false)
                          .setTicked (true));
        menu.addItem (MidiLearnMenuId::CancelLearn, "Cancel MIDI Learn");
        return;
    }

    if (info.bound)
    {
        const auto text = "MIDI: CC " + juce::String (info.cc) + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 Ch "))
                        + juce::String (info.channel);
        menu.addItem (juce::PopupMenu::Item (text).setEnabled (false));
        menu.addItem (MidiLearnMenuId::ReLearn, "MIDI Re-Learn");
        menu.addItem (MidiLearnMenuId::RemoveCc, "Remove MIDI CC");
        return;
    }

    menu.addItem (MidiLearnMenuId::Learn, "MIDI Learn");
}

MidiLearnMenuResult handleMidiLearnMenuResult (int itemId, CopperWrenAudioProcessor& processor, const juce::String& parameterId)
{
    auto* manager = processor.getMidiLearnManager();

    switch (itemId)
    {
        case MidiLearnMenuId::Learn:
        case MidiLearnMenuId::ReLearn:
        {
            if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
                service->disarm (true);

            if (manager == nullptr)
                return MidiLearnMenuResult::Refused;

            const auto index = manager->findParameterIndex (parameterId);

            if (index < 0 || ! manager->isLearnable (index))
                return MidiLearnMenuResult::Refused;

            manager->beginLearn (index);
            return manager->getBinding (parameterId).learning ? MidiLearnMenuResult::LearnArmed : MidiLearnMenuResult::Refused;
        }

        case MidiLearnMenuId::RemoveCc:
        {
            if (manager == nullptr)
                return MidiLearnMenuResult::Refused;

            const auto index = manager->findParameterIndex (parameterId);

            if (index < 0)
                return MidiLearnMenuResult::Refused;

            manager->clearBinding (index);
            const auto after = manager->getBinding (parameterId);
            return after.bound || after.learning ? MidiLearnMenuResult::Refused : MidiLearnMenuResult::BindingRemoved;
        }

        case MidiLearnMenuId::CancelLearn:
            processor.cancelMidiLearn();
            return MidiLearnMenuResult::LearnCancelled;

        default:
            return MidiLearnMenuResult::NotHandled;
    }
}

void installControlContextMenuServices()
{
    auto& services = getControlContextMenuServices();
    services.addReadoutModeSection = addReadoutModeSection;
    services.showReadoutModeMenu = showReadoutModeMenu;
    services.addMidiLearnItems = showMidiLearnMenu;
    services.handleMidiLearnResult = [] (int itemId, CopperWrenAudioProcessor& processor, const juce::String& parameterId)
    {
        handleMidiLearnMenuResult (itemId, processor, parameterId);
    };
}
