// The implementation of stb_rect_pack.h, compiled once for every target that uses it.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
