// The implementation of stb_truetype.h, compiled once for every target that uses it.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
