/* The exported interface of the tag library svid3: ID3v1 tags and genres, and
   ID3v2 tag objects. Flat C functions; nothing is thrown across it. */
#pragma once

#include <stdint.h>

#include "platform/export.h"
