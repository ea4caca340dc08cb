# Writes a linker dynamic list naming every symbol that MODULE leaves
# undefined: cmake -DNM=nm -DMODULE=lib.so -DOUTPUT=list -P dynamic_list.cmake
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE}
                OUTPUT_VARIABLE undefined RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${MODULE}")
endif()
string(REGEX MATCHALL "U [^@\n]+" names "${undefined}")
set(list "{\n")
foreach(name ${names})
  string(SUBSTRING "${name}" 2 -1 name)
  string(APPEND list "  ${name};\n")
endforeach()
string(APPEND list "};\n")
file(WRITE ${OUTPUT} "${list}")
