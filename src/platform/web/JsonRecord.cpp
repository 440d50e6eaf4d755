/*
 * Keeps the mapping problems of one reply as finished phrases, each with a count of the records
 * that share it, and joins them with semicolons into one log line.
 */
#include "platform/web/JsonRecord.h"

#include "platform/web/WebAddress.h"

namespace rf {

void JsonRecordIssues::missing(std::string_view member) {
    add("\"" + printableForLog(member, 64) + "\" missing");
}

void JsonRecordIssues::wrongType(std::string_view member, std::string_view expected) {
    add("\"" + printableForLog(member, 64) + "\" not " + std::string(expected));
}

// The phrase itself is the key, and the list stays in order of first appearance.
void JsonRecordIssues::add(std::string text) {
    for (Issue& issue : issues_) {
        if (issue.text == text) {
            ++issue.records;
            return;
        }
    }
    issues_.push_back({std::move(text), 1});
}

std::string JsonRecordIssues::summary() const {
    std::string out;
    for (const Issue& issue : issues_) {
        if (!out.empty()) out += "; ";
        out += issue.text + " (" + std::to_string(issue.records) +
               (issue.records == 1 ? " record)" : " records)");
    }
    return out;
}

}  // namespace rf
