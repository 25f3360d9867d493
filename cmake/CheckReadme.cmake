cmake_minimum_required(VERSION 3.25)
# Refuses a README whose layout a C++ formatter has broken (clang-format reads
# any text as C++): a line of the « Commands » block pulled out of its
# indented code ("#in the clang build build - fuzz /"), or a heading glued to
# its words ("#ifcsocial"). Run as:
#   cmake -DREADME=<file> -P CheckReadme.cmake
file(READ "${README}" texte)
# A semicolon would cut the lists of lines below.
string(ASCII 31 separateur)
string(REPLACE ";" "${separateur}" texte "${texte}")
set(fautes "")

# The block: from the line after its heading to the first blank line after
# its first command.
set(dehors "")
string(FIND "${texte}" "\n## Commands\n" debut)
if(debut EQUAL -1)
  string(APPEND fautes "  no « ## Commands » section\n")
else()
  math(EXPR debut "${debut} + 13")
  string(SUBSTRING "${texte}" ${debut} -1 suite)
  string(REGEX REPLACE "^\n+" "" suite "${suite}")
  string(FIND "${suite}" "\n\n" fin)
  string(SUBSTRING "${suite}" 0 ${fin} bloc)
  string(REGEX MATCHALL "(^|\n)[^ \n][^\n]*" dehors "${bloc}")
  list(TRANSFORM dehors STRIP)
  foreach(ligne ${dehors})
    string(APPEND fautes "  Commands line not indented as code: ${ligne}\n")
  endforeach()
endif()

string(REGEX MATCHALL "(^|\n)#[^# \n][^\n]*" colles "${texte}")
list(TRANSFORM colles STRIP)
foreach(ligne ${colles})
  if(NOT ligne IN_LIST dehors)
    string(APPEND fautes "  heading glued to its words: ${ligne}\n")
  endif()
endforeach()

if(NOT fautes STREQUAL "")
  string(REPLACE "${separateur}" ";" fautes "${fautes}")
  message(FATAL_ERROR "README broken by a formatter (${README}):\n${fautes}")
endif()
