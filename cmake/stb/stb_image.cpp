// The implementation of stb_image.h, compiled once for every target that uses it.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
