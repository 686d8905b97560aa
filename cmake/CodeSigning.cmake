# Test code signing. The keys and certificates come from tools/sign_package.sh, made once per
# build tree in INSTALLER_TEST_PKI and never committed.
#
# installer_sign_executable(<target>) signs the target's file after every link with the test
# publisher's certificate: Authenticode for the Windows build, an appended CMS signature for the
# Linux build (the forms the two signature checks read).

set(INSTALLER_TEST_PKI ${CMAKE_BINARY_DIR}/test-pki)
set(INSTALLER_SIGN_SCRIPT ${CMAKE_SOURCE_DIR}/tools/sign_package.sh)

add_custom_command(OUTPUT ${INSTALLER_TEST_PKI}/.done
  COMMAND sh ${INSTALLER_SIGN_SCRIPT} pki ${INSTALLER_TEST_PKI}
  DEPENDS ${INSTALLER_SIGN_SCRIPT}
  COMMENT "Test signing certificates")
add_custom_target(test_pki DEPENDS ${INSTALLER_TEST_PKI}/.done)

function(installer_sign_executable target)
  if(WIN32)
    set(form authenticode)
  else()
    set(form appended)
  endif()
  add_dependencies(${target} test_pki)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND sh ${INSTALLER_SIGN_SCRIPT} ${form} ${INSTALLER_TEST_PKI}/signer.pem
            ${INSTALLER_TEST_PKI}/signer.key $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>
    COMMENT "Signing ${target} as the test publisher")
endfunction()
