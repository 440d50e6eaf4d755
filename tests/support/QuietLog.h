// A log that keeps its lines to itself: tests read them back instead of seeing them on stderr.
#pragma once

#include "platform/core/Log.h"

namespace rf::test {

struct QuietLog : Log {
    QuietLog() { setEcho(false); }
};

}  // namespace rf::test
