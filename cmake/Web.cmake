# The game for the browser: the same engine, game and app sources, built with Emscripten
# against SDL2, FreeType, SDL2_mixer, SDL2_image and SQLite that scripts/web.sh built into
# VANTOR_WEB_PREFIX. The page (index.html, vantor-boxes.js/.wasm/.data) lands in VANTOR_WEB_OUT.
set(VANTOR_WEB_PREFIX "" CACHE PATH "Where scripts/web.sh installed the libraries built for the browser")
set(VANTOR_WEB_OUT "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the page is written")
if(NOT VANTOR_WEB_PREFIX)
  message(FATAL_ERROR "VANTOR_WEB_PREFIX is not set: build for the browser with scripts/web.sh build")
endif()
set(P ${VANTOR_WEB_PREFIX})

# C++ exceptions are how the game reports failures: catching them must work in the page too.
add_compile_options(-fexceptions -include ${CMAKE_CURRENT_SOURCE_DIR}/web/compat/WebCompat.h
  "$<$<COMPILE_LANGUAGE:CXX>:-fcoroutines-ts;-Wno-deprecated-experimental-coroutine>")
include_directories(SYSTEM ${CMAKE_CURRENT_SOURCE_DIR}/web/compat/include)
add_link_options(-fexceptions)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS
  engine/core/*.cpp engine/platform/*.cpp engine/scene/*.cpp engine/ui/*.cpp engine/store/*.cpp
  engine/net/*.cpp engine/ads/*.cpp engine/audio/*.cpp engine/runtime/*.cpp)
add_library(vantor_engine STATIC ${ENGINE_SOURCES})
target_include_directories(vantor_engine PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${P}/include)

file(GLOB_RECURSE BACKEND_SOURCES CONFIGURE_DEPENDS engine/backend/*.cpp)
# Fontconfig is the desktop's way to fallback fonts; the page has its own list (WebFonts.cpp).
# A page opens no libraries: the SDL code is linked in (ModuleLinked.cpp), never loaded.
list(REMOVE_ITEM BACKEND_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine/backend/FontconfigFonts.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/backend/ModuleLoader.cpp ${CMAKE_CURRENT_SOURCE_DIR}/engine/backend/MessageBox.cpp ${CMAKE_CURRENT_SOURCE_DIR}/engine/backend/WindowManager.cpp)
add_library(vantor_backend STATIC ${BACKEND_SOURCES})
target_include_directories(vantor_backend PUBLIC ${P}/include/SDL2 ${P}/include/freetype2)
target_link_libraries(vantor_backend PUBLIC vantor_engine)

include(cmake/GameTargets.cmake)
target_include_directories(vantor_app PRIVATE ${CMAKE_BINARY_DIR}/generated)
add_dependencies(vantor_app vantor_art_version)
target_include_directories(vantor_backend PRIVATE ${CMAKE_BINARY_DIR}/generated)
add_dependencies(vantor_backend vantor_module_build)

# What the first frame needs comes in the data file, at the paths the desktop reads it from;
# the fallback fonts are fetched from the page's server when a text first needs one.
set(FONT_DIR /usr/share/fonts/truetype/dejavu)
add_executable(vantor-boxes app/main.cpp)
target_link_libraries(vantor-boxes PRIVATE vantor_app
  ${P}/lib/libfreetype.a ${P}/lib/libpng16.a ${P}/lib/libz.a ${P}/lib/libSDL2_mixer.a ${P}/lib/libSDL2_image.a
  ${P}/lib/libSDL2.a ${P}/lib/libsqlite3.a)
set(WEB_SHELL ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html)
set(WEB_GLUE ${CMAKE_CURRENT_SOURCE_DIR}/web/page.js)
target_link_options(vantor-boxes PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1 -sFETCH=1 -lidbfs.js --emit-symbol-map
  -sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain']
  # What SDL's browser audio calls (a file: CMake would mangle the dollar signs).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/web/library-funcs.json
  -sEXPORTED_FUNCTIONS=['_main','_vantor_web_storage_refused','_vantor_web_store_synced']
  --pre-js ${WEB_GLUE}
  "SHELL:--preload-file ${FONT_DIR}/DejaVuSans.ttf@${FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${FONT_DIR}/DejaVuSans-Bold.ttf@${FONT_DIR}/DejaVuSans-Bold.ttf")
set_target_properties(vantor-boxes PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VANTOR_WEB_OUT}
  LINK_DEPENDS "${WEB_GLUE}")
# The page: our shell with the game's script in it.
add_custom_command(TARGET vantor-boxes POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DIN=${WEB_SHELL} -DOUT=${VANTOR_WEB_OUT}/index.html
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/WebPage.cmake VERBATIM)
