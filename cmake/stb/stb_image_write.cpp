// The implementation of stb_image_write.h, compiled once for every target that uses it.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
