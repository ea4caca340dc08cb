# Layers the build holds. Includes are written from the source root
# ("platform/draw/gdi.h"), but no target gets the source root as an include
# folder: each library names the folders it owns with quorvane_folders(), and
# a target sees those of its own and of what it links, nothing else. So an
# include that reaches into a layer the target may not link fails to compile.
# Before it does, quorvane_check_layers() has the build check each folder's
# includes and say which layers the folder may use; it refuses relative
# includes ("../host/host.h"), which the compiler would find and let through.

# Gives `target` an include root in the build tree holding a symbolic link to
# each of its source folders (relative to the source root), and makes that
# root a usage requirement: public for a compiled library, interface for a
# header-only one.
function(quorvane_folders target)
  set_property(GLOBAL APPEND PROPERTY QUORVANE_LAYER_TARGETS ${target})
  set_property(TARGET ${target} APPEND PROPERTY QUORVANE_FOLDERS ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS ARGN)
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# A libFuzzer target, built with QUORVANE_FUZZ under clang. The code under
# test is compiled into it, so that it carries the fuzzer's coverage
# instrumentation, with the include folders of LIBRARY. ctest runs it for
# SECONDS over a corpus that starts with the SEED text and the SEED_FILES.
#   quorvane_fuzzer(<name> LIBRARY <target> SECONDS <n> SOURCES <file>...
#                   [SEED <text>] [SEED_FILES <file>...])
function(quorvane_fuzzer name)
  if(NOT QUORVANE_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LIBRARY;SECONDS;SEED" "SOURCES;SEED_FILES")
  set(flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${arg_LIBRARY},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_options(${name} PRIVATE ${flags})
  target_link_options(${name} PRIVATE ${flags})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus_${name})
  file(MAKE_DIRECTORY ${corpus})
  if(DEFINED arg_SEED)
    file(WRITE ${corpus}/seed "${arg_SEED}")
  endif()
  if(arg_SEED_FILES)
    file(COPY ${arg_SEED_FILES} DESTINATION ${corpus})
  endif()
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${arg_SECONDS} -rss_limit_mb=2048 -print_final_stats=1 ${corpus})
endfunction()

# Lets `target` include what `library` shows its dependents (its own folders
# and those of the libraries it links publicly) without linking it: for a
# loadable module that takes the library's functions from the program that
# loads it, so that the program's state is the only copy.
function(quorvane_folders_of target scope library)
  set_property(TARGET ${target} APPEND PROPERTY QUORVANE_SEES ${library})
  set(pending ${library})
  set(seen)
  while(pending)
    list(POP_FRONT pending lib)
    if(lib IN_LIST seen OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    target_include_directories(${target} ${scope} $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS deps)
      # $<LINK_ONLY:...> marks a private dependency: its folders stay hidden.
      if(NOT dep MATCHES "^\\$<")
        list(APPEND pending ${dep})
      endif()
    endforeach()
  endwhile()
endfunction()

# The folders `library` shows its dependents: its own and those of the
# libraries it links publicly, into `out`.
function(quorvane_shown_folders out library)
  set(pending ${library})
  set(seen)
  set(folders)
  list(LENGTH pending left)
  while(left GREATER 0)
    list(POP_FRONT pending lib)
    list(LENGTH pending left)
    if(lib IN_LIST seen OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(own ${lib} QUORVANE_FOLDERS)
    if(own)
      list(APPEND folders ${own})
    endif()
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(NOT deps)
      continue()
    endif()
    foreach(dep IN LISTS deps)
      if(NOT dep MATCHES "^\\$<")
        list(APPEND pending ${dep})
      endif()
    endforeach()
    list(LENGTH pending left)
  endwhile()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# What `target` may include from: its own folders, those shown by what it
# links, and those given by quorvane_folders_of, into `out`.
function(quorvane_visible_folders out target)
  get_target_property(visible ${target} QUORVANE_FOLDERS)
  if(NOT visible)
    set(visible)
  endif()
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(sees ${target} QUORVANE_SEES)
  foreach(lib IN LISTS links sees)
    if(lib AND NOT lib MATCHES "^\\$<")
      quorvane_shown_folders(shown ${lib})
      list(APPEND visible ${shown})
    endif()
  endforeach()
  set(${out} ${visible} PARENT_SCOPE)
endfunction()

# Every target defined in `dir` and below, into `out`.
function(quorvane_all_targets out dir)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    quorvane_all_targets(below ${sub})
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Has the build check, before it compiles a library, that the files of its
# folders include only from the folders it may see (cmake/check_layers.cmake).
# A folder may use what every target compiling a source of it may see (the
# program's main.cpp beside the app's library also sees the screen-reader
# loader it links). Call once, after every target is defined. The tests'
# folder is left out: each test program sees what it links.
function(quorvane_check_layers)
  get_property(owners GLOBAL PROPERTY QUORVANE_LAYER_TARGETS)
  set(layers)
  set(checked)
  foreach(target IN LISTS owners)
    get_target_property(type ${target} TYPE)
    get_target_property(own ${target} QUORVANE_FOLDERS)
    list(APPEND layers ${own})
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    quorvane_visible_folders(visible ${target})
    foreach(folder IN LISTS own)
      string(MAKE_C_IDENTIFIER ${folder} id)
      list(APPEND checked ${id})
      set_property(GLOBAL APPEND PROPERTY QUORVANE_LAYER_${id}_ALLOWED ${visible})
      set_property(GLOBAL APPEND PROPERTY QUORVANE_LAYER_${id}_TARGETS ${target})
      set_property(GLOBAL PROPERTY QUORVANE_LAYER_${id}_FOLDER ${folder})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES layers)
  list(REMOVE_DUPLICATES checked)
  # Other targets compiling sources of a checked folder widen what it may use.
  quorvane_all_targets(all ${PROJECT_SOURCE_DIR})
  foreach(target IN LISTS all)
    get_target_property(type ${target} TYPE)
    if(target IN_LIST owners OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(ids)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
      foreach(id IN LISTS checked)
        get_property(folder GLOBAL PROPERTY QUORVANE_LAYER_${id}_FOLDER)
        string(FIND "${source}" "${PROJECT_SOURCE_DIR}/${folder}/" at)
        if(at EQUAL 0)
          list(APPEND ids ${id})
        endif()
      endforeach()
    endforeach()
    if(ids)
      quorvane_visible_folders(visible ${target})
      list(REMOVE_DUPLICATES ids)
      foreach(id IN LISTS ids)
        set_property(GLOBAL APPEND PROPERTY QUORVANE_LAYER_${id}_ALLOWED ${visible})
      endforeach()
    endif()
  endforeach()
  list(JOIN layers "," layers_arg)
  set(stamps ${PROJECT_BINARY_DIR}/layers)
  file(MAKE_DIRECTORY ${stamps})
  foreach(id IN LISTS checked)
    get_property(folder GLOBAL PROPERTY QUORVANE_LAYER_${id}_FOLDER)
    get_property(allowed GLOBAL PROPERTY QUORVANE_LAYER_${id}_ALLOWED)
    get_property(targets GLOBAL PROPERTY QUORVANE_LAYER_${id}_TARGETS)
    list(REMOVE_DUPLICATES allowed)
    list(SORT allowed)
    list(JOIN allowed "," allowed_arg)
    set(args -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DFOLDER=${folder} -DALLOWED=${allowed_arg}
             -DLAYERS=${layers_arg})
    # The same arguments, for the tests that plant includes and check the answer.
    file(WRITE ${stamps}/${id}.args "${args}")
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h
         ${PROJECT_SOURCE_DIR}/${folder}/*.hpp ${PROJECT_SOURCE_DIR}/${folder}/*.c
         ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.inc)
    add_custom_command(OUTPUT ${stamps}/${id}.checked
      COMMAND ${CMAKE_COMMAND} ${args} -DSTAMP=${stamps}/${id}.checked
              -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
      DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
      COMMENT "Checking the includes of ${folder} against the layers"
      VERBATIM)
    add_custom_target(quorvane_layers_${id} DEPENDS ${stamps}/${id}.checked)
    foreach(target IN LISTS targets)
      add_dependencies(${target} quorvane_layers_${id})
    endforeach()
  endforeach()
endfunction()
