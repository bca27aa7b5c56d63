#include "common/Seams.h"

// Out-of-line anchors for the seam interfaces.
