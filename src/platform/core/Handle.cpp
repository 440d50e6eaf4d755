#include "platform/core/Handle.h"

#include <atomic>

namespace rf {

uint32_t nextGeneration() {
    static std::atomic<uint32_t> counter{0};
    uint32_t g = ++counter;
    if (g == 0) g = ++counter;  // wrapped after four billion lives: skip the empty value
    return g;
}

}  // namespace rf
