// The implementations of stb's parts and of tinygltf for the web build: natively they come
// compiled in Debian's shared libraries (libstb, libtinygltf); here there are none, so they
// are compiled once, in this file.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
// Pictures in models go through the loader's own reader (SetImageLoader), never stb_image; every
// user of the header sees this too (cmake/PlinthWeb.cmake).
#ifndef TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE
#endif
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>
