# Layers the build holds. Includes are written from the source root
# ("platform/draw/gdi.h"), but no target gets the source root as an include
# folder: each library names the folders it owns with quorvane_folders(), and
# a target sees those of its own and of what it links, nothing else. So an
# include that reaches into a layer the target may not link fails to compile.

# Gives `target` an include root in the build tree holding a symbolic link to
# each of its source folders (relative to the source root), and makes that
# root a usage requirement: public for a compiled library, interface for a
# header-only one.
function(quorvane_folders target)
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
