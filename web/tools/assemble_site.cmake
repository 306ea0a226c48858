# Puts the site together around the built module (plinth-web.js, .wasm, .data already in SITE):
# the page, its scripts and manifest, the demo assets' app icons and the service worker, whose
# cache version is a hash of every other file.
#   cmake -DSOURCE=<project> -DSITE=<site folder> -DLOCALISER=<built localiser folder>
#         -P assemble_site.cmake
foreach(f index.html app.js web_audio.js loading.js xr_session.js localiser_client.js manifest.webmanifest)
  configure_file(${SOURCE}/web/site/${f} ${SITE}/${f} COPYONLY)
endforeach()

file(MAKE_DIRECTORY ${SITE}/icons)
foreach(size 192 512 maskable_512)
  string(REPLACE "_" "-" name ${size})
  configure_file(${SOURCE}/content/assets/images/icon_${size}.png ${SITE}/icons/icon-${name}.png
                 COPYONLY)
endforeach()

# The content the page fetches per scene: every picture, model and sound that plinth-web.data
# does not carry, under content/, and content/files.json, their paths (as the scenes name them)
# and sizes.
file(REMOVE_RECURSE ${SITE}/content)
file(GLOB fetched RELATIVE ${SOURCE}/content ${SOURCE}/content/assets/images/*.*
     ${SOURCE}/content/assets/models/* ${SOURCE}/content/assets/sounds/*)
list(REMOVE_ITEM fetched assets/images/icon_512.png assets/images/icon_192.png
     assets/images/icon_maskable_512.png)
list(SORT fetched)
set(listing "")
set(fetched_files "")
foreach(f ${fetched})
  configure_file(${SOURCE}/content/${f} ${SITE}/content/${f} COPYONLY)
  file(SIZE ${SOURCE}/content/${f} size)
  if(listing)
    string(APPEND listing ",\n")
  endif()
  string(APPEND listing "  {\"path\": \"${f}\", \"size\": ${size}}")
  list(APPEND fetched_files content/${f})
endforeach()
# The localiser and the site maps, fetched only when an AR scene with a map opens.
file(REMOVE_RECURSE ${SITE}/localiser)
foreach(f plinth-localiser.js plinth-localiser.wasm)
  configure_file(${LOCALISER}/${f} ${SITE}/localiser/${f} COPYONLY)
endforeach()
configure_file(${SOURCE}/web/site/localiser_worker.js ${SITE}/localiser/localiser_worker.js COPYONLY)
set(localiser_files localiser/localiser_worker.js localiser/plinth-localiser.js
                    localiser/plinth-localiser.wasm)
file(GLOB maps RELATIVE ${SOURCE}/content ${SOURCE}/content/maps/*.sitemap)
foreach(f ${maps})
  configure_file(${SOURCE}/content/${f} ${SITE}/content/${f} COPYONLY)
  list(APPEND localiser_files content/${f})
endforeach()

file(SIZE ${SITE}/plinth-web.wasm wasm_size)
file(SIZE ${SITE}/plinth-web.data data_size)
file(WRITE ${SITE}/content/files.json
     "{\"module\": {\"plinth-web.wasm\": ${wasm_size}, \"plinth-web.data\": ${data_size}},\n"
     "\"assets\": [\n${listing}\n]}\n")

# The module's files also travel brotli-compressed, a quarter smaller than gzip: a server that
# has a file's .br copy sends it to a browser that takes br (scripts/serve-web and the browser
# tests' server do). Without brotli (scripts/setup installs it) there are no copies.
find_program(BROTLI brotli)
foreach(f plinth-web.wasm plinth-web.data plinth-web.js)
  if(NOT BROTLI)
    file(REMOVE ${SITE}/${f}.br)
  elseif(NOT EXISTS ${SITE}/${f}.br OR ${SITE}/${f} IS_NEWER_THAN ${SITE}/${f}.br)
    execute_process(COMMAND ${BROTLI} --force --quality=11 --lgwin=24 --output=${SITE}/${f}.br
                            ${SITE}/${f} RESULT_VARIABLE brotli_status)
    if(NOT brotli_status EQUAL 0)
      message(WARNING "brotli could not compress ${f}: it travels gzipped")
      file(REMOVE ${SITE}/${f}.br)
    endif()
  endif()
endforeach()

set(files index.html app.js web_audio.js loading.js xr_session.js localiser_client.js
          manifest.webmanifest plinth-web.js plinth-web.wasm plinth-web.data icons/icon-192.png
          icons/icon-512.png icons/icon-maskable-512.png content/files.json ${fetched_files}
          ${localiser_files})
set(hashes "")
set(PLINTH_SITE_FILES "\"./\"")
foreach(f ${files})
  if(NOT EXISTS ${SITE}/${f})
    message(FATAL_ERROR "the site lacks ${f}")
  endif()
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${f}=${h}\n")
  # The scenes' files, the localiser and the maps are cached as the page fetches them, not all
  # at once on install.
  if(NOT f MATCHES "^(content/assets/|content/maps/|localiser/)")
    string(APPEND PLINTH_SITE_FILES ", \"${f}\"")
  endif()
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 PLINTH_SITE_VERSION)
configure_file(${SOURCE}/web/site/service-worker.js.in ${SITE}/service-worker.js @ONLY)
