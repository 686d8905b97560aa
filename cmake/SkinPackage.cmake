# Zips skin/ into the package that the installer carries inside its executable.
# Windows: the zip becomes resource "ZIPRES" 138 (see res/installer.rc).
# Linux: the zip is linked into a read-only section (.rodata.zipres) through an assembler
# .incbin; the symbols installer_zipres_begin/end mark it. Executables that do not link
# skin_package simply have no package, like a Windows executable without the resource.
# installer_embed_package(target) gives any other executable (tests, tools) the same package.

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

if(WIN32)
  set(SKIN_RC ${CMAKE_BINARY_DIR}/skin_package.rc)
  file(WRITE ${SKIN_RC} "138 ZIPRES \"${SKIN_ZIP}\"\n")
else()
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

function(installer_embed_package target)
  if(WIN32)
    # Source properties belong to the directory of the target that uses the file.
    set_source_files_properties(${SKIN_RC} PROPERTIES OBJECT_DEPENDS ${SKIN_ZIP})
    target_sources(${target} PRIVATE ${SKIN_RC})
    add_dependencies(${target} skin_zip)
  else()
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:skin_package>)
  endif()
endfunction()
