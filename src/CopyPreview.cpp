#include "CopyPreview.h"

void StopCopyPreview() {}
