# The effects' pixel shaders, compiled at build time: build_shader_table runs
# under Wine (the test environment's prefix, made on first use) and writes the
# source of ShaderBlobTable into the build folder. Included by
# platform/CMakeLists.txt in the Windows build.

# In effect-index order 0x00 to 0x0B.
set(KANDREL_SHADER_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/shaders/BCS.hlsl
  ${CMAKE_CURRENT_SOURCE_DIR}/shaders/Blend.hlsl
  ${CMAKE_CURRENT_SOURCE_DIR}/shaders/Colorization.hlsl
  ${CMAKE_CURRENT_SOURCE_DIR}/shaders/Curve.hlsl
  ${CMAKE_CURRENT_SOURCE_DIR}/shaders/Fire.hlsl
  ${CMAKE_CURRENT_SOURCE_DIR}/shaders/Flame.hlsl
  ${CMAKE_CURRENT_SOURCE_DIR}/shaders/Grain.hlsl
  ${CMAKE_CURRENT_SOURCE_DIR}/shaders/Grayscale.hlsl
  ${CMAKE_CURRENT_SOURCE_DIR}/shaders/Light.hlsl
  ${CMAKE_CURRENT_SOURCE_DIR}/shaders/LUT.hlsl
  ${CMAKE_CURRENT_SOURCE_DIR}/shaders/Rain.hlsl
  ${CMAKE_CURRENT_SOURCE_DIR}/shaders/SoftLight.hlsl
)

add_executable(build_shader_table shaders/build_shader_table.cpp)
target_link_libraries(build_shader_table PRIVATE d3dcompiler ZLIB::ZLIB)
# For the inflate bound of core/SInflate.h (a header-only constant).
target_include_directories(build_shader_table PRIVATE ${PROJECT_SOURCE_DIR})

set(KANDREL_SHADER_TABLE ${CMAKE_CURRENT_BINARY_DIR}/ShaderBlobTable.cpp)
add_custom_command(
  OUTPUT ${KANDREL_SHADER_TABLE}
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/wine-env.sh ${CMAKE_BINARY_DIR}
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:build_shader_table>
          ${KANDREL_SHADER_TABLE} ${KANDREL_SHADER_SOURCES}
  DEPENDS build_shader_table ${KANDREL_SHADER_SOURCES} ${PROJECT_SOURCE_DIR}/scripts/wine-env.sh
  COMMENT "Compiling the effect pixel shaders under Wine"
  VERBATIM)
target_sources(platform PRIVATE ${KANDREL_SHADER_TABLE})
