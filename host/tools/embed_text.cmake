# Writes a header holding one text file as a C++ string constant.
# cmake -DINPUT=file -DOUTPUT=header -DNAME=kName -P embed_text.cmake
file(READ "${INPUT}" content)
set(delimiter "WENDMOOR_TEXT")
string(FIND "${content}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw string's closing delimiter")
endif()
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp" "// Generated from ${source} by embed_text.cmake. Do not edit.
#pragma once

inline constexpr const char* ${NAME} = R\"${delimiter}(${content})${delimiter}\";
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
