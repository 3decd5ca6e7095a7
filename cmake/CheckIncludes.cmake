# Fails when a source under ROOT includes a header its layer may not see;
# writes STAMP otherwise. The compiler already fails for a .cpp file, whose
# target lacks the higher layer's include root; this also catches a header
# that only higher layers include, and a path that climbs out of the file's
# own folder ("../"), which the compiler would resolve beside the file.
#
# Folder of the including file -> the roots its quoted includes may start with.
set(layers
  "askpass|askpass/"
  "platform|platform/"
  "git/model|platform/ git/model/"
  "github|platform/ git/model/ github/"
  "git|platform/ git/ github/"
  "app|platform/ git/ github/ app/"
  "ui|platform/ git/ github/ app/ ui/")

file(GLOB_RECURSE sources "${ROOT}/*.h" "${ROOT}/*.cpp")
set(offenders)
foreach(source IN LISTS sources)
  file(RELATIVE_PATH name "${ROOT}" "${source}")
  set(allowed)
  foreach(entry IN LISTS layers)
    string(REPLACE "|" ";" pair "${entry}")
    list(GET pair 0 folder)
    if(name MATCHES "^${folder}/" AND NOT allowed)
      list(GET pair 1 allowed)
    endif()
  endforeach()
  string(REPLACE " " ";" allowed "${allowed}")
  get_filename_component(here "${source}" DIRECTORY)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" path "${line}")
    # A header beside the including file is of its own layer.
    if(NOT path MATCHES "^(\\.\\.|/)" AND EXISTS "${here}/${path}")
      continue()
    endif()
    set(permitted FALSE)
    foreach(prefix IN LISTS allowed)
      string(FIND "${path}" "${prefix}" at)
      if(at EQUAL 0)
        set(permitted TRUE)
      endif()
    endforeach()
    if(NOT permitted)
      list(APPEND offenders "src/${name}: ${line}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Includes reaching past their layer:\n  ${text}")
endif()
file(TOUCH "${STAMP}")
