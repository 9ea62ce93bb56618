// Writes the genome addressing map generated from the parameter layout to the file given:
//   orvane_generate_addressing_map <output.json>
// (scripts/generate-addressing-map.sh runs it for Source/Resources/Data/ADDRESSING_MAP.json.)

#include "AddressingMapGenerator.h"

#include "Platform/FileAccess.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2 || ! juce::File::isAbsolutePath (argv[1]))
    {
        std::cerr << "usage: orvane_generate_addressing_map <absolute path of the output .json>\n";
        return 2;
    }

    const juce::File output (argv[1]);
    const auto text = orvane::performance::addressing::generateAddressingMapText();

    if (! orvane::platform::replaceFileWithText (output, text))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << output.getFullPathName() << " (" << text.getNumBytesAsUTF8() << " bytes)\n";
    return 0;
}
