// Direct OpenGL for benchmarks that compare the layer with the floor of the same work.
#pragma once

#include "glapi.h"

// A linked program of the two GLSL sources, for the context current on this thread.
GLuint buildGlProgram(const char* vertexSource, const char* fragmentSource);
