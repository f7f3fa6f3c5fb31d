# Makes ${PMVX_GENERATED_DIR}/decoders/messages.inc from decoders/formats.def:
# for each format NAME, its messages file decoders/<name in lower case>/messages.def
# between DECODER_MESSAGES_BEGIN(NAME) and DECODER_MESSAGES_END(NAME), the
# formats in the order of their first message ids, so that the string table
# keeps its ids ascending.  decoders/statuses.h makes the status enums from it,
# core/strings.def the decoders' messages.  Runs at configure time, and again
# whenever formats.def changes; the file is rewritten only when its text changes.

set(PMVX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(formats_def ${CMAKE_SOURCE_DIR}/decoders/formats.def)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${formats_def})

file(STRINGS ${formats_def} format_rows REGEX "^[ \t]*DECODER_FORMAT[ \t]*\\(")
set(formats)
foreach(row IN LISTS format_rows)
  if(NOT row MATCHES "^[ \t]*DECODER_FORMAT[ \t]*\\([ \t]*([A-Z][A-Z0-9_]*)[ \t]*,[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*,[ \t]*([0-9]+)[ \t]*,")
    message(FATAL_ERROR "decoders/formats.def: cannot read the row\n  ${row}\n"
                        "(each row is one line: DECODER_FORMAT(NAME, entry, first message id, ...))")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(base ${CMAKE_MATCH_2})
  string(TOLOWER ${name} folder)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/decoders/${folder}/messages.def)
    message(FATAL_ERROR "decoders/formats.def: the format ${name} has no messages file "
                        "decoders/${folder}/messages.def")
  endif()
  list(APPEND formats "${base}:${name}:${folder}")
endforeach()
if(NOT formats)
  message(FATAL_ERROR "decoders/formats.def: no DECODER_FORMAT row found")
endif()
list(SORT formats COMPARE NATURAL)

set(text "// Made by cmake/decoder_messages.cmake from decoders/formats.def: each\n")
string(APPEND text "// format's messages, in the order of the formats' first message ids.\n")
foreach(entry IN LISTS formats)
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 1 name)
  list(GET parts 2 folder)
  string(APPEND text "DECODER_MESSAGES_BEGIN(${name})\n"
                     "#include \"decoders/${folder}/messages.def\"\n"
                     "DECODER_MESSAGES_END(${name})\n")
endforeach()
file(CONFIGURE OUTPUT ${PMVX_GENERATED_DIR}/decoders/messages.inc CONTENT "${text}" @ONLY)
