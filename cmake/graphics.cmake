# The libraries and fonts under the user interface, built from their sources.
set(PUGL_DIR /usr/share/dpf/dgl/src/pugl-upstream CACHE PATH "Pugl's source tree")
set(NANOVG_DIR /usr/share/dpf/dgl/src/nanovg CACHE PATH "Folder of nanovg.c")
set(ROBOTO_DIR /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF CACHE PATH "Folder of Roboto-Regular.ttf and Roboto-Bold.ttf")
set(FALLBACK_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "Font for the signs that Roboto lacks")

set(generated ${PROJECT_BINARY_DIR}/generated)

add_library(pugl STATIC ${PUGL_DIR}/src/common.c ${PUGL_DIR}/src/internal.c)
target_include_directories(pugl SYSTEM PUBLIC ${PUGL_DIR}/include PRIVATE ${PUGL_DIR}/src)
# An empty PUGL_API keeps its symbols inside the module, away from other copies in the host.
target_compile_definitions(pugl PUBLIC PUGL_API= PUGL_DISABLE_DEPRECATED PUGL_NO_INCLUDE_GL_H PUGL_NO_INCLUDE_GLU_H)
target_compile_options(pugl PRIVATE -w)
if(WIN32)
  # Some releases make a second context over the first, which then leaks with every window.
  file(READ ${PUGL_DIR}/src/win_gl.c win_gl)
  string(REPLACE "if (!(surface->hglrc = wglCreateContext(" "if (!surface->hglrc && !(surface->hglrc = wglCreateContext("
         win_gl "${win_gl}")
  file(WRITE ${generated}/pugl_win_gl.c.in "${win_gl}")
  configure_file(${generated}/pugl_win_gl.c.in ${generated}/pugl_win_gl.c COPYONLY)
  target_sources(pugl PRIVATE ${PUGL_DIR}/src/win.c ${generated}/pugl_win_gl.c)
  target_compile_options(pugl PRIVATE -UUNICODE -U_UNICODE)
  target_link_libraries(pugl PRIVATE opengl32 gdi32)
else()
  find_package(X11 REQUIRED)
  find_package(OpenGL REQUIRED)
  target_sources(pugl PRIVATE ${PUGL_DIR}/src/x11.c ${PUGL_DIR}/src/x11_gl.c)
  target_link_libraries(pugl PRIVATE X11::X11 OpenGL::GL)
endif()

add_library(nanovg STATIC ${NANOVG_DIR}/nanovg.c)
set_source_files_properties(${NANOVG_DIR}/nanovg.c PROPERTIES LANGUAGE CXX)
target_include_directories(nanovg SYSTEM PUBLIC ${NANOVG_DIR})
target_compile_definitions(nanovg PRIVATE NVG_NO_STB STBTT_STATIC)
target_compile_options(nanovg PRIVATE -w)

# The one copy of stb_image and stb_image_write. Both work on memory only.
file(CONFIGURE OUTPUT ${generated}/stb_image.c CONTENT [[
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
]])
add_library(stb_image STATIC ${generated}/stb_image.c)
target_compile_definitions(stb_image PUBLIC STBI_NO_STDIO STBI_WRITE_NO_STDIO
  PRIVATE STBI_ONLY_PNG STBI_ONLY_JPEG STBI_ONLY_BMP STBI_ONLY_GIF)
target_compile_options(stb_image PRIVATE -w)
if(OSTRALUNE_SANITIZE MATCHES "undefined|fuzzer")
  # The PNG reader copies an empty chunk into a buffer it has not yet made: memcpy of nothing from a null pointer,
  # which the check for arguments declared never null would stop on.
  target_compile_options(stb_image PRIVATE -fno-sanitize=nonnull-attribute)
endif()
target_link_libraries(stb_image PUBLIC stb_headers)

# Places a file's bytes in a library, as `extern "C" const unsigned char symbol[]`.
function(ostralune_embed target symbol path)
  if(WIN32)
    set(header ".section .rdata,\\\"dr\\\"")
  else()
    set(header ".section .rodata\\n.hidden ${symbol}")
  endif()
  set(source ${PROJECT_BINARY_DIR}/generated/${symbol}.c)
  file(SHA256 ${path} digest)  # in the source, so that compiler caches notice a changed file
  file(CONFIGURE OUTPUT ${source} @ONLY CONTENT [[
/* @digest@ */
__asm__("@header@\n.globl @symbol@\n.balign 16\n@symbol@:\n.incbin \"@path@\"\n.text");
]])
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  target_sources(${target} PRIVATE ${source})
endfunction()

add_library(embedded_fonts STATIC)
ostralune_embed(embedded_fonts kRegularFontFile ${ROBOTO_DIR}/Roboto-Regular.ttf)
ostralune_embed(embedded_fonts kBoldFontFile ${ROBOTO_DIR}/Roboto-Bold.ttf)
ostralune_embed(embedded_fonts kFallbackFontFile ${FALLBACK_FONT})
