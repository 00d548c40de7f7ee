// Copy preview mode: the wizard's pixels copied into a preview window.
#pragma once

#include "Tools.h"

void StopCopyPreview();
