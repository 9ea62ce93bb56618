#pragma once

#include "Presets/PresetInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace orvane
{

/*  The picture a preset without artwork of its own gets: a dark tile, an accent chosen from
    the preset's identity and role, a diagonal streak placed by a hash and a line glyph for its
    role. The same pack id and name (ignoring case and surrounding blanks) always give the same
    picture. Pure paint routines for the message thread.
*/
struct GeneratedArtworkStyle
{
    uint32_t seed = 0;                  // hash of the pack id and name
    uint8_t glyph = 0;                  // 0..9, see buildArtworkGlyph
    std::optional<juce::Colour> accent; // none for the empty style: only the tile is drawn

    bool operator== (const GeneratedArtworkStyle& other) const noexcept
    {
        return seed == other.seed && glyph == other.glyph && accent == other.accent;
    }
};

/** The empty style for a preset whose name is blank; otherwise its seed, glyph and accent. */
GeneratedArtworkStyle makeGeneratedArtworkStyle (const PresetInfo& preset);

/** 32-bit FNV-1a over the text's code points, each giving its low 8 bits (for ASCII, the
    bytes' FNV-1a).
*/
uint32_t hashTextFnv1a32 (const juce::String& text) noexcept;

/** The list row's tile. Nothing is drawn for an empty rectangle; opacity scales every colour. */
void drawGeneratedArtworkThumbnail (juce::Graphics& g, juce::Rectangle<float> bounds, const GeneratedArtworkStyle& style,
                                    bool selected, float opacity);

/** The details pane's large picture, with the same conventions. */
void drawGeneratedArtwork (juce::Graphics& g, juce::Rectangle<float> bounds, const GeneratedArtworkStyle& style, float opacity);

/** Adds a glyph kind's outline to strokePath and its solid parts to fillPath, in unit
    coordinates around the origin (y down). The detailed form is the large picture's.
    0 other, 1 bass, 2 pad, 3 pluck and stab, 4 lead, 5 keys, 6 texture, 7 arp, 8 fx and riser,
    9 drone; a kind above 9 adds nothing.
*/
void buildArtworkGlyph (int glyph, juce::Path& strokePath, juce::Path& fillPath, bool detailed);

/** Adds a closed polygon whose corner k lies at startAngle + k * 2 pi / corners on the circle of
    the radius around the origin.
*/
void addRegularPolygon (juce::Path& path, int corners, float radius, float startAngle);

} // namespace orvane
