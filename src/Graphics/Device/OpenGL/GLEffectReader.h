#pragma once

#include "Device/OpenGL/GLEffectDescription.h"

#include <cstddef>

namespace zv {
namespace Driver {

// Reads the engine's effect text for OpenGL: the form without metadata
// (the "Main" vertex and fragment blocks) or the form that starts with a
// JSON metadata block naming entries, techniques, passes and parameters.
// It makes no GL call; a builder does, at the points where the text asks
// for it, so failures come in the order the text is read.
class GLEffectReader
{
public:
    class IBuilder
    {
    public:
        virtual ~IBuilder() = default;
        // An entry to compile; source points into the caller's text.
        virtual void OnEntry(GLEffectStage stage, const GLEffectEntry& entry, const char* source) = 0;
        // A pass to link, as soon as its two entries are named; both were
        // listed before.
        virtual void OnPass(int techniqueIndex, const GLEffectPass& pass) = 0;
    };

    // Reading failures raise zv::InvalidFormatException, a pass naming an
    // unlisted entry zv::KeyNotFoundException, a bad "int" annotation the
    // string conversion's exceptions. builder may be null.
    static GLEffectDescription Read(const void* text, size_t byteCount, IBuilder* builder);

    // The annotation of a metadata (type, name, value) triple.
    static GLEffectAnnotation MakeAnnotation(const String& type, const String& name, const String& value);
};

}  // namespace Driver
}  // namespace zv
