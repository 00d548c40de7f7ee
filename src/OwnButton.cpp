#include "OwnButton.h"

void StopHideTimer() {}
