# The layer check over two small trees: one that keeps to the layers passes; one that breaks
# them in every way fails, naming each file and line that does.
#   cmake -DPB_SOURCE=<project> -DPB_FIXTURES=<tests/fixtures/layers> -P LayerCheckTest.cmake
set(check ${PB_SOURCE}/cmake/CheckLayers.cmake)

execute_process(COMMAND ${CMAKE_COMMAND} -DPB_CHECK_SOURCE_DIR=${PB_FIXTURES}/good/src -P ${check}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a tree that keeps to the layers was refused:\n${out}${err}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DPB_CHECK_SOURCE_DIR=${PB_FIXTURES}/bad/src -P ${check}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "a tree that breaks the layers passed the check")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
set(expected
  "src/player/Fighter.cpp:2 includes <btBulletDynamicsCommon.h>, a back-end header that only layer 'physics'"
  "src/player/Fighter.cpp:3 includes <SDL.h>, a back-end header that only layer 'audio_sdl'"
  "src/player/Fighter.cpp:4 includes <DetourCrowd.h>, a back-end header that only layer 'navigation'"
  "src/player/Fighter.cpp:5 includes <epoxy/gl.h>, a back-end header that only layer 'gl'"
  "src/player/Fighter.cpp:6 includes \"platform/window/WindowHost.h\" of layer 'window', which the game's code may not use"
  "src/platform/core/Thing.cpp:2 includes \"platform/assets/Registry.h\" of layer 'assets', which layer 'core' may not use"
  "src/platform/physics/Body.cpp:2 includes <SDL2/SDL.h>, a back-end header"
  "src/platform/render/Pass.cpp:2 includes \"platform/ui/Canvas.h\" of layer 'ui', which layer 'render' may not use"
  "src/app/main.cpp:2 includes <ft2build.h>, a back-end header that only layer 'uidraw'")
foreach(line ${expected})
  string(FIND "${text}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not report: ${line}\nIt said:\n${out}${err}")
  endif()
endforeach()
foreach(fine "Fighter.cpp:1 " "Body.cpp:1 " "Pass.cpp:1 " "main.cpp:1 " "Thing.cpp:1 ")
  string(FIND "${text}" "${fine}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check refused an include that keeps to the layers (${fine}):\n${out}${err}")
  endif()
endforeach()
string(REGEX MATCHALL "src/[^ ]+:[0-9]+ includes" reported "${text}")
list(LENGTH reported count)
list(LENGTH expected want)
if(NOT count EQUAL want)
  message(FATAL_ERROR "the check reported ${count} includes, expected ${want}:\n${out}${err}")
endif()
