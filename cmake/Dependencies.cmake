# Third-party libraries: Debian packages, and the static libraries that
# scripts/setup.sh builds from Debian source packages into KANDREL_DEPS_CACHE.

function(kandrel_cached_library target name libfile)
  set(dir "${KANDREL_DEPS_CACHE}/${name}-${KANDREL_DEPS_VARIANT}")
  if(NOT EXISTS "${dir}/lib/${libfile}")
    message(FATAL_ERROR "${dir}/lib/${libfile} is missing: run scripts/setup.sh first")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${dir}/lib/${libfile}"
    INTERFACE_INCLUDE_DIRECTORIES "${dir}/include")
endfunction()

# zlib: the mingw build takes libz-mingw-w64-dev, the host build zlib1g-dev.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

kandrel_cached_library(kandrel_minizip minizip libminizip.a)
target_link_libraries(kandrel_minizip INTERFACE ZLIB::ZLIB)
kandrel_cached_library(kandrel_lodepng lodepng liblodepng.a)

# FFmpeg (Windows build only; the host build has none): one imported target
# per library, and kandrel_ffmpeg linking them in dependency order with the
# system libraries that their installed .pc files name.
if(NOT KANDREL_HOST)
  set(KANDREL_FFMPEG_LIBS avformat avcodec swscale swresample avutil)
  set(KANDREL_FFMPEG_SYSTEM_LIBS)
  foreach(lib ${KANDREL_FFMPEG_LIBS})
    kandrel_cached_library(kandrel_${lib} ffmpeg lib${lib}.a)
    set(pc "${KANDREL_DEPS_CACHE}/ffmpeg-${KANDREL_DEPS_VARIANT}/lib/pkgconfig/lib${lib}.pc")
    file(STRINGS "${pc}" pc_libs REGEX "^Libs(\\.private)?:")
    string(REGEX MATCHALL "-l[^ ;]+" flags "${pc_libs}")
    foreach(flag ${flags})
      string(SUBSTRING "${flag}" 2 -1 name)
      if(NOT name IN_LIST KANDREL_FFMPEG_LIBS)
        list(APPEND KANDREL_FFMPEG_SYSTEM_LIBS ${name})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES KANDREL_FFMPEG_SYSTEM_LIBS)
  add_library(kandrel_ffmpeg INTERFACE)
  foreach(lib ${KANDREL_FFMPEG_LIBS})
    target_link_libraries(kandrel_ffmpeg INTERFACE kandrel_${lib})
  endforeach()
  target_link_libraries(kandrel_ffmpeg INTERFACE ${KANDREL_FFMPEG_SYSTEM_LIBS})
endif()

# stb_image (JPEG) from libstb-dev; header-only.
# The headers sit in the host's /usr/include, which must not become an include
# folder of the mingw build (the host C library would shadow mingw's), so only
# a link to the stb folder is exposed.
find_path(STB_INCLUDE_DIR stb/stb_image.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(KANDREL_STB_INCLUDE_DIR ${CMAKE_BINARY_DIR}/third-party/stb-include)
file(MAKE_DIRECTORY ${KANDREL_STB_INCLUDE_DIR})
file(CREATE_LINK ${STB_INCLUDE_DIR}/stb ${KANDREL_STB_INCLUDE_DIR}/stb SYMBOLIC)
add_library(kandrel_stb INTERFACE)
target_include_directories(kandrel_stb SYSTEM INTERFACE ${KANDREL_STB_INCLUDE_DIR})

# GoogleTest, built from Debian's sources with the project's own toolchain.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Under the sanitizers, built like the tests themselves (tests/CMakeLists.txt)
# for a quick build.
if(KANDREL_HOST)
  foreach(gtest_target gtest gtest_main)
    target_compile_options(${gtest_target} PRIVATE -O1 -g1)
  endforeach()
endif()
