# The engine's layers. Each folder of src/platform is one library that names the layers it
# builds on; a layer sees the headers of the layers it depends on (directly or through
# them) and nothing above. Back-end libraries (Bullet, Recast/Detour, SDL, GL through epoxy,
# FreeType, stb) are linked privately to the one layer that wraps them, with their include
# folders private too: a file of another layer, or of the game, that includes a back-end
# header does not compile, and cmake/CheckLayers.cmake says so by name before the compiler
# gets there (it also catches the headers that sit straight in /usr/include).
#
# This file is data for both the build (CMakeLists.txt) and the check: a layer is
#   PB_LAYER_<name>_DIR       its folder under src/platform
#   PB_LAYER_<name>_DEPENDS   the layers it builds on, all listed before it
#   PB_LAYER_<name>_BACKEND   patterns of the back-end headers only it may include
# Layers are listed bottom up.

set(PB_LAYERS core io assets input physics navigation animation audio audio_sdl audio_web render gl ui uidraw window sdk
    services)

set(PB_LAYER_core_DIR core)
set(PB_LAYER_core_DEPENDS "")
set(PB_LAYER_io_DIR io)
set(PB_LAYER_io_DEPENDS core)
# In a browser the data folder is the page's persistent storage, written back after a save.
set(PB_LAYER_io_BACKEND "emscripten.h" "emscripten/*")
set(PB_LAYER_assets_DIR assets)
set(PB_LAYER_assets_DEPENDS core io)
set(PB_LAYER_input_DIR input)
set(PB_LAYER_input_DEPENDS core assets)
set(PB_LAYER_physics_DIR physics)
set(PB_LAYER_physics_DEPENDS core assets)
set(PB_LAYER_physics_BACKEND "btBulletDynamicsCommon.h" "btBulletCollisionCommon.h" "BulletCollision/*"
    "BulletDynamics/*" "LinearMath/*" "bullet/*")
set(PB_LAYER_navigation_DIR navigation)
set(PB_LAYER_navigation_DEPENDS core assets physics)
set(PB_LAYER_navigation_BACKEND "Recast*" "Detour*" "DetourCrowd/*" "recastnavigation/*")
set(PB_LAYER_animation_DIR animation)
set(PB_LAYER_animation_DEPENDS core assets)
set(PB_LAYER_audio_DIR audio)
set(PB_LAYER_audio_DEPENDS core assets)
set(PB_LAYER_audio_sdl_DIR audio/sdl)
set(PB_LAYER_audio_sdl_DEPENDS core assets audio)
set(PB_LAYER_audio_sdl_BACKEND "SDL*" "SDL2/*")
# The browser's sound: WebAudio through emscripten (the web build's audio_sdl).
set(PB_LAYER_audio_web_DIR audio/web)
set(PB_LAYER_audio_web_DEPENDS core assets audio)
set(PB_LAYER_audio_web_BACKEND "emscripten.h" "emscripten/*")
set(PB_LAYER_render_DIR render)
set(PB_LAYER_render_DEPENDS core assets input)
set(PB_LAYER_gl_DIR render/gl)
set(PB_LAYER_gl_DEPENDS core render)
set(PB_LAYER_gl_BACKEND "epoxy/*" "GL/*" "GLES*" "EGL/*" "stb_image_write.h")
set(PB_LAYER_ui_DIR ui)
set(PB_LAYER_ui_DEPENDS core assets input render)
set(PB_LAYER_uidraw_DIR ui/draw)
set(PB_LAYER_uidraw_DEPENDS core assets input render gl ui)
set(PB_LAYER_uidraw_BACKEND "ft2build.h" "freetype/*" "freetype2/*" "stb_image.h" "stb_truetype.h")
set(PB_LAYER_window_DIR window)
set(PB_LAYER_window_DEPENDS core input render gl)
set(PB_LAYER_window_BACKEND "SDL*" "SDL2/*" "emscripten.h" "emscripten/*")
set(PB_LAYER_sdk_DIR sdk)
set(PB_LAYER_sdk_DEPENDS core io)
# The engine's start-up: makes the modules every frame phase calls, in their order.
set(PB_LAYER_services_DIR services)
set(PB_LAYER_services_DEPENDS core assets input physics navigation animation audio render ui)

# The layers that only one of the two builds has: the desktop's SDL sound, the browser's.
if(EMSCRIPTEN)
  set(PB_LAYERS_OTHER_BUILD audio_sdl)
else()
  set(PB_LAYERS_OTHER_BUILD audio_web)
endif()

# The layers that the game's own folders (everything in src/ but platform/ and app/) may
# call. The window, the GL back end, the interface's drawing and the SDL sound device are
# chosen and started by the executable alone (src/app).
set(PB_GAME_LAYERS core io assets input physics navigation animation audio render ui sdk)

# pb_layer_closure(<layer> <out-var>): the layer and every layer below it that it builds on.
function(pb_layer_closure layer out)
  set(result "")
  set(todo ${layer})
  while(todo)
    list(POP_FRONT todo l)
    if(l IN_LIST result)
      continue()
    endif()
    list(APPEND result ${l})
    list(APPEND todo ${PB_LAYER_${l}_DEPENDS})
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
