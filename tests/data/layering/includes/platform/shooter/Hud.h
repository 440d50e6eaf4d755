// Crosses: a kit includes the test range, with spaces after the hash.
#pragma once
#  include "platform/testrange/Range.h"
