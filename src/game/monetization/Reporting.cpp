/*
 * Keeps noted ad calls in the order they were added and turns them into text: first the totals,
 * then one line for each show. Nothing is computed until lines() runs, and printList only sends
 * its result to the log.
 */
#include "game/monetization/Reporting.h"

#include <charconv>

#include "platform/core/Log.h"

namespace game {

// std::to_chars without a format picks the shortest text that reads back as the same float. A
// failed conversion gives "nan".
std::string shortestFloat(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

void Reporting::AddItem(std::string name, float gameTime) {
    list.emplace_back(std::move(name), gameTime);
}

std::vector<std::string> Reporting::lines() const {
    size_t inits = 0, loads = 0, shows = 0;
    for (const ReportItem& item : list) {
        inits += item.name == "I";
        loads += item.name == "L";
        shows += item.name == "S";
    }
    std::vector<std::string> out;
    out.push_back("****************** REPORT ****************************\n\n");
    out.push_back("Ini SDK Called = " + std::to_string(inits));
    out.push_back("Load Ads  Called = " + std::to_string(loads));
    out.push_back("Show Ads  Called = " + std::to_string(shows));
    float loadCount = 0.0f;
    float lastLoad = 0.0f;
    // Pairs each show with the loads noted since the previous one. Loads at 2 and 5 followed by a
    // show at 8.5 give 3.5 seconds and 2 loads; both values are then zeroed, so a second show with
    // no new load gets the error line.
    for (const ReportItem& item : list) {
        if (item.name == "L") {
            lastLoad = item.time;
            loadCount += 1.0f;
        } else if (item.name == "S") {
            if (loadCount == 0.0f || lastLoad == 0.0f) {
                out.push_back("Error !!!!!!! No Load Called or Load time is too short please fix");
                continue;
            }
            out.push_back("Load called before " + shortestFloat(item.time - lastLoad) + "sec and " +
                          shortestFloat(loadCount) + "  ads loaded");
            loadCount = 0.0f;
            lastLoad = 0.0f;
        }
    }
    out.push_back("****************** REPORT END ****************************\n\n");
    return out;
}

void Reporting::printList(rf::Log& log) const {
    for (const std::string& line : lines()) log.info(line);
}

}  // namespace game
