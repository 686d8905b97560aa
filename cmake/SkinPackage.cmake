# Zips skin/ into the package that the installer carries inside its executable.
# Windows: the zip becomes resource "ZIPRES" 138 (see res/installer.rc).
# Linux: the zip is linked into a read-only section (.rodata.zipres) through an assembler
# .incbin; the symbols installer_zipres_begin/end mark it. Executables that do not link
# skin_package simply have no package, like a Windows executable without the resource.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE SKIN_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/skin/*)
set(SKIN_ZIP ${CMAKE_BINARY_DIR}/skin.zip)
add_custom_command(
  OUTPUT ${SKIN_ZIP}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_package.py ${CMAKE_SOURCE_DIR}/skin ${SKIN_ZIP}
  DEPENDS ${SKIN_FILES} ${CMAKE_SOURCE_DIR}/tools/make_package.py
  COMMENT "Packing skin/ into skin.zip"
  VERBATIM)
add_custom_target(skin_zip DEPENDS ${SKIN_ZIP})

if(NOT WIN32)
  set(SKIN_ASM ${CMAKE_BINARY_DIR}/skin_package.S)
  file(WRITE ${SKIN_ASM}.in
"    .section .rodata.zipres,\"a\"
    .global installer_zipres_begin
    .global installer_zipres_end
    .balign 16
installer_zipres_begin:
    .incbin \"@SKIN_ZIP@\"
installer_zipres_end:
    .section .note.GNU-stack,\"\",@progbits
")
  configure_file(${SKIN_ASM}.in ${SKIN_ASM} @ONLY)
  enable_language(ASM)
  add_library(skin_package OBJECT ${SKIN_ASM})
  set_source_files_properties(${SKIN_ASM} PROPERTIES OBJECT_DEPENDS ${SKIN_ZIP})
  add_dependencies(skin_package skin_zip)
endif()
