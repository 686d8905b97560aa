# Imported targets for the third-party libraries, all from Debian packages:
#   deps::curl deps::tinyxml2 deps::jsoncpp deps::zlib deps::elpp deps::gtest (deps::ssl on Linux)
# Linux uses the system -dev packages; Windows uses the cross builds that scripts/setup.sh
# leaves in INSTALLER_DEPS_CACHE.

find_package(Threads REQUIRED)

if(WIN32)
  set(INSTALLER_DEPS_CACHE "$ENV{INSTALLER_DEPS_CACHE}")
  if(NOT INSTALLER_DEPS_CACHE)
    set(INSTALLER_DEPS_CACHE /var/cache/installer-deps)
  endif()
  foreach(dep curl tinyxml2 libjsoncpp easyloggingpp)
    if(NOT EXISTS ${INSTALLER_DEPS_CACHE}/${dep}/.done)
      message(FATAL_ERROR "${dep} for Windows is missing in ${INSTALLER_DEPS_CACHE}: run scripts/setup.sh")
    endif()
  endforeach()

  add_library(deps::zlib INTERFACE IMPORTED)
  target_link_libraries(deps::zlib INTERFACE z)

  add_library(deps::curl STATIC IMPORTED)
  set_target_properties(deps::curl PROPERTIES
    IMPORTED_LOCATION ${INSTALLER_DEPS_CACHE}/curl/lib/libcurl.a
    INTERFACE_INCLUDE_DIRECTORIES ${INSTALLER_DEPS_CACHE}/curl/include
    INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB)
  foreach(dll crypt32 bcrypt secur32 iphlpapi)
    delay_load_library(${dll})
  endforeach()
  target_link_libraries(deps::curl INTERFACE deps::zlib ws2_32 delay::crypt32 delay::bcrypt
    delay::secur32 delay::iphlpapi wldap32 normaliz Threads::Threads)

  add_library(deps::tinyxml2 STATIC IMPORTED)
  set_target_properties(deps::tinyxml2 PROPERTIES
    IMPORTED_LOCATION ${INSTALLER_DEPS_CACHE}/tinyxml2/lib/libtinyxml2.a
    INTERFACE_INCLUDE_DIRECTORIES ${INSTALLER_DEPS_CACHE}/tinyxml2/include)

  add_library(deps::jsoncpp STATIC IMPORTED)
  set_target_properties(deps::jsoncpp PROPERTIES
    IMPORTED_LOCATION ${INSTALLER_DEPS_CACHE}/libjsoncpp/lib/libjsoncpp.a
    INTERFACE_INCLUDE_DIRECTORIES ${INSTALLER_DEPS_CACHE}/libjsoncpp/include)

  set(ELPP_DIR ${INSTALLER_DEPS_CACHE}/easyloggingpp)
  set(ELPP_INCLUDE ${ELPP_DIR}/include)
  set(ELPP_SOURCE ${ELPP_DIR}/src/easylogging++.cc)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
  pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
  pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
  find_package(ZLIB REQUIRED)
  find_package(OpenSSL REQUIRED)
  add_library(deps::curl ALIAS PkgConfig::CURL)
  add_library(deps::tinyxml2 ALIAS PkgConfig::TINYXML2)
  add_library(deps::jsoncpp ALIAS PkgConfig::JSONCPP)
  add_library(deps::zlib ALIAS ZLIB::ZLIB)
  add_library(deps::ssl INTERFACE IMPORTED)
  target_link_libraries(deps::ssl INTERFACE OpenSSL::SSL OpenSSL::Crypto)

  # The Debian header package puts both files straight into /usr/include; copy them into the
  # build so that the include path stays narrow (the same way as the cross build).
  set(ELPP_INCLUDE ${CMAKE_BINARY_DIR}/elpp/include)
  file(COPY /usr/include/easylogging++.h DESTINATION ${ELPP_INCLUDE})
  file(COPY /usr/include/easylogging++.cc DESTINATION ${CMAKE_BINARY_DIR}/elpp/src)
  set(ELPP_SOURCE ${CMAKE_BINARY_DIR}/elpp/src/easylogging++.cc)
endif()

# easylogging++ compiled once as a static library.
add_library(elpp STATIC ${ELPP_SOURCE} ${CMAKE_SOURCE_DIR}/cmake/ElppStorage.cpp)
target_include_directories(elpp SYSTEM PUBLIC ${ELPP_INCLUDE})
target_compile_definitions(elpp PUBLIC ELPP_THREAD_SAFE ELPP_NO_DEFAULT_LOG_FILE
  ELPP_DISABLE_DEFAULT_CRASH_HANDLING ELPP_NO_CHECK_MACROS)
target_compile_options(elpp PRIVATE -w)
target_link_libraries(elpp PUBLIC Threads::Threads)
add_library(deps::elpp ALIAS elpp)

# GoogleTest from the Debian source package, built for whichever target this is.
if(INSTALLER_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
