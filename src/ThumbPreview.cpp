#include "ThumbPreview.h"

void StopThumbPreview() {}
