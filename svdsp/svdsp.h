/* The exported interface of the output library svdsp. */
#pragma once

#include <stdint.h>

#include "platform/export.h"
