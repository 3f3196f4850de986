# Generates the table code of dv_db from the definitions in this folder into
# <build>/generated (format: README here; generator: tools/gen_tables.py).
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(DV_TABLES_DIR "${CMAKE_SOURCE_DIR}/src/core/db/tables")
set(DV_TABLES_GEN "${CMAKE_SOURCE_DIR}/tools/gen_tables.py")
set(DV_TABLES_OUT "${CMAKE_BINARY_DIR}/generated")
set(DV_TABLES_STAMP "${DV_TABLES_OUT}/tables.stamp")
file(GLOB DV_TABLES_DEFS CONFIGURE_DEPENDS "${DV_TABLES_DIR}/*.tables" "${DV_TABLES_DIR}/*.schema")

# The list of generated files depends on the definitions, so a change to them
# reconfigures.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DV_TABLES_DEFS} ${DV_TABLES_GEN})
execute_process(
  COMMAND "${Python3_EXECUTABLE}" "${DV_TABLES_GEN}" --in "${DV_TABLES_DIR}" --out "${DV_TABLES_OUT}" --list
  OUTPUT_VARIABLE DV_TABLES_FILES OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" DV_TABLES_FILES "${DV_TABLES_FILES}")

# The generator rewrites only files whose text changed; the byproducts let
# Ninja see that and rebuild only what includes them.
add_custom_command(
  OUTPUT "${DV_TABLES_STAMP}"
  BYPRODUCTS ${DV_TABLES_FILES}
  COMMAND "${Python3_EXECUTABLE}" "${DV_TABLES_GEN}" --in "${DV_TABLES_DIR}" --out "${DV_TABLES_OUT}"
          --stamp "${DV_TABLES_STAMP}"
  DEPENDS ${DV_TABLES_DEFS} "${DV_TABLES_GEN}"
  COMMENT "Generating table code"
  VERBATIM)
set_source_files_properties(${DV_TABLES_FILES} "${DV_TABLES_STAMP}" PROPERTIES GENERATED ON SKIP_AUTOGEN ON)
target_sources(dv_db PRIVATE ${DV_TABLES_FILES} "${DV_TABLES_STAMP}")
target_include_directories(dv_db PUBLIC "${DV_TABLES_OUT}")
