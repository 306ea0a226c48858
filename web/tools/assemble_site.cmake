# Puts the site together around the built module (plinth-web.js, .wasm, .data already in SITE):
# the page, its scripts and manifest, the demo assets' app icons and the service worker, whose
# cache version is a hash of every other file.
#   cmake -DSOURCE=<project> -DSITE=<site folder> -P assemble_site.cmake
foreach(f index.html app.js web_audio.js manifest.webmanifest)
  configure_file(${SOURCE}/web/site/${f} ${SITE}/${f} COPYONLY)
endforeach()

file(MAKE_DIRECTORY ${SITE}/icons)
foreach(size 192 512)
  configure_file(${SOURCE}/content/assets/images/icon_${size}.png ${SITE}/icons/icon-${size}.png
                 COPYONLY)
endforeach()

set(files index.html app.js web_audio.js manifest.webmanifest plinth-web.js plinth-web.wasm plinth-web.data
          icons/icon-192.png icons/icon-512.png)
set(hashes "")
set(PLINTH_SITE_FILES "\"./\"")
foreach(f ${files})
  if(NOT EXISTS ${SITE}/${f})
    message(FATAL_ERROR "the site lacks ${f}")
  endif()
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${f}=${h}\n")
  string(APPEND PLINTH_SITE_FILES ", \"${f}\"")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 PLINTH_SITE_VERSION)
configure_file(${SOURCE}/web/site/service-worker.js.in ${SITE}/service-worker.js @ONLY)
