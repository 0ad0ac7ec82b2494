# Writes the bytes of PNG files as C arrays, so the program carries its icons in itself.
# Usage: cmake -DINPUTS=a.png|b.png -DOUTPUT=header.h -DNAME=ARRAY_NAME -P embed_png.cmake
# NAME is an array of {bytes, size}, one for each input in order.
string(REPLACE "|" ";" inputs "${INPUTS}")
set(arrays "")
set(entries "")
set(sources "")
set(i 0)
foreach(input IN LISTS inputs)
  file(READ "${input}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  if(hex_length EQUAL 0)
    message(FATAL_ERROR "${input} is empty")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Sixteen bytes a line (CMake's expressions have no counted repeats).
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "static const unsigned char ${NAME}_${i}[] = {\n    ${bytes}\n};\n")
  string(APPEND entries "    {${NAME}_${i}, sizeof ${NAME}_${i}},\n")
  file(RELATIVE_PATH source "${CMAKE_CURRENT_LIST_DIR}/.." "${input}")
  string(APPEND sources " ${source}")
  math(EXPR i "${i} + 1")
endforeach()
if(i EQUAL 0)
  message(FATAL_ERROR "no PNG file to embed")
endif()
file(WRITE "${OUTPUT}.tmp" "// Made from${sources} at build time.\n#pragma once\n\n"
     "#include <cstddef>\n\nstruct embedded_png {\n    const unsigned char* bytes;\n"
     "    std::size_t size;\n};\n\n${arrays}\n"
     "static const embedded_png ${NAME}[] = {\n${entries}};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
