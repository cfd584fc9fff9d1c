#pragma once

// With these set, the header below does not pull in the system's own. On x86-64 there is one calling convention.
#ifndef APIENTRY
#define APIENTRY
#endif
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

// The OpenGL functions in use. Add a name here when a shader pass needs another.
// clang-format off
#define UI_GL_FUNCTIONS(X) \
  X(glActiveTexture) X(glAttachShader) X(glBindAttribLocation) X(glBindBuffer) X(glBindBufferRange) \
  X(glBindFramebuffer) X(glBindRenderbuffer) X(glBindTexture) X(glBindVertexArray) X(glBlendFunc) \
  X(glBlendFuncSeparate) X(glBlitFramebuffer) X(glBufferData) X(glBufferSubData) X(glCheckFramebufferStatus) \
  X(glClear) X(glClearColor) X(glClearDepth) X(glColorMask) X(glCompileShader) X(glCreateProgram) X(glCreateShader) \
  X(glCullFace) X(glDeleteBuffers) X(glDeleteFramebuffers) X(glDeleteProgram) X(glDeleteRenderbuffers) \
  X(glDeleteShader) X(glDeleteTextures) X(glDeleteVertexArrays) X(glDepthFunc) X(glDepthMask) X(glDetachShader) X(glDisable) \
  X(glDeleteSync) X(glDisableVertexAttribArray) X(glDrawArrays) X(glDrawElements) X(glEnable) X(glEnableVertexAttribArray) \
  X(glClientWaitSync) X(glFenceSync) X(glFinish) X(glFlush) X(glFramebufferRenderbuffer) X(glFramebufferTexture2D) X(glFrontFace) X(glGenBuffers) \
  X(glGenFramebuffers) X(glGenRenderbuffers) X(glGenTextures) X(glGenVertexArrays) X(glGenerateMipmap) X(glGetActiveAttrib) \
  X(glGetAttribLocation) X(glGetError) \
  X(glGetIntegerv) X(glGetProgramInfoLog) X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetShaderSource) X(glGetShaderiv) \
  X(glGetUniformBlockIndex) X(glGetUniformLocation) X(glLinkProgram) X(glPixelStorei) X(glReadPixels) \
  X(glRenderbufferStorage) X(glScissor) X(glShaderSource) X(glStencilFunc) X(glStencilMask) X(glStencilOp) \
  X(glStencilOpSeparate) X(glTexImage2D) X(glTexParameteri) X(glTexSubImage2D) X(glUniform1f) X(glUniform1fv) \
  X(glUniform1i) X(glUniform2f) X(glUniform2fv) X(glUniform3f) X(glUniform3fv) X(glUniform4f) X(glUniform4fv) \
  X(glUniformBlockBinding) X(glUniformMatrix3fv) X(glUniformMatrix4fv) X(glUseProgram) X(glVertexAttribPointer) \
  X(glViewport)
// clang-format on

/// OpenGL 3.3, looked up at run time: call `ui::gl::glClear(...)`. A bare `glClear` names the system's prototype, which
/// does not link everywhere.
namespace ui::gl {

#define UI_GL_DECLARE(name) inline decltype(&::name) name = nullptr;
UI_GL_FUNCTIONS(UI_GL_DECLARE)
#undef UI_GL_DECLARE

/// Needs a current context. False when the driver is older than OpenGL 3.3.
bool LoadFunctions();

}  // namespace ui::gl
