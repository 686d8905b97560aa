# Delay-import libraries for the system DLLs that are not KnownDLLs. An elevated program run
# from a download folder would otherwise load such a DLL at start-up from its own folder
# first, where anyone can drop one. Delay-loaded, the DLL is loaded on first use, after the
# entry has limited the search to the system folder (platform/win32/WinMain.cpp).
#
# delay_load_library(<name>) defines the interface target delay::<name>, linked instead of
# <name>; tests/pe_check.py checks that nothing else is imported at load time.

find_program(INSTALLER_DLLTOOL NAMES ${TOOLCHAIN_PREFIX}-dlltool REQUIRED)
find_program(INSTALLER_NM NAMES ${TOOLCHAIN_PREFIX}-nm REQUIRED)
find_program(INSTALLER_OBJCOPY NAMES ${TOOLCHAIN_PREFIX}-objcopy REQUIRED)

function(delay_load_library name)
  if(TARGET delay::${name})
    return()
  endif()
  find_library(INSTALLER_IMPLIB_${name} NAMES ${name} REQUIRED NO_CACHE)
  set(out ${CMAKE_BINARY_DIR}/delay-import/lib${name}_delay.a)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/delay-import
    COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/make-delay-lib.sh ${INSTALLER_DLLTOOL} ${INSTALLER_NM}
            ${INSTALLER_OBJCOPY} ${INSTALLER_IMPLIB_${name}} ${name}.dll ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/make-delay-lib.sh ${INSTALLER_IMPLIB_${name}}
    COMMENT "Delay-import library for ${name}.dll")
  add_custom_target(delay_import_${name} DEPENDS ${out})
  add_library(delay_${name} INTERFACE)
  # The import library after it: some (gdiplus) also carry code of their own, not imports. The
  # imports they hold are then already defined and are not taken from it.
  target_link_libraries(delay_${name} INTERFACE ${out} ${name})
  add_dependencies(delay_${name} delay_import_${name})
  add_library(delay::${name} ALIAS delay_${name})
endfunction()
