// The OpenGL 4.5 core declarations the layer calls; functions resolve through GLVND to the
// context current on this thread. Only files inside the layer include this header.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#endif
