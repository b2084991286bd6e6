// The implementation of stb_image_resize.h, compiled once for every target that uses it.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
