# The game in a web browser: the engine, the game and the browser backend compiled with
# emscripten into zorveks-sphere.js + .wasm + .data (fonts), served with web/index.html.
# Header-only libraries come from Debian's /usr/include through a folder of links, so the
# rest of the host's headers never mix with the browser's.
set(ZS_WEB_INCLUDE ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${ZS_WEB_INCLUDE})
foreach(dir nlohmann glm stb)
  if(NOT EXISTS ${ZS_WEB_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${ZS_WEB_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()

# What the browser build leaves out; platform/browser has its own versions of these.
set(ZS_NATIVE_ONLY
  platform/services/PreferencesStore.cpp
  platform/services/PreferencesFile.cpp
  platform/services/PreferencesWriter.cpp
  platform/services/LeaderboardTransport.cpp
  platform/ads/AdsThread.cpp)

set(ZS_WEB_SRCS)
foreach(dir platform/engine platform/services platform/ads platform/gl platform/browser core session stats ui content)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND ZS_WEB_SRCS ${srcs})
endforeach()
foreach(f ${ZS_NATIVE_ONLY})
  list(REMOVE_ITEM ZS_WEB_SRCS ${PROJECT_SOURCE_DIR}/${f})
endforeach()

add_library(zs_web_game STATIC ${ZS_WEB_SRCS})
target_include_directories(zs_web_game PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(zs_web_game SYSTEM PUBLIC ${PROJECT_SOURCE_DIR}/platform/browser/compat ${ZS_WEB_INCLUDE})
target_compile_options(zs_web_game PUBLIC -fexceptions -Wno-deprecated-experimental-coroutine)
# Written into backups, so a file says which game made it.
target_compile_definitions(zs_web_game PRIVATE ZS_GAME_VERSION="${PROJECT_VERSION}")

# The labels need Latin letters, punctuation and a few symbols; the whole DejaVu fonts
# are twenty times that, and a phone downloads them. Debian's fontTools cuts them down
# (without hinting, which the rasterizer does not use).
set(ZS_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(ZS_FONT_CHARACTERS "U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2199,U+2212,U+25A0-25CF")
find_program(ZS_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
set(ZS_WEB_FONTS ${ZS_FONT_DIR})
if(ZS_HOST_PYTHON)
  execute_process(COMMAND ${ZS_HOST_PYTHON} -c "import fontTools.subset" RESULT_VARIABLE ZS_FONTTOOLS_MISSING
    OUTPUT_QUIET ERROR_QUIET)
  if(NOT ZS_FONTTOOLS_MISSING)
    set(ZS_WEB_FONTS ${CMAKE_BINARY_DIR}/fonts)
  endif()
endif()
set(ZS_WEB_FONT_FILES)
foreach(font DejaVuSans DejaVuSans-Bold)
  if(ZS_WEB_FONTS STREQUAL ZS_FONT_DIR)
    continue()
  endif()
  add_custom_command(OUTPUT ${ZS_WEB_FONTS}/${font}.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZS_WEB_FONTS}
    COMMAND ${ZS_HOST_PYTHON} -m fontTools.subset ${ZS_FONT_DIR}/${font}.ttf --unicodes=${ZS_FONT_CHARACTERS}
      --layout-features=kern,liga --no-hinting --drop-tables+=FFTM --output-file=${ZS_WEB_FONTS}/${font}.ttf
    DEPENDS ${ZS_FONT_DIR}/${font}.ttf
    COMMENT "Cutting ${font} down to the characters the game shows")
  list(APPEND ZS_WEB_FONT_FILES ${ZS_WEB_FONTS}/${font}.ttf)
endforeach()
if(ZS_WEB_FONTS STREQUAL ZS_FONT_DIR)
  message(WARNING "python3-fonttools is missing: the browser build ships the whole fonts")
endif()
add_custom_target(zs_web_fonts DEPENDS ${ZS_WEB_FONT_FILES})

add_executable(zorveks-sphere ${PROJECT_SOURCE_DIR}/app/web_main.cpp)
add_dependencies(zorveks-sphere zs_web_fonts)
set_property(TARGET zorveks-sphere APPEND PROPERTY LINK_DEPENDS ${ZS_WEB_FONT_FILES})
target_link_libraries(zorveks-sphere PRIVATE zs_web_game)
target_link_options(zorveks-sphere PRIVATE
  -fexceptions
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=['ccall']
  -sENVIRONMENT=web
  -sERROR_ON_UNDEFINED_SYMBOLS=1
  "SHELL:--preload-file ${ZS_WEB_FONTS}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${ZS_WEB_FONTS}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
# site/: what a player's browser loads, served by `zs-leaderboard serve --web`, laid out
# by cmake/WebSite.cmake (hashed names, precompressed twins). Debian's brotli and zopfli
# make smaller twins; without them the site has gzip -9 ones only.
find_program(ZS_BROTLI brotli PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_program(ZS_ZOPFLI zopfli PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_program(ZS_GZIP gzip PATHS /usr/bin /bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
if(NOT ZS_BROTLI)
  message(WARNING "brotli is missing: the browser build's files get gzip twins only")
endif()
file(GLOB ZS_WEB_ICONS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/icons/*.png)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site.stamp
  COMMAND ${CMAKE_COMMAND} -DGAME_DIR=$<TARGET_FILE_DIR:zorveks-sphere> -DWEB_DIR=${PROJECT_SOURCE_DIR}/web
    -DSITE_DIR=${CMAKE_BINARY_DIR}/site -DBROTLI=${ZS_BROTLI} -DZOPFLI=${ZS_ZOPFLI} -DGZIP=${ZS_GZIP}
    -P ${PROJECT_SOURCE_DIR}/cmake/WebSite.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/site.stamp
  DEPENDS zorveks-sphere ${PROJECT_SOURCE_DIR}/cmake/WebSite.cmake ${PROJECT_SOURCE_DIR}/web/index.html
    ${PROJECT_SOURCE_DIR}/web/sw.js ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest ${ZS_WEB_ICONS}
  COMMENT "Laying out the site: hashed names, gzip and brotli twins")
add_custom_target(zs_web_site ALL DEPENDS ${CMAKE_BINARY_DIR}/site.stamp)

# checks/: the store and the leaderboard transport on their own in a real browser, for
# tests/browser/browser_test.py.
add_executable(browser-checks ${PROJECT_SOURCE_DIR}/web/checks/browser_checks.cpp)
target_link_libraries(browser-checks PRIVATE zs_web_game)
target_link_options(browser-checks PRIVATE -fexceptions -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sERROR_ON_UNDEFINED_SYMBOLS=1)
configure_file(${PROJECT_SOURCE_DIR}/web/checks/index.html ${CMAKE_BINARY_DIR}/checks/index.html COPYONLY)
add_custom_command(TARGET browser-checks POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE_DIR:browser-checks>/browser-checks.js
    $<TARGET_FILE_DIR:browser-checks>/browser-checks.wasm ${CMAKE_BINARY_DIR}/checks/)
