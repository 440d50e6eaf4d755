#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace rf {

// What went wrong while mapping the records of one reply: each member named once however many
// records share the problem, so one reply makes one log line.
class JsonRecordIssues {
public:
    void missing(std::string_view member);
    void wrongType(std::string_view member, std::string_view expected);
    bool empty() const { return issues_.empty(); }
    // "\"icon\" missing (3 records); \"bit\" not an integer (1 record)"; empty when none.
    std::string summary() const;

private:
    struct Issue {
        std::string text;
        size_t records = 0;
    };
    void add(std::string text);
    std::vector<Issue> issues_;
};

// Maps the members of a JSON object into a plain record by exact name, case included: members
// the record does not name are ignored; a missing member, or one of the wrong type, keeps the
// record's default and is noted in the issues.
template <class Record>
class JsonRecordReader {
public:
    JsonRecordReader& text(const char* name, std::string Record::*member) {
        fields_.push_back({name, member});
        return *this;
    }
    JsonRecordReader& integer(const char* name, int32_t Record::*member) {
        fields_.push_back({name, member});
        return *this;
    }

    // `object` must be a JSON object.
    void read(const Json& object, Record* out, JsonRecordIssues* issues) const {
        for (const Field& field : fields_) {
            auto it = object.find(field.name);
            if (it == object.end()) {
                issues->missing(field.name);
            } else if (auto* text = std::get_if<std::string Record::*>(&field.member)) {
                if (it->is_string()) {
                    out->*(*text) = it->template get_ref<const std::string&>();
                } else {
                    issues->wrongType(field.name, "a string");
                }
            } else {
                auto number = std::get<int32_t Record::*>(field.member);
                if (fitsInt32(*it)) {
                    out->*number = static_cast<int32_t>(it->template get<int64_t>());
                } else {
                    issues->wrongType(field.name, "a 32-bit integer");
                }
            }
        }
    }

private:
    struct Field {
        const char* name;
        std::variant<std::string Record::*, int32_t Record::*> member;
    };
    static bool fitsInt32(const Json& value) {
        if (value.is_number_integer()) {
            const int64_t v = value.is_number_unsigned() && value.get<uint64_t>() > INT64_MAX
                                  ? INT64_MAX
                                  : value.get<int64_t>();
            return v >= INT32_MIN && v <= INT32_MAX;
        }
        return false;
    }
    std::vector<Field> fields_;
};

}  // namespace rf
