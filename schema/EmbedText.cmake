# cmake -DIN=<text file> -DOUT=<cpp file> -DSYMBOL=<name> -P EmbedText.cmake
# Writes the text file into a C++ source as one raw string literal, so the library carries
# its SQL without a resource system.
file(READ "${IN}" text)
string(FIND "${text}" ")NVTEXT\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the raw-string delimiter")
endif()
file(WRITE "${OUT}.tmp"
  "// Generated from ${IN}; edit that file instead.\n"
  "namespace schema::detail {\n"
  "extern const char ${SYMBOL}[];\n"
  "const char ${SYMBOL}[] = R\"NVTEXT(${text})NVTEXT\";\n"
  "}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
