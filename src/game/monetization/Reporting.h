#pragma once

#include <string>
#include <vector>

namespace rf {
class Log;
}

namespace game {

// One ad call noted for the report: "I" initialisation, "L" load, "S" show.
struct ReportItem {
    std::string name;
    float time = 0.0f;  // game time (scaled) when noted

    ReportItem(std::string n, float t) : name(std::move(n)), time(t) {}
};

// A diagnostic report of ad calls: how many of each, and how long before each show its loads
// were asked for. Nothing in the game fills it.
class Reporting {
public:
    std::vector<ReportItem> list;

    void AddItem(std::string name, float gameTime);
    void printList(rf::Log& log) const;
    // The lines printList writes, in order.
    std::vector<std::string> lines() const;
};

// A 32-bit float written in its shortest general form: 3.5, 2, 0.1.
std::string shortestFloat(float value);

}  // namespace game
