# The game and app libraries and the art version, the same for the desktop and the browser.
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS game/*.cpp)
add_library(vantor_game STATIC ${GAME_SOURCES})
target_link_libraries(vantor_game PUBLIC vantor_engine)

# The art version keys the picture cache: a hash of every source that paints a cached picture.
file(GLOB ART_SOURCES CONFIGURE_DEPENDS engine/ui/Raster.h engine/ui/Raster.cpp game/content/*.cpp
  game/content/*.h game/presentation/RevealArt.cpp game/profile/Roster.cpp)
set(ART_VERSION_HEADER ${CMAKE_BINARY_DIR}/generated/ArtVersion.h)
string(REPLACE ";" "," ART_LIST "${ART_SOURCES}")
add_custom_command(OUTPUT ${ART_VERSION_HEADER}
  COMMAND ${CMAKE_COMMAND} -DOUT=${ART_VERSION_HEADER} "-DSOURCES=${ART_LIST}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/ArtVersion.cmake
  DEPENDS ${ART_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/ArtVersion.cmake
  COMMENT "Art version" VERBATIM)
add_custom_target(vantor_art_version DEPENDS ${ART_VERSION_HEADER})
target_compile_definitions(vantor_game PUBLIC VANTOR_VERSION="${PROJECT_VERSION}")

# The SDL module's build: a hash of the engine's headers, which the program and its module share
# (classes, tables), and of how they are compiled (compiler, flags, sanitizers): a module built
# against other ones, or by another build of the same source, is refused (ModuleLoader.cpp).
string(TOUPPER "${CMAKE_BUILD_TYPE}" MODULE_BUILD_TYPE)
set(MODULE_BUILD_SETTINGS "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} ${CMAKE_CXX_FLAGS} \
${CMAKE_CXX_FLAGS_${MODULE_BUILD_TYPE}} sanitize=${VANTOR_SANITIZE} fuzz=${VANTOR_FUZZ}")
file(GLOB_RECURSE ENGINE_HEADERS CONFIGURE_DEPENDS engine/*.h)
set(MODULE_BUILD_HEADER ${CMAKE_BINARY_DIR}/generated/SdlModuleBuild.h)
string(REPLACE ";" "," ENGINE_HEADER_LIST "${ENGINE_HEADERS}")
add_custom_command(OUTPUT ${MODULE_BUILD_HEADER}
  COMMAND ${CMAKE_COMMAND} -DOUT=${MODULE_BUILD_HEADER} -DNAME=kSdlModuleBuild "-DFROM=the engine's headers"
          "-DEXTRA=${MODULE_BUILD_SETTINGS}"
          "-DSOURCES=${ENGINE_HEADER_LIST}" -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/ArtVersion.cmake
  DEPENDS ${ENGINE_HEADERS} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/ArtVersion.cmake
  COMMENT "SDL module build" VERBATIM)
add_custom_target(vantor_module_build DEPENDS ${MODULE_BUILD_HEADER})

file(GLOB_RECURSE APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(REMOVE_ITEM APP_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app/main.cpp)
add_library(vantor_app STATIC ${APP_SOURCES})
target_link_libraries(vantor_app PUBLIC vantor_game vantor_backend)
