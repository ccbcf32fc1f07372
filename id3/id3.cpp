// The tag library's definitions arrive file by file (id3v1, genres, id3v2 objects,
// frame definitions, tag files); this unit keeps the library a target meanwhile.
#include "id3/id3.h"
