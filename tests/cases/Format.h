// The rows' pieces of the one text form of a taskbar call (tests/shell/TaskbarCall.h).
#pragma once

#include "Cases.h"
#include "TaskbarCall.h"

namespace cases {

using shell::CallText;
using shell::Hex;
using shell::Number;
using shell::QuotedOrNull;
using shell::SeenButton;

} // namespace cases
