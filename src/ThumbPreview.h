// Thumbnail preview mode: a live composition thumbnail of the wizard in a preview window.
#pragma once

#include "Tools.h"

void StopThumbPreview();
