# cmake -DSITE=DIR -DFILES=a,b,... -DTEMPLATE=service-worker.js -P site.cmake:
# writes DIR/service-worker.js from the template, with the site's files
# and a version that changes with any byte of them (so a visitor's offline
# copy is replaced exactly when the site is), and removes from DIR whatever
# is not one of the site's files.
cmake_policy(SET CMP0057 NEW)  # IN_LIST
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
set(quoted "")
foreach(name IN LISTS FILES)
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  list(APPEND quoted "\"${name}\"")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)
list(JOIN quoted ", " file_list)
file(READ ${TEMPLATE} worker)
string(REPLACE "@SITE_VERSION@" "${version}" worker "${worker}")
string(REPLACE "@SITE_FILES@" "${file_list}" worker "${worker}")
file(WRITE ${SITE}/service-worker.js "${worker}")

file(GLOB_RECURSE present LIST_DIRECTORIES true RELATIVE ${SITE} ${SITE}/*)
foreach(name IN LISTS present)
  if(NOT name IN_LIST FILES AND NOT name STREQUAL "service-worker.js" AND EXISTS ${SITE}/${name})
    file(REMOVE_RECURSE ${SITE}/${name})
  endif()
endforeach()
