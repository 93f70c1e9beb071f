# cmake -DIN=tables.bin -DOUT=file.cpp -P embed_tables.cmake: the bytes of
# IN as the C++ array lookup_table_bytes.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUT} "// Generated from ${IN}.\n#include <cstdint>\nextern const std::uint8_t lookup_table_bytes[${byte_count}];\n"
     "alignas(64) const std::uint8_t lookup_table_bytes[${byte_count}] = {${bytes}};\n")
