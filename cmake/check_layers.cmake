# Checks the includes of one folder against the layers, with a message that
# says which layer may use which (the compiler alone would only say "No such
# file or directory", or find a relative path and say nothing). Run by the
# build before it compiles the folder's libraries (quorvane_check_layers in
# layers.cmake), and by tests/layers on planted includes.
#
#   cmake -DSOURCE_DIR=<root> -DFOLDER=<folder> -DALLOWED=<folders> -DLAYERS=<folders>
#         [-DSTAMP=<file>] -P check_layers.cmake
#
# FOLDER: the folder to check, relative to SOURCE_DIR (platform/draw);
# ALLOWED: the folders its files may include from (its own among them);
# LAYERS: every folder a library owns, so that an include into one of them
# that is not allowed is known as reaching across the layers. Lists are
# separated by commas. Folders inside FOLDER that are one of LAYERS are
# left to their own check.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ";" layers "${LAYERS}")
list(JOIN allowed ", " allowed_text)

set(nested)
foreach(layer IN LISTS layers)
  if(layer MATCHES "^${FOLDER}/")
    list(APPEND nested "${SOURCE_DIR}/${layer}/")
  endif()
endforeach()

file(GLOB_RECURSE files LIST_DIRECTORIES false
     "${SOURCE_DIR}/${FOLDER}/*.h" "${SOURCE_DIR}/${FOLDER}/*.hpp" "${SOURCE_DIR}/${FOLDER}/*.c"
     "${SOURCE_DIR}/${FOLDER}/*.cpp" "${SOURCE_DIR}/${FOLDER}/*.inc")
set(problems)
foreach(file IN LISTS files)
  set(skip FALSE)
  foreach(n IN LISTS nested)
    string(FIND "${file}" "${n}" at)
    if(at EQUAL 0)
      set(skip TRUE)
    endif()
  endforeach()
  if(skip)
    continue()
  endif()
  file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
  cmake_path(GET file PARENT_PATH dir)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
    # 1. A path that climbs folders reaches wherever it likes.
    if(path MATCHES "(^|/)\\.\\.(/|$)")
      cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE reached)
      file(RELATIVE_PATH reached "${SOURCE_DIR}" "${reached}")
      list(APPEND problems "${name} includes \"${path}\" (${reached}): a relative include steps around the layers (write it from the source root). ${FOLDER} may include from ${allowed_text} only")
      continue()
    endif()
    # 2. A path found beside the file rather than from the source root.
    if(EXISTS "${dir}/${path}" AND NOT EXISTS "${SOURCE_DIR}/${path}")
      file(RELATIVE_PATH rooted "${SOURCE_DIR}" "${dir}/${path}")
      list(APPEND problems "${name} includes \"${path}\": includes are written from the source root (\"${rooted}\"), not relative to the including file")
      continue()
    endif()
    # 3. A path into a layer the folder may not use. The longest layer
    # folder that holds the path is the one it reaches into.
    set(owner "")
    foreach(layer IN LISTS layers)
      string(LENGTH "${layer}" n)
      string(LENGTH "${owner}" m)
      if(path MATCHES "^${layer}/" AND n GREATER m)
        set(owner "${layer}")
      endif()
    endforeach()
    if(owner AND NOT owner IN_LIST allowed)
      list(APPEND problems "${name} includes ${path}: ${FOLDER} may include from ${allowed_text} only, not from ${owner}")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that break the layers (docs/layers.md: arrows point down only):\n  ${text}\n")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
