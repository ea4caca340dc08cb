# Runs the layer check over platform/draw as the build does, or over a
# scratch copy of it holding one planted include, and checks the answer.
#   cmake -DCASE=<clean|upward|relative|beside> -DARGS_FILE=<platform_draw.args>
#         -DCHECK=<check_layers.cmake> -DSCRATCH=<folder> -P plant_include.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${ARGS_FILE}" args)

# case: the include planted, then what the message must say.
set(upward_include "platform/window/user.h")
set(upward_expect
    "platform/draw/planted.cpp includes platform/window/user.h: platform/draw may include from platform/draw, platform/types only, not from platform/window")
set(relative_include "../host/host.h")
set(relative_expect
    "platform/draw/planted.cpp includes \"../host/host.h\" \\(platform/host/host.h\\): a relative include steps around the layers \\(write it from the source root\\). platform/draw may include from platform/draw, platform/types only")
set(beside_include "raster.h")
set(beside_expect
    "platform/draw/planted.cpp includes \"raster.h\": includes are written from the source root \\(\"platform/draw/raster.h\"\\)")

if(NOT CASE STREQUAL "clean")
  file(REMOVE_RECURSE "${SCRATCH}")
  file(MAKE_DIRECTORY "${SCRATCH}/platform/draw" "${SCRATCH}/platform/host")
  file(WRITE "${SCRATCH}/platform/draw/raster.h" "#pragma once\n")
  file(WRITE "${SCRATCH}/platform/host/host.h" "#pragma once\n")
  file(WRITE "${SCRATCH}/platform/draw/planted.cpp"
       "#include \"platform/draw/raster.h\"\n#include \"${${CASE}_include}\"\n")
  string(REGEX REPLACE "-DSOURCE_DIR=[^;]*" "-DSOURCE_DIR=${SCRATCH}" args "${args}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" ${args} -P "${CHECK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[ \t]*\n[ \t]*" " " said "${out}${err}")
if(CASE STREQUAL "clean")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "platform/draw as it is breaks the layers:\n${out}${err}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "the check let #include \"${${CASE}_include}\" through")
endif()
if(NOT said MATCHES "${${CASE}_expect}")
  message(FATAL_ERROR "the message does not say \"${${CASE}_expect}\":\n${out}${err}")
endif()
if(NOT said MATCHES "docs/layers\\.md")
  message(FATAL_ERROR "the message does not point at docs/layers.md:\n${out}${err}")
endif()
