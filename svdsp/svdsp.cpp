// The output library's parts arrive file by file (sinks, mixing, fades, the
// equaliser, spectrum energy); this unit keeps the library a target meanwhile.
#include "svdsp/svdsp.h"
