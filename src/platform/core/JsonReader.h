#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/TypeRegistry.h"

namespace rf {

// What one JSON document may hold. Every data file (scenes, templates, the build list,
// animators, the app's settings) is read within these; a caller may ask for less.
struct JsonLimits {
    static constexpr size_t kMaxBytes = 32u << 20;
    static constexpr int kMaxDepth = 96;  // arrays and objects inside one another
    // Values of every kind (objects, arrays, strings, numbers, true, false, null; keys are
    // part of their member). Authored scenes run 20 to 30 bytes a value, so a file at the
    // size limit holds about 1.5 million; this leaves room for compact writing while keeping
    // the parsed document of a hostile file to a few hundred megabytes.
    static constexpr size_t kMaxValues = 2u << 20;

    size_t maxBytes = kMaxBytes;
    int maxDepth = kMaxDepth;
    size_t maxValues = kMaxValues;
};

enum class JsonStatus {
    Ok,
    CannotOpen,
    TooLarge,
    Malformed,
    TooDeep,
    TooManyValues,
    NumberOutOfRange,  // a number beyond what a float holds (1e39, 1e309)
};

struct JsonReadResult {
    JsonStatus status = JsonStatus::Ok;
    // Empty when ok; otherwise "NAME: line L, column C: what", or "NAME: what" for a file that
    // could not be read at all.
    std::string message;

    bool ok() const { return status == JsonStatus::Ok; }
};

// Reads one JSON document. The limits are checked in one pass over the text before nlohmann
// builds the document, so a hostile file costs time linear in its size and is refused before
// it costs memory; no exception of the parser leaves these functions. `out` is left as it was
// unless the read succeeds.
JsonReadResult readJsonFile(const std::string& path, Json* out, const JsonLimits& limits = {});
// The same for text already in memory; `name` stands for the file in messages.
JsonReadResult readJsonText(std::string_view text, std::string_view name, Json* out,
                            const JsonLimits& limits = {});

}  // namespace rf
