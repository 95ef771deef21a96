// The implementations of the stb headers the renderer uses (fonts, PNG screenshots); the desktop
// build links Debian's libstb instead.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
