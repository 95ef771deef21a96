# The browser build (emcmake cmake ...; scripts/web runs it): WebAssembly for a phone's browser.
# The libraries come from scripts/web-deps, which builds Debian's source packages into a cache
# and hands their install prefixes over as DEATHMODE_WEB_PREFIXES; the header-only ones are
# Debian's -dev packages, reached through a folder of links that holds nothing but them (all of
# /usr/include would put the machine's own C library ahead of the browser's).

set(DEATHMODE_WEB_PREFIXES "" CACHE STRING "Install prefixes of the libraries built for the web")
if(NOT DEATHMODE_WEB_PREFIXES)
  message(FATAL_ERROR "DEATHMODE_WEB_PREFIXES is empty: scripts/web configures this build")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${DEATHMODE_WEB_PREFIXES})

set(DEATHMODE_TESTS OFF CACHE BOOL "" FORCE)
# The page packs its font with the assets and names its files (src/app/web/main.cpp).
set(DEATHMODE_FONTCONFIG OFF CACHE BOOL "" FORCE)
set(DEATHMODE_BENCH OFF CACHE BOOL "" FORCE)
set(DEATHMODE_WINDOW ON CACHE BOOL "" FORCE)

set(debian_headers ${CMAKE_BINARY_DIR}/debian-headers)
file(MAKE_DIRECTORY ${debian_headers})
foreach(header_folder glm nlohmann stb)
  if(NOT EXISTS /usr/include/${header_folder})
    message(FATAL_ERROR "/usr/include/${header_folder} is missing: scripts/setup installs its -dev package")
  endif()
  file(CREATE_LINK /usr/include/${header_folder} ${debian_headers}/${header_folder} SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${debian_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${debian_headers})

# stb is header-only: its implementation is compiled here, as libstb is for the desktop.
add_library(stb_implementation STATIC ${PROJECT_SOURCE_DIR}/cmake/web/StbImplementation.c)
target_include_directories(stb_implementation SYSTEM PUBLIC ${debian_headers})
set(STB_LIBRARY stb_implementation)

find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Bullet REQUIRED)
# Emscripten's sysroot has an SDL2 package of its own that asks for its download ("port"): the
# one built from Debian's source is named directly.
foreach(prefix ${DEATHMODE_WEB_PREFIXES})
  if(EXISTS ${prefix}/lib/cmake/SDL2/SDL2Config.cmake)
    set(SDL2_DIR ${prefix}/lib/cmake/SDL2 CACHE PATH "SDL2 built for the web" FORCE)
  endif()
endforeach()
find_package(SDL2 REQUIRED CONFIG)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()

# No threads: the frame loop is the browser's, and the save's writer, the scene loads and the ad
# service run on it.
add_library(thread_stubs STATIC ${PROJECT_SOURCE_DIR}/cmake/web/ThreadStubs.c)
add_library(Threads::Threads INTERFACE IMPORTED)
target_link_libraries(Threads::Threads INTERFACE thread_stubs)
# WebGL 2 is OpenGL ES 3.0; emscripten supplies its entry points.
add_library(gl_loader INTERFACE)
target_link_options(gl_loader INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# Exceptions as WebAssembly has them (every browser with WebGL 2 that a phone runs today); the
# game reports bad files through them.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Emscripten's C++ library has its coroutines under std::experimental only; the shims in
# cmake/web/include give them their standard names.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web/include)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)

# deathmode_web_page(TARGET): the page in DEATHMODE_WEB_PAGE_DIR: index.html and its script and
# style, the program (game.js, game.wasm), the assets package (game.data with its loader
# game-data.js) and files.json, the sizes the page's progress bar counts against.
set(DEATHMODE_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page is put together")
function(deathmode_web_page target)
  set(page ${DEATHMODE_WEB_PAGE_DIR})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME game SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${page})
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ccall,addRunDependency,removeRunDependency
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    # SDL's Web Audio code calls two helpers of emscripten's library; their names start with a
    # '$', which CMake cannot pass through Ninja unharmed, so they come from a response file.
    @${PROJECT_SOURCE_DIR}/cmake/web/sdl-audio.rsp)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/web/sdl-audio.rsp)

  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
  # The UI's font, from Debian's fonts-dejavu-core, in /fonts where the page's main names it.
  set(fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  set(font_packages)
  foreach(font ${fonts})
    get_filename_component(font_name ${font} NAME)
    list(APPEND font_packages --preload ${font}@/fonts/${font_name})
  endforeach()
  add_custom_command(OUTPUT ${page}/game.data ${page}/game-data.js
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
      python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py game.data
      --preload ${PROJECT_SOURCE_DIR}/assets@/assets ${font_packages} --js-output=game-data.js --no-node
    WORKING_DIRECTORY ${page}
    DEPENDS ${assets} ${fonts}
    COMMENT "Packing the assets for the page")

  set(page_sources index.html page.js page.css)
  set(page_files)
  foreach(file ${page_sources})
    set(source ${PROJECT_SOURCE_DIR}/src/app/web/page/${file})
    add_custom_command(OUTPUT ${page}/${file} COMMAND ${CMAKE_COMMAND} -E copy ${source} ${page}/${file}
      DEPENDS ${source})
    list(APPEND page_files ${page}/${file})
  endforeach()

  add_custom_command(OUTPUT ${page}/files.json
    COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -P ${PROJECT_SOURCE_DIR}/cmake/web/WriteFileSizes.cmake
    DEPENDS ${target} ${page}/game.data
    COMMENT "Listing the page's file sizes")
  add_custom_target(${target}_page ALL DEPENDS ${page}/files.json ${page}/game-data.js ${page_files})
endfunction()
