# cmake -DBUILD=DIR -DPREFIX=DIR -P InstallTest.cmake: installs, then validates what landed.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(f bin/vantor-boxes ${MODULE_DIR}/vantor-boxes-sdl.so share/applications/vantor-boxes.desktop
          share/metainfo/io.github.vantor_boxes.VantorBoxes.metainfo.xml
          share/icons/hicolor/256x256/apps/vantor-boxes.png share/icons/hicolor/512x512/apps/vantor-boxes.png)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# The installed program finds its SDL module where it was installed: a controller plays.
file(WRITE "${PREFIX}/pad.txt" "pad a\nscreen\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "XDG_CACHE_HOME=${PREFIX}/cache" SDL_VIDEODRIVER=dummy
                        SDL_AUDIODRIVER=dummy "${PREFIX}/bin/vantor-boxes" --headless --script "${PREFIX}/pad.txt"
                        --profile "${PREFIX}/p.db"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "screen ")
  message(FATAL_ERROR "the installed program did not play a controller: ${rc} ${out} ${err}")
endif()
execute_process(COMMAND desktop-file-validate "${PREFIX}/share/applications/vantor-boxes.desktop"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${rc} ${out}")
endif()
execute_process(COMMAND appstreamcli validate --no-net --explain
                        "${PREFIX}/share/metainfo/io.github.vantor_boxes.VantorBoxes.metainfo.xml"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate: ${rc} ${out}")
endif()
message(STATUS "${out}")
