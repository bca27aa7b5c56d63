#pragma once

#include "data/Totals.h" // IWYU pragma: export
