#pragma once

#include "PerformanceShaderPrograms.h"

#include <string>

/*  The GLSL text of the performance page's programs, in pieces joined when a program's source
    is asked for: the version line, the shared hashes, and for the genome fragment shaders their
    uniforms, region colouring and studio lighting.
*/
namespace orvane::performance
{
namespace shaders
{
    // GenomeShaderSources.cpp
    extern const char* const genomeCommon;   // uniforms, hashes, region colouring
    extern const char* const genomeLighting; // Cook-Torrance studio lights and ambient
    extern const char* const meshVertex; // backbone (with BACKBONE defined) and rungs
    extern const char* const backboneFragment;
    extern const char* const rungFragment;
    extern const char* const nodeVertex;
    extern const char* const nodeFragment;
    extern const char* const backgroundFragment;

    // PostShaderSources.cpp
    extern const char* const sharedFunctions; // clamp01 and the hashes
    extern const char* const fullScreenVertex;
    extern const char* const compositeVertex; // the full-screen triangle and the centre depth
    extern const char* const sceneFragment;
    extern const char* const brightFragment;
    extern const char* const blurFragment;
    extern const char* const compositeFragment;
} // namespace shaders

struct ShaderSourcePair
{
    std::string vertex, fragment;
};

/** The program's own sources, each starting with "#version 150". */
ShaderSourcePair shaderSourcesOf (PerformanceProgramKind kind);

} // namespace orvane::performance
