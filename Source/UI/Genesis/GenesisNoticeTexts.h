#pragma once

/*  The texts of the Genesis notices that both panels show before Genesis can be used: the
    welcome, with its consent and start, and the notice of Genesis Learning turned off.
*/
namespace orvane::intent::genesisNotice
{
inline constexpr const char* welcomeTitle = "Genesis grows with every sound.";
inline constexpr const char* welcomeBody =
    "Describe a sound in your own words, and Genesis builds it, ready to play and edit. Genesis learns "
    "from how musicians generate, choose, and refine, getting smarter with every use. By creating "
    "with Genesis, you help train the Genesis brain and shape better results for the whole ORVANE "
    "community.";
inline constexpr const char* welcomeFooter = "Genesis is an online feature. See how your data is handled in our Privacy Policy.";
inline constexpr const char* learningOffTitle = "Genesis Learning is turned off.";
inline constexpr const char* learningOffBody =
    "Genesis works by learning from how musicians generate, choose, and refine sounds. Participation "
    "keeps Genesis unlocked and helps improve the Genesis brain for the ORVANE community.";
inline constexpr const char* startCreatingText = "Start Creating";
inline constexpr const char* reEnableText = "Re-enable Genesis";
} // namespace orvane::intent::genesisNotice
