// Own-button mode: the wizard gets a taskbar button of its own.
#pragma once

#include "Tools.h"

void StopHideTimer();
