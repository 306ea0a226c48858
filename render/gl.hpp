// The one GL header of the renderer: OpenGL ES 3.0, which WebGL2 also serves. Nothing of
// desktop GL is used, so the same calls build natively and for the web.
#pragma once

#include <GLES3/gl3.h>
