# Installs the build into a scratch prefix and plays the title's play file with the installed
# game alone: no HOMESTAY_DATA, so it must find its data beside itself (<prefix>/share/games).
#   cmake -DBUILD=DIR -DPLAY=FILE -DWORK=DIR -P installed_game.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}/usr"
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}): ${err}")
endif()
foreach(file games/homestay share/games/homestay/story/001_Prologue.txt share/games/homestay/generated/music/bgm00.ogg
             share/games/homestay/generated/sfx/se00.wav share/games/homestay/art/title/logo.svg
             share/icons/hicolor/48x48/apps/homestay.png share/applications/homestay.desktop)
  if(NOT EXISTS "${WORK}/usr/${file}")
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
file(GLOB_RECURSE sources RELATIVE "${WORK}/usr/share/games/homestay" "${WORK}/usr/share/games/homestay/*.score"
  "${WORK}/usr/share/games/homestay/*.sfx" "${WORK}/usr/share/games/homestay/*.md")
if(sources)
  message(FATAL_ERROR "build inputs installed as game data: ${sources}")
endif()
unset(ENV{HOMESTAY_DATA})
set(ENV{XDG_DATA_HOME} "${WORK}/home")
execute_process(COMMAND "${WORK}/usr/games/homestay" --headless --play "${PLAY}" --shots "${WORK}/shots"
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR err MATCHES "not found|cannot (find|open|read|load)")
  message(FATAL_ERROR "the installed game did not play cleanly (${rc}):\n${out}\n${err}")
endif()

# HOMESTAY_DATA still wins over the installed folder: an empty one leaves the title without art.
file(MAKE_DIRECTORY "${WORK}/empty")
set(ENV{HOMESTAY_DATA} "${WORK}/empty")
execute_process(COMMAND "${WORK}/usr/games/homestay" --headless --play "${PLAY}" --shots "${WORK}/shots"
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT err MATCHES "data/art/[^ ]+: cannot load picture: file not found")
  message(FATAL_ERROR "the installed game ignored HOMESTAY_DATA (${rc}):\n${out}\n${err}")
endif()
