#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace rf {

// JSON as text for messages, dumps and digests, whatever bytes its strings hold. Well-formed
// UTF-8 comes out exactly as nlohmann's dump writes it; a byte that is not part of a
// well-formed sequence, where dump would throw, is written as \xNN inside its string. That
// text is no longer JSON, but it shows what is stored.
std::string jsonText(const nlohmann::json& value, int indent = -1);
std::string jsonText(const nlohmann::ordered_json& value, int indent = -1);

}  // namespace rf
