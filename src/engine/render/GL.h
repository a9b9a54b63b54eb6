#pragma once

// The OpenGL entry points (GL 3.3 core through GLEW). Every render file that
// calls GL includes this one header.
#include <GL/glew.h>
