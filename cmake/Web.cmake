# The web build: the game compiled with emscripten to WebAssembly, drawn with WebGL 2
# (the GL ES 3.0 renderer as it is), steered by touch, saving into the page's persistent
# storage. Configured by the `web` preset; `scripts/setup web` builds what it links.
#
# It links two programs from the same objects:
#   pillowbrawl.html   the game in a page (index.html is a copy), its assets preloaded
#                      into pillowbrawl.data, the save under /data (IndexedDB);
#   pillowbrawl-node.js  headless runs in node with the machine's files (NODERAWFS): the
#                      same command line as the desktop executable's `--headless` runs.
set(PB_WEB_CACHE "$ENV{HOME}/.cache/pillowbrawl-web" CACHE PATH "scripts/setup web's cache (the back ends' prefix)")
if(DEFINED ENV{PB_WEB_CACHE})
  set(PB_WEB_CACHE "$ENV{PB_WEB_CACHE}" CACHE PATH "" FORCE)
endif()
set(PB_WEB_PREFIX "${PB_WEB_CACHE}/prefix")
foreach(lib LinearMath BulletCollision BulletDynamics Recast Detour DetourCrowd)
  if(NOT EXISTS "${PB_WEB_PREFIX}/lib/lib${lib}.a")
    message(FATAL_ERROR "${PB_WEB_PREFIX}/lib/lib${lib}.a is missing: run `scripts/setup web` first")
  endif()
endforeach()
# The desktop build's emoji atlas tool (see tools/): the web build bakes the emoji the game
# shows into one picture instead of carrying the colour emoji font.
set(PB_HOST_BUILD_DIR "${CMAKE_SOURCE_DIR}/build/release" CACHE PATH "a desktop build with the pb_emoji_atlas tool")

# Header-only libraries from Debian, seen through a folder of their own: /usr/include as a
# whole would put the machine's C library in front of emscripten's.
set(PB_WEB_HOST_INCLUDE "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${PB_WEB_HOST_INCLUDE}")
foreach(dir nlohmann spdlog fmt CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run `scripts/setup`")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${PB_WEB_HOST_INCLUDE}/${dir}" SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${PB_WEB_HOST_INCLUDE}")
# spdlog and fmt header-only (Debian's compiled libraries are for the machine).
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_include_directories(spdlog::spdlog SYSTEM INTERFACE "${PB_WEB_HOST_INCLUDE}")
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${PB_WEB_HOST_INCLUDE}")

# Emscripten 3.1.6's libc++ 13 lacks <coroutine> and std::bit_cast: cmake/web/include has
# them on top of what it has, and a GL ES 3 stand-in for epoxy.
add_compile_options(-isystem "${CMAKE_SOURCE_DIR}/cmake/web/include"
                    "SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web/include/pb_web_compat.h")
# Exceptions are part of the game's error handling (asset errors, missing references).
add_compile_options(-fexceptions)
# (Its coroutines are the experimental ones, which it warns about on every use.)
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

set(BULLET_INCLUDE_DIRS "${PB_WEB_PREFIX}/include/bullet")
set(BULLET_LINK_LIBRARIES "${PB_WEB_PREFIX}/lib/libBulletDynamics.a" "${PB_WEB_PREFIX}/lib/libBulletCollision.a"
    "${PB_WEB_PREFIX}/lib/libLinearMath.a")
set(RECAST_INCLUDE_DIR "${PB_WEB_PREFIX}/include/recastnavigation")
set(RECAST_LIB "${PB_WEB_PREFIX}/lib/libRecast.a")
set(DETOUR_LIB "${PB_WEB_PREFIX}/lib/libDetour.a")
set(DETOUR_CROWD_LIB "${PB_WEB_PREFIX}/lib/libDetourCrowd.a")
set(EPOXY_INCLUDE_DIRS "")
set(EPOXY_LINK_LIBRARIES "")
set(STB_INCLUDE_DIRS "${PB_WEB_HOST_INCLUDE}/stb")
add_library(pb_web_stb STATIC "${CMAKE_SOURCE_DIR}/cmake/web/StbImplementations.cpp")
target_include_directories(pb_web_stb SYSTEM PRIVATE "${STB_INCLUDE_DIRS}")
target_compile_options(pb_web_stb PRIVATE -w)
set(STB_LINK_LIBRARIES pb_web_stb)
set(FREETYPE_INCLUDE_DIRS "")
set(FREETYPE_LINK_LIBRARIES "")

# pb_web_programs(<target>): the page and the node program of the game's executable target.
function(pb_web_programs target)
  set(common -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0
      "SHELL:-sEXPORTED_RUNTIME_METHODS=['FS','callMain','UTF8ToString']"
      # src/app/PageProbe.cpp: what the page shows, for the browser test.
      "SHELL:-sEXPORTED_FUNCTIONS=['_main','_pb_page_probe']")
  # The page.
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  set(baked "${CMAKE_BINARY_DIR}/baked")
  set(shell "${CMAKE_SOURCE_DIR}/web/index.html")
  set(pre "${CMAKE_SOURCE_DIR}/web/pre.js")
  target_link_options(${target} PRIVATE ${common}
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js
    # (3.1.6 calls its HTML minifier wrongly; the page is small as it is.)
    -sMINIFY_HTML=0
    --shell-file "${shell}" --pre-js "${pre}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${baked}@/assets/baked"
    "SHELL:--preload-file /usr/share/fonts/truetype/comfortaa@/usr/share/fonts/truetype/comfortaa"
)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${shell}" "${pre}")

  # The emoji atlas, baked natively from the Debian font.
  set(tool "${PB_HOST_BUILD_DIR}/pb_emoji_atlas")
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*.json")
  add_custom_command(
    OUTPUT "${baked}/emoji-atlas.png" "${baked}/emoji-atlas.json"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${baked}"
    COMMAND "${tool}" --assets-dir "${CMAKE_SOURCE_DIR}/assets" --out "${baked}/emoji-atlas"
    DEPENDS ${asset_files} "${tool}"
    COMMENT "Baking the emoji atlas"
    VERBATIM)
  add_custom_target(${target}_baked DEPENDS "${baked}/emoji-atlas.png" "${baked}/emoji-atlas.json")
  add_dependencies(${target} ${target}_baked)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${baked}/emoji-atlas.png" "${baked}/emoji-atlas.json")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:${target}>" "$<TARGET_FILE_DIR:${target}>/index.html"
    VERBATIM)

  # Headless runs in node, on the machine's files.
  get_target_property(sources ${target} SOURCES)
  add_executable(${target}-node ${sources})
  pb_link_game(${target}-node)
  target_link_libraries(${target}-node PRIVATE CLI11::CLI11)
  target_compile_options(${target}-node PRIVATE ${PB_WARNINGS})
  target_compile_definitions(${target}-node PRIVATE PB_VERSION="${PROJECT_VERSION}")
  set_target_properties(${target}-node PROPERTIES SUFFIX ".js")
  # The module compiled at start, from the file: 3.1.6 would fetch() it where node has a
  # fetch, which takes no file path.
  target_link_options(${target}-node PRIVATE ${common} -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
endfunction()
