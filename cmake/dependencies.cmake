# Every location is a cache variable, so an upstream checkout serves as well as Debian's package.
set(KISSFFT_DIR /usr/include/kissfft CACHE PATH "Folder of kissfft.hh")
set(STB_DIR /usr/include/stb CACHE PATH "Folder of the stb headers")
set(RAPIDXML_DIR /usr/include/rapidxml CACHE PATH "Folder of rapidxml.hpp")
set(TRAVESTY_DIR /usr/share/dpf/distrho/src/travesty CACHE PATH "Folder of the travesty headers")
set(GOOGLETEST_DIR /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources")

function(ostralune_header_library name folder)
  add_library(${name} INTERFACE)
  target_include_directories(${name} SYSTEM INTERFACE ${folder})
endfunction()

ostralune_header_library(kissfft ${KISSFFT_DIR})
ostralune_header_library(stb_headers ${STB_DIR})
ostralune_header_library(rapidxml ${RAPIDXML_DIR})
ostralune_header_library(travesty ${TRAVESTY_DIR})

find_package(Threads REQUIRED)
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)
